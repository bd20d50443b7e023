// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Layout of the parameter set and the sizes of its texts.

namespace orvik {

constexpr int PAD_COUNT = 16;
constexpr int PARAMS_PER_PAD = 26;
constexpr int PAD_PARAM_COUNT = PAD_COUNT * PARAMS_PER_PAD; // 416
// The globals follow the pads' parameters.
constexpr int PARAM_MAX_VOICES = PAD_PARAM_COUNT; // 416
constexpr int PARAM_SELECTOR = PAD_PARAM_COUNT + 1;
constexpr int PARAM_MASTER_VOL = PAD_PARAM_COUNT + 2;
constexpr int PARAM_GLOBAL = PAD_PARAM_COUNT + 3;
constexpr int PARAM_COUNT = PAD_PARAM_COUNT + 4; // 420

constexpr int PROGRAM_COUNT = 1;

// Fixed text buffers, terminator included.
constexpr int NAME_SIZE = 24;
constexpr int LABEL_SIZE = 24;
constexpr int DISPLAY_SIZE = 28;
constexpr int PROGRAM_NAME_SIZE = 24;

// Per-pad parameter kinds: the offset k = index mod 26.
enum PadKind : int {
    KIND_OUTPUT = 0,
    KIND_CHOKE_GROUP = 1,
    KIND_NOTE_OFF_MODE = 2,
    KIND_POLY_MODE = 3,
    KIND_CRUNCH = 4,
    KIND_VSO_TRN = 5,
    KIND_VSO_DET = 6,
    KIND_VSO_ATTK = 7,
    KIND_VSO_DECY = 8,
    KIND_VSO_VEL = 9,
    KIND_VSO_EG = 10,
    KIND_VCF_TYPE = 11,
    KIND_VCF_CUT = 12,
    KIND_VCF_Q = 13,
    KIND_VCF_ATTK = 14,
    KIND_VCF_DECY = 15,
    KIND_VCF_VEL = 16,
    KIND_VCF_EG = 17,
    KIND_VCA_ATTK = 18,
    KIND_VCA_DECY = 19,
    KIND_VCA_VEL = 20,
    KIND_DRIVE = 21,
    KIND_LEVEL = 22,
    KIND_PAN = 23,
    KIND_MUTE = 24,
    KIND_SOLO = 25,
};

// The sound kinds that Global edits copy from the selected pad to every pad.
constexpr int GLOBAL_COPY_FIRST_KIND = KIND_NOTE_OFF_MODE;
constexpr int GLOBAL_COPY_LAST_KIND = KIND_DRIVE;

// ---- Ranges of the parameters ----
// Step counts are the positions above the lowest: a count of n spans n + 1 values.

// Times: 1 ms + x^2 * 4999 ms; a decay at the top holds (Sustain).
constexpr double MIN_TIME_MS = 1.0;
constexpr double TIME_SPAN_MS = 4999.0;
constexpr double MAX_TIME_MS = MIN_TIME_MS + TIME_SPAN_MS; // 5000

constexpr int VOICE_COUNT = 64; // the voice pool; MaxVoices spans 1..VOICE_COUNT
constexpr int MAX_VOICE_STEPS = VOICE_COUNT - 1;
constexpr int SELECTOR_STEPS = PAD_COUNT - 1; // Selector picks pads 0..15
constexpr int MONO_OUTPUT_COUNT = 4;          // Output: the stereo mix or mono outputs 1..4
constexpr int STEREO_CHANNELS = 2;            // the mix's left and right, before the mono outputs
constexpr int CHOKE_GROUP_COUNT = 5;          // Choke Group: none or groups 1..5
constexpr int CRUNCH_MAX_BITS = 32;           // Crunch: 1..32 bits, then off
constexpr int CRUNCH_OFF_BITS = CRUNCH_MAX_BITS + 1;
constexpr int TRANSPOSE_SEMITONES = 48; // -24..+24
constexpr int CENTS_PER_SEMITONE = 100;
constexpr int DETUNE_STEPS = 200;    // -100..+100 cents
constexpr int CUTOFF_STEPS = 496;    // filter table steps 0..496; the top is fully open
constexpr int RESONANCE_STEPS = 128; // filter Q steps 0..128
constexpr int SWITCH_STEPS = 1;      // two-way switches: 0 or 1
constexpr double PERCENT = 100.0;

} // namespace orvik
