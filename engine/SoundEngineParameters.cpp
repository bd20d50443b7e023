// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The parameter pass of the sound engine: the one place where normalised
// parameter values become engine units, engine settings and display texts.

#include "engine/Rounding.h"
#include "engine/SoundEngine.h"
#include "params/ParamConstants.h"
#include "params/ParameterDescriptor.h"

#include <charconv>

namespace orvik {

namespace {

constexpr int MAX_OUTPUT_STEP = 4;   // mono outputs 1..4
constexpr int CHOKE_GROUP_STEPS = 5; // groups 1..5 above "None"
constexpr int TRANSPOSE_SEMITONES = 48;
constexpr int CENTS_PER_SEMITONE = 100;
constexpr int DETUNE_STEPS = 200;
constexpr int CUTOFF_STEPS = 496;
constexpr int RESONANCE_STEPS = 128;
constexpr double TIME_SPAN_MS = 4999.0; // 1 ms + x^2 * 4999 ms
constexpr double MIN_TIME_MS = 1.0;
constexpr double SAMPLES_PER_MS_PER_HZ = 0.001;
constexpr int SUSTAIN_MS = 5000;
constexpr int MAX_VOICE_STEPS = 63;
constexpr int SELECTOR_STEPS = 15;
constexpr double PERCENT = 100.0;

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

bool isTimeKind(int kind) {
    switch (kind) {
    case KIND_VSO_ATTK:
    case KIND_VSO_DECY:
    case KIND_VCF_ATTK:
    case KIND_VCF_DECY:
    case KIND_VCA_ATTK:
    case KIND_VCA_DECY:
        return true;
    default:
        return false;
    }
}

bool isDecayKind(int kind) {
    return kind == KIND_VSO_DECY || kind == KIND_VCF_DECY || kind == KIND_VCA_DECY;
}

// An integer power of two, 2^0..2^32, exactly.
double powerOfTwo(int exponent) {
    return static_cast<double>(std::uint64_t{1} << exponent);
}

} // namespace

void SoundEngine::applyParameterChanges(bool force) {
    if (!initialised || params == nullptr) {
        return;
    }
    globalCopyPad = -1;
    propagateGlobalEdit(false);

    int visited = 0;
    for (int index = 0; index < PARAM_COUNT; ++index) {
        ParameterDescriptor& d = *params[index];
        if (d.changed != 1 && !force) {
            continue;
        }
        ++visited;
        applyParameter(index, d, force);
    }
    if (visited == 0 && !force) {
        return;
    }

    // Every sounding voice re-reads its pad; it looks at the marks itself, so
    // they are cleared only afterwards. A voice may leave its list meanwhile.
    for (VoiceList& list : padLists) {
        list.walk([this, force](VoiceNode& node) { voices[node.voice].applyParameters(force); });
    }
    for (int index = 0; index < PARAM_COUNT; ++index) {
        if (!keptByGlobalCopy(index)) {
            params[index]->changed = 0;
        }
    }
    globalCopyPad = -1;
}

bool SoundEngine::keptByGlobalCopy(int index) const {
    if (globalCopyPad < 0 || index >= PAD_PARAM_COUNT) {
        return false;
    }
    const int kind = index % PARAMS_PER_PAD;
    return index / PARAMS_PER_PAD != globalCopyPad && kind >= GLOBAL_COPY_FIRST_KIND &&
           kind <= GLOBAL_COPY_LAST_KIND;
}

void SoundEngine::propagateGlobalEdit(bool force) {
    if (!initialised || params == nullptr || globalEdit == 0) {
        return;
    }
    const int s = selectedPad;
    if (s < 0 || s >= PAD_COUNT) {
        return;
    }
    for (int kind = GLOBAL_COPY_FIRST_KIND; kind <= GLOBAL_COPY_LAST_KIND; ++kind) {
        const ParameterDescriptor& source = *params[PARAMS_PER_PAD * s + kind];
        if (source.changed != 1 && !force) {
            continue;
        }
        for (int j = 0; j < PAD_COUNT; ++j) {
            if (j == s) {
                continue;
            }
            ParameterDescriptor& target = *params[PARAMS_PER_PAD * j + kind];
            target.value = source.value;
            target.changed = 1;
        }
    }
    if (force) {
        // These marks must outlive the clearing at the end of the running
        // pass, so that the next pass applies the copied values.
        globalCopyPad = s;
    }
}

void SoundEngine::applyParameter(int index, ParameterDescriptor& d, bool force) {
    const double x = d.value;
    int iv = 0;
    double dv = 0.0;
    char text[DISPLAY_SIZE] = {};

    if (index >= PAD_PARAM_COUNT) {
        switch (index) {
        case PARAM_MAX_VOICES: {
            iv = clampInt(roundHalfEvenToInt(x * MAX_VOICE_STEPS + 1.0), 1, VOICE_COUNT);
            if (iv != voiceLimit || force) {
                voiceLimit = iv;
                resetVoicePool();
            }
            formatInt(text, iv, false);
            break;
        }
        case PARAM_SELECTOR:
            iv = clampInt(roundHalfEvenToInt(x * SELECTOR_STEPS), 0, PAD_COUNT - 1);
            selectedPad = iv;
            formatInt(text, iv, false);
            break;
        case PARAM_MASTER_VOL:
            dv = gainCurve[clampInt(roundHalfEvenToInt(x * GAIN_CURVE_TOP), 0, GAIN_CURVE_TOP)];
            masterGain = dv;
            formatTenths(text, x * PERCENT, false);
            break;
        case PARAM_GLOBAL:
            iv = roundHalfEvenToInt(x);
            if (iv != d.mappedInt || force) {
                if (iv == 0) {
                    globalEdit = 0;
                } else {
                    globalEdit = 1;
                    propagateGlobalEdit(true);
                }
            }
            copyText(text, iv == 0 ? "off" : "on", DISPLAY_SIZE);
            break;
        default:
            break;
        }
        d.mappedInt = iv;
        d.mappedValue = dv;
        d.setDisplay(text);
        return;
    }

    const int p = index / PARAMS_PER_PAD;
    const int kind = index % PARAMS_PER_PAD;

    if (isTimeKind(kind)) {
        const double samplesPerMs = sampleRate * SAMPLES_PER_MS_PER_HZ;
        iv = roundHalfEvenToInt((x * x * TIME_SPAN_MS + MIN_TIME_MS) * samplesPerMs);
        const int ms = roundHalfEvenToInt(iv / samplesPerMs);
        if (isDecayKind(kind) && ms >= SUSTAIN_MS) {
            copyText(text, "Sustain", DISPLAY_SIZE);
        } else {
            formatInt(text, ms, false);
        }
    } else {
        switch (kind) {
        case KIND_OUTPUT: {
            const int m = clampInt(roundHalfEvenToInt(x * MAX_OUTPUT_STEP), 0, MAX_OUTPUT_STEP);
            // The text numbers the mono outputs 1..4; the engine keeps their
            // frame-buffer index, which follows the stereo pair.
            iv = m == 0 ? 0 : m + 1;
            padOutput[p] = iv;
            if (m == 0) {
                copyText(text, "Stereo", DISPLAY_SIZE);
            } else {
                formatInt(text, m, false);
            }
            break;
        }
        case KIND_CHOKE_GROUP:
            iv = clampInt(roundHalfEvenToInt(x * CHOKE_GROUP_STEPS) - 1, -1, CHOKE_GROUP_COUNT - 1);
            if (iv != d.mappedInt || force) {
                padChokeGroup[p] = iv;
                // A pad in a choke group always allocates like a mono pad.
                padPoly[p] = iv == -1
                                 ? roundHalfEvenToInt(
                                       params[index + KIND_POLY_MODE - KIND_CHOKE_GROUP]->value)
                                 : 0;
                resetVoicePool();
            }
            if (iv == -1) {
                copyText(text, "None", DISPLAY_SIZE);
            } else {
                formatInt(text, iv + 1, false);
            }
            break;
        case KIND_NOTE_OFF_MODE:
            iv = roundHalfEvenToInt(x);
            if (iv != d.mappedInt || force) {
                resetVoicePool(); // voices read the mode from mappedInt
            }
            copyText(text, iv == 0 ? "Ignore" : "NoteOff", DISPLAY_SIZE);
            break;
        case KIND_POLY_MODE: {
            iv = roundHalfEvenToInt(x);
            if (iv != d.mappedInt || force) {
                const double group = params[index + KIND_CHOKE_GROUP - KIND_POLY_MODE]->value;
                padPoly[p] = roundHalfEvenToInt(group * CHOKE_GROUP_STEPS) == 0 ? iv : 0;
                resetVoicePool();
            }
            copyText(text, iv == 0 ? "Mono" : "Poly", DISPLAY_SIZE);
            break;
        }
        case KIND_CRUNCH:
            iv = clampInt(roundHalfEvenToInt(x * CRUNCH_MAX_BITS) + 1, 1, CRUNCH_OFF_BITS);
            if (iv == CRUNCH_OFF_BITS) {
                padCrunchOn[p] = 0; // scale and invScale keep their values
                copyText(text, "Off", DISPLAY_SIZE);
            } else {
                padCrunchOn[p] = 1;
                const double scale = powerOfTwo(iv) * 0.5;
                padCrunch[p].scale = scale;
                padCrunch[p].invScale = 1.0 / scale;
                formatInt(text, iv, false);
            }
            break;
        case KIND_VSO_TRN:
            iv = roundHalfEvenToInt((x - 0.5) * TRANSPOSE_SEMITONES) * CENTS_PER_SEMITONE;
            formatInt(text, iv / CENTS_PER_SEMITONE, true);
            break;
        case KIND_VSO_DET:
            iv = roundHalfEvenToInt((x - 0.5) * DETUNE_STEPS);
            formatInt(text, iv, true);
            break;
        case KIND_VSO_VEL:
        case KIND_VCF_VEL:
        case KIND_VCA_VEL:
        case KIND_LEVEL:
            dv = x;
            formatTenths(text, x * PERCENT, false);
            break;
        case KIND_VSO_EG:
        case KIND_VCF_EG:
            dv = (x - 0.5) * 2.0;
            formatTenths(text, dv * PERCENT, true);
            break;
        case KIND_VCF_TYPE:
            iv = roundHalfEvenToInt(x);
            copyText(text, iv == 0 ? "LP" : "HP", DISPLAY_SIZE);
            break;
        case KIND_VCF_CUT:
            iv = roundHalfEvenToInt(x * CUTOFF_STEPS);
            formatTenths(text, iv / double(CUTOFF_STEPS) * PERCENT, false);
            break;
        case KIND_VCF_Q:
            iv = roundHalfEvenToInt(x * RESONANCE_STEPS);
            formatTenths(text, iv / double(RESONANCE_STEPS) * PERCENT, false);
            break;
        case KIND_DRIVE:
            dv = x == 0.0 ? 0.0 : powerOfTen(x);
            padDriveOn[p] = dv > 1.0 ? 1 : 0;
            if (dv >= 1.0) {
                padDrive[p].gain = dv;
            }
            if (dv <= 1.0) {
                copyText(text, "Off", DISPLAY_SIZE);
            } else {
                formatTenths(text, x * PERCENT, false);
            }
            break;
        case KIND_PAN:
            dv = x;
            formatTenths(text, (2.0 * x - 1.0) * PERCENT, true);
            break;
        case KIND_MUTE:
            iv = roundHalfEvenToInt(x);
            padMute[p] = iv;
            copyText(text, iv == 1 ? "on" : "off", DISPLAY_SIZE);
            break;
        case KIND_SOLO:
            iv = roundHalfEvenToInt(x);
            padSolo[p] = iv;
            copyText(text, iv == 1 ? "on" : "off", DISPLAY_SIZE);
            break;
        default:
            break;
        }
    }
    d.mappedInt = iv;
    d.mappedValue = dv;
    d.setDisplay(text);
}

} // namespace orvik
