// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The parameter pass of the sound engine: the one place where normalised
// parameter values become engine units, engine settings and display texts.

#include "engine/Rounding.h"
#include "engine/SoundEngine.h"
#include "params/ParamConstants.h"
#include "params/ParameterDescriptor.h"
#include "params/ParameterKind.h"

#include <charconv>
#include <cstddef>

namespace orvik {

namespace {

// Display texts are built with to_chars instead of printf: printf's decimal
// point follows the C locale, which a host may have set to one with a comma.
// The results are those of "%-d", "%-+d", "%-.01f" and "%-+.01f".
void formatInt(char* text, int value, bool withPlus) {
    char* p = text;
    if (withPlus && value >= 0) {
        *p++ = '+';
    }
    const auto result = std::to_chars(p, text + DISPLAY_SIZE - 1, value);
    *result.ptr = '\0';
}

void formatTenths(char* text, double value, bool withPlus) {
    char* p = text;
    if (withPlus && !(value < 0.0 || (value == 0.0 && 1.0 / value < 0.0))) {
        *p++ = '+';
    }
    const auto result =
        std::to_chars(p, text + DISPLAY_SIZE - 1, value, std::chars_format::fixed, 1);
    if (result.ec != std::errc()) {
        text[0] = '\0';
        return;
    }
    *result.ptr = '\0';
}

int clampInt(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// An integer power of two, 2^0..2^32, exactly (the exponent is kept in that range).
double powerOfTwo(int exponent) {
    return static_cast<double>(std::uint64_t{1} << clampInt(exponent, 0, CRUNCH_MAX_BITS));
}

// What a kind's table entry makes of a value: the count (Count kinds), the
// engine's integer and real units, and a time's milliseconds.
struct KindResult {
    int count = 0;
    int unit = 0;
    double value = 0.0;
    int ms = 0;
};

int countOf(const ParameterKind& k, double x) {
    double scaled = k.centred ? (x - 0.5) * k.steps : x * k.steps;
    if (k.bias != 0) {
        scaled += k.bias;
    }
    const int count = roundHalfEvenToInt(scaled) + k.offset;
    const int lowest = k.bias + k.offset;
    return k.clamped ? clampInt(count, lowest, lowest + k.steps) : count;
}

void formatKindText(char* text, const ParameterKind& k, const KindResult& r, double x) {
    bool showWord = false;
    switch (k.when) {
    case KindWord::Never:
        break;
    case KindWord::AtCount:
        showWord = r.count == k.wordCount;
        break;
    case KindWord::NoBoost:
        showWord = r.value <= 1.0;
        break;
    case KindWord::AtMaxTime:
        showWord = r.ms >= MAX_TIME_MS;
        break;
    }
    if (showWord) {
        copyText(text, k.word, DISPLAY_SIZE);
        return;
    }
    const bool counted = k.mapping == KindMapping::Count;
    switch (k.text) {
    case KindText::Number:
        formatInt(text, counted ? r.count : r.ms, false);
        break;
    case KindText::SignedNumber:
        formatInt(text, r.count, true);
        break;
    case KindText::Tenths:
        formatTenths(text, counted ? r.count / double(k.steps) * PERCENT : x * PERCENT, false);
        break;
    case KindText::SignedTenths:
        formatTenths(text, (x - 0.5) * 2.0 * PERCENT, true);
        break;
    case KindText::Words:
        copyText(text, k.otherWord, DISPLAY_SIZE);
        break;
    }
}

} // namespace

void SoundEngine::applyParameterChanges(bool force) {
    if (!initialised || params == nullptr) {
        return;
    }
    // Every mark is taken before any value is read: a write landing after this keeps its
    // mark for the next pass.
    int visited = 0;
    for (int index = 0; index < PARAM_COUNT; ++index) {
        passMarks[index] = params[index]->takeMark() ? 1 : 0;
        visited += passMarks[index];
    }
    propagateGlobalEdit(false);
    if (visited == 0 && !force) {
        return;
    }
    for (int index = 0; index < PARAM_COUNT; ++index) {
        if (passMarks[index] != 0 || force) {
            applyParameter(index, *params[index], force);
        }
    }

    // Every sounding voice re-reads its pad from this pass's marks. A voice may leave its
    // list meanwhile.
    for (VoiceList& list : padLists) {
        list.walk([this, force](VoiceNode& node) {
            Voice& voice = voices[node.voice];
            const int pad = voice.pad;
            voice.applyParameters(force, pad >= 0 && pad < PAD_COUNT
                                             ? passMarks + std::ptrdiff_t{PARAMS_PER_PAD} * pad
                                             : nullptr);
        });
    }
}

void SoundEngine::propagateGlobalEdit(bool force) {
    if (!initialised || params == nullptr || globalEdit == 0) {
        return;
    }
    const int s = selectedPad.load(std::memory_order_relaxed);
    if (s < 0 || s >= PAD_COUNT) {
        return;
    }
    for (int kind = GLOBAL_COPY_FIRST_KIND; kind <= GLOBAL_COPY_LAST_KIND; ++kind) {
        const int sourceIndex = PARAMS_PER_PAD * s + kind;
        if (passMarks[sourceIndex] == 0 && !force) {
            continue;
        }
        const float value = params[sourceIndex]->loadValue();
        for (int j = 0; j < PAD_COUNT; ++j) {
            if (j == s) {
                continue;
            }
            const int targetIndex = PARAMS_PER_PAD * j + kind;
            params[targetIndex]->setValue(value);
            if (force) {
                // The copy is made while the pass runs, past the pads it has applied: the
                // next pass applies the copied values.
                params[targetIndex]->mark();
            } else {
                passMarks[targetIndex] = 1;
            }
        }
    }
}

// The table gives every kind's units and text; the switch holds only what the
// engine itself keeps of a kind.
void SoundEngine::applyParameter(int index, ParameterDescriptor& d, bool force) {
    const bool global = index >= PAD_PARAM_COUNT;
    const int kind = global ? index : index % PARAMS_PER_PAD;
    const int p = global ? -1 : index / PARAMS_PER_PAD;
    const ParameterKind* k = findParameterKind(kind);
    if (k == nullptr) {
        return;
    }
    const double x = d.loadValue();
    KindResult r;
    switch (k->mapping) {
    case KindMapping::Time: {
        const double samplesPerMs = sampleRate * MS_PER_HZ;
        r.unit = roundHalfEvenToInt((x * x * TIME_SPAN_MS + MIN_TIME_MS) * samplesPerMs);
        r.ms = roundHalfEvenToInt(r.unit / samplesPerMs);
        break;
    }
    case KindMapping::Count:
        r.count = countOf(*k, x);
        r.unit = (r.count + k->unitOffset) * k->unitScale + (r.count != 0 ? k->aboveZero : 0);
        break;
    case KindMapping::Level:
        r.value = x;
        break;
    case KindMapping::Bipolar:
        r.value = (x - 0.5) * 2.0;
        break;
    case KindMapping::GainCurve:
        r.value = gainCurve[clampInt(roundHalfEvenToInt(x * GAIN_CURVE_TOP), 0, GAIN_CURVE_TOP)];
        break;
    case KindMapping::Boost:
        r.value = x == 0.0 ? 0.0 : powerOfTen(x);
        break;
    }
    char text[DISPLAY_SIZE] = {};
    formatKindText(text, *k, r, x);

    const int iv = r.unit;
    const double dv = r.value;
    switch (kind) {
    case PARAM_MAX_VOICES:
        if (iv != voiceLimit || force) {
            voiceLimit = iv;
            resetVoicePool();
        }
        break;
    case PARAM_SELECTOR:
        selectedPad.store(iv, std::memory_order_relaxed);
        break;
    case PARAM_MASTER_VOL:
        masterGain = dv;
        break;
    case PARAM_GLOBAL:
        if (iv != d.mappedInt || force) {
            globalEdit = iv == 0 ? 0 : 1;
            // Only a write that switches Global on copies the selected pad's sound: a forced
            // pass (a kit load, a program change) that meets it already on keeps every pad's
            // own values.
            if (iv != 0 && passMarks[index] != 0 && (iv != d.mappedInt || force)) {
                propagateGlobalEdit(true);
            }
        }
        break;
    case KIND_OUTPUT:
        padOutput[p] = iv;
        break;
    case KIND_CHOKE_GROUP:
        if (iv != d.mappedInt || force) {
            padChokeGroup[p] = iv;
            // A pad in a choke group always allocates like a mono pad.
            padPoly[p] = iv == -1
                             ? roundHalfEvenToInt(
                                   params[index + KIND_POLY_MODE - KIND_CHOKE_GROUP]->loadValue())
                             : 0;
            resetVoicePool();
        }
        break;
    case KIND_NOTE_OFF_MODE:
        if (iv != d.mappedInt || force) {
            resetVoicePool(); // voices read the mode from mappedInt
        }
        break;
    case KIND_POLY_MODE:
        if (iv != d.mappedInt || force) {
            const double group = params[index + KIND_CHOKE_GROUP - KIND_POLY_MODE]->loadValue();
            padPoly[p] = roundHalfEvenToInt(group * CHOKE_GROUP_COUNT) == 0 ? iv : 0;
            resetVoicePool();
        }
        break;
    case KIND_CRUNCH:
        if (iv == CRUNCH_OFF_BITS) {
            padCrunchOn[p] = 0; // scale and invScale keep their values
        } else {
            padCrunchOn[p] = 1;
            const double scale = powerOfTwo(iv) * 0.5;
            padCrunch[p].scale = scale;
            padCrunch[p].invScale = 1.0 / scale;
        }
        break;
    case KIND_DRIVE:
        padDriveOn[p] = dv > 1.0 ? 1 : 0;
        if (dv >= 1.0) {
            padDrive[p].gain = dv;
        }
        break;
    case KIND_MUTE:
        padMute[p] = iv;
        break;
    case KIND_SOLO:
        padSolo[p] = iv;
        break;
    default:
        break; // the voices read the rest from mappedInt and mappedValue
    }
    d.mappedInt = iv;
    d.mappedValue = dv;
    d.setDisplay(text);
}

} // namespace orvik
