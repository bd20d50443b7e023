// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParamConstants.h"

// What each parameter kind is: its name, label and default, how its normalised
// value x becomes the engine's unit and how its display text shows it. The
// parameter pass, the templates and the editor all read this one table, so a
// range or a text changes in one entry.

namespace orvik {

// How x becomes the engine's unit.
enum class KindMapping {
    Time,      // 1 ms + x^2 * 4999 ms, in samples at the engine's rate
    Count,     // a whole count from x * steps (or (x - 0.5) * steps), rounded half to even
    Level,     // x itself
    Bipolar,   // (x - 0.5) * 2: -1..+1
    GainCurve, // the engine's loudness curve at x
    Boost,     // 10^x from the engine's power table; 0 at x = 0
};

// The form of the display text.
enum class KindText {
    Number,       // the count, or a time's milliseconds: "%d"
    SignedNumber, // "%+d"
    Tenths,       // percent with one decimal: of the count's steps, else of x
    SignedTenths, // "%+.1f" of (x - 0.5) * 2 in percent
    Words,        // word or otherWord
};

// When the text is the word instead.
enum class KindWord {
    Never,
    AtCount,   // the count equals wordCount
    NoBoost,   // the boost is 1 or less
    AtMaxTime, // the time's milliseconds reach MAX_TIME_MS (decays: the envelope holds)
};

struct ParameterKind {
    const char* name = "";
    // The full name, where a format has room for it (LV2); the name above is the short one
    // VST 2 hosts show.
    const char* title = "";
    const char* label = "";
    float defaultValue = 0.0f;
    KindMapping mapping = KindMapping::Level;
    // Count: rounds x * steps + bias (x - 0.5 when centred), then adds offset; clamped
    // keeps it within bias + offset .. bias + offset + steps.
    int steps = 0;
    bool centred = false;
    int bias = 0;
    int offset = 0;
    bool clamped = false;
    // Count: the engine unit is (count + unitOffset) * unitScale, plus aboveZero for a
    // count other than 0.
    int unitOffset = 0;
    int unitScale = 1;
    int aboveZero = 0;
    KindText text = KindText::Tenths;
    KindWord when = KindWord::Never;
    int wordCount = 0;
    const char* word = "";
    const char* otherWord = ""; // Words: the text when the word is not shown
};

// The entry of a per-pad kind (0..25) or a global (416..419); null for anything else.
const ParameterKind* findParameterKind(int kind);

} // namespace orvik
