// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/ParameterKind.h"

namespace orvik {

namespace {

using M = KindMapping;
using T = KindText;
using W = KindWord;

// Builds the entry of an envelope time. The word follows from when: AtMaxTime brings "Sustain",
// any other choice leaves it empty, so a new KindWord passed here needs its own word.
constexpr ParameterKind time(const char* name, const char* title, float defaultValue,
                             KindWord when) {
    // Designated initialisers must keep the order in which ParameterKind declares its fields; a
    // field left out takes the default written there.
    return {.name = name,
            .title = title,
            .label = "Ms",
            .defaultValue = defaultValue,
            .mapping = M::Time,
            .text = T::Number,
            .when = when,
            .word = when == W::AtMaxTime ? "Sustain" : ""};
}

constexpr ParameterKind attack(const char* name, const char* title) {
    // Default 0 gives the shortest time, 1 + 0 * 4999 = 1 ms. With Never, the top position still
    // reads as the number 5000.
    return time(name, title, 0.0f, W::Never);
}

constexpr ParameterKind decay(const char* name, const char* title) {
    // Default 1 maps to 1 + 1 * 4999 = 5000 ms, which reaches MAX_TIME_MS, so an untouched decay
    // holds and reads "Sustain".
    return time(name, title, 1.0f, W::AtMaxTime);
}

// A two-way switch: word at 0 or 1, otherWord at the other position.
constexpr ParameterKind switchKind(const char* name, const char* title, int wordCount,
                                   const char* word, const char* otherWord,
                                   const char* label = "") {
    // With one step the count is x rounded half to even: 0.5 still gives 0 and anything above it
    // gives 1. The default value stays 0, so wordCount decides whether the switch starts on word
    // (0) or on otherWord (1).
    return {.name = name,
            .title = title,
            .label = label,
            .mapping = M::Count,
            .steps = SWITCH_STEPS,
            .text = T::Words,
            .when = W::AtCount,
            .wordCount = wordCount,
            .word = word,
            .otherWord = otherWord};
}

constexpr ParameterKind percent(const char* name, const char* title, float defaultValue) {
    // The text stays at Tenths and steps at 0, so the display is x itself in percent: 0.25 reads
    // 25.0.
    return {.name = name,
            .title = title,
            .label = "%",
            .defaultValue = defaultValue,
            .mapping = M::Level};
}

constexpr ParameterKind depth(const char* name, const char* title) {
    // The default 0.5 is the neutral middle, (0.5 - 0.5) * 2 = 0; 0.75 gives the engine 0.5 and
    // reads +50.0.
    return {.name = name,
            .title = title,
            .label = "%",
            .defaultValue = 0.5f,
            .mapping = M::Bipolar,
            .text = T::SignedTenths};
}

// Looked up by position, so entries must stand in PadKind order; a missing one would compile and
// leave a nameless default entry at the end. Output at x = 0.5 counts 2 and becomes 2 + 1 = 3,
// while count 0 skips aboveZero and stays 0. Crunch at x = 1 counts 32 + 1 = 33, the "Off"
// position. VSO Trn at x = 0.75 counts 12 and becomes 1200 cents.
constexpr ParameterKind PAD_KINDS[PARAMS_PER_PAD] = {
    {.name = "Output",
     .title = "Output",
     .label = "Channel",
     .mapping = M::Count,
     .steps = MONO_OUTPUT_COUNT,
     .clamped = true,
     .aboveZero = STEREO_CHANNELS - 1, // mono output n is frame channel n + 1, after the mix
     .text = T::Number,
     .when = W::AtCount,
     .wordCount = 0,
     .word = "Stereo"},
    {.name = "Choke Group",
     .title = "Choke Group",
     .label = "Group",
     .mapping = M::Count,
     .steps = CHOKE_GROUP_COUNT,
     .clamped = true,
     .unitOffset = -1, // the engine numbers groups 0..4, -1 for none
     .text = T::Number,
     .when = W::AtCount,
     .wordCount = 0,
     .word = "None"},
    switchKind("Note Off Mode", "Note Off Mode", 0, "Ignore", "NoteOff"),
    switchKind("Poly Mode", "Poly Mode", 0, "Mono", "Poly"),
    {.name = "Crunch",
     .title = "Crunch",
     .label = "Bits",
     .defaultValue = 1.0f,
     .mapping = M::Count,
     .steps = CRUNCH_MAX_BITS,
     .offset = 1,
     .clamped = true,
     .text = T::Number,
     .when = W::AtCount,
     .wordCount = CRUNCH_OFF_BITS,
     .word = "Off"},
    {.name = "VSO Trn",
     .title = "VSO Transpose",
     .label = "Semitones",
     .defaultValue = 0.5f,
     .mapping = M::Count,
     .steps = TRANSPOSE_SEMITONES,
     .centred = true,
     .unitScale = CENTS_PER_SEMITONE,
     .text = T::SignedNumber},
    {.name = "VSO Det",
     .title = "VSO Detune",
     .label = "Cents",
     .defaultValue = 0.5f,
     .mapping = M::Count,
     .steps = DETUNE_STEPS,
     .centred = true,
     .text = T::SignedNumber},
    attack("VSO Attk", "VSO Attack"),
    decay("VSO Decy", "VSO Decay"),
    percent("VSO Vel", "VSO Velocity", 0.0f),
    depth("VSO EG", "VSO Envelope Depth"),
    switchKind("VCF Type", "VCF Type", 0, "LP", "HP"),
    {.name = "VCF Cut",
     .title = "VCF Cutoff",
     .label = "%",
     .defaultValue = 1.0f,
     .mapping = M::Count,
     .steps = CUTOFF_STEPS},
    {.name = "VCF Q",
     .title = "VCF Resonance",
     .label = "%",
     .mapping = M::Count,
     .steps = RESONANCE_STEPS},
    attack("VCF Attk", "VCF Attack"),
    decay("VCF Decy", "VCF Decay"),
    percent("VCF Vel", "VCF Velocity", 0.0f),
    depth("VCF EG", "VCF Envelope Depth"),
    attack("VCA Attk", "VCA Attack"),
    decay("VCA Decy", "VCA Decay"),
    percent("VCA Vel", "VCA Velocity", 0.0f),
    {.name = "Drive",
     .title = "Drive",
     .label = "Boost",
     .mapping = M::Boost,
     .when = W::NoBoost,
     .word = "Off"},
    percent("Level", "Level", 1.0f),
    {.name = "Pan",
     .title = "Pan",
     .label = "%",
     .defaultValue = 0.5f,
     .mapping = M::Level,
     .text = T::SignedTenths},
    switchKind("Mute", "Mute", 1, "on", "off"),
    switchKind("Solo", "Solo", 1, "on", "off"),
};

// Same order as the PARAM_ constants from PARAM_MAX_VOICES on. MaxVoices at x = 0.5 is 31.5 + 1 =
// 32.5, rounded to 32; an offset added after rounding would give 33.
constexpr ParameterKind GLOBAL_KINDS[PARAM_COUNT - PAD_PARAM_COUNT] = {
    {.name = "MaxVoices",
     .title = "Max Voices",
     .label = "Voices",
     .defaultValue = 1.0f,
     .mapping = M::Count,
     .steps = MAX_VOICE_STEPS,
     .bias = 1, // before rounding: a half step rounds to the even voice count
     .clamped = true,
     .text = T::Number},
    {.name = "Selector",
     .title = "Pad Selector",
     .label = "Pad",
     .mapping = M::Count,
     .steps = SELECTOR_STEPS,
     .clamped = true,
     .text = T::Number},
    {.name = "MasterVol",
     .title = "Master Volume",
     .label = "%",
     .defaultValue = 0.5f,
     .mapping = M::GainCurve},
    switchKind("Global", "Global Edit", 0, "off", "on", "%"),
};

} // namespace

// A pad parameter's index must be reduced modulo PARAMS_PER_PAD first: 30 becomes 4, Crunch,
// whereas 30 itself yields null. Globals are passed with their full index. The result points into
// a constant table, so it stays valid and is not the caller's to free.
const ParameterKind* findParameterKind(int kind) {
    if (kind >= 0 && kind < PARAMS_PER_PAD) {
        return &PAD_KINDS[kind];
    }
    if (kind >= PAD_PARAM_COUNT && kind < PARAM_COUNT) {
        // Index 418 becomes 2, MasterVol.
        return &GLOBAL_KINDS[kind - PAD_PARAM_COUNT];
    }
    // Reached by negative numbers, by 26..415 and from 420 up.
    return nullptr;
}

} // namespace orvik
