// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

// What a coefficient table covers: a cutoff range split into geometric steps
// and a resonance range split into steps along a power curve.
struct FilterSpec {
    double minFrequency = 0.0; // Hz
    double maxFrequency = 0.0; // Hz
    std::int32_t cutoffSteps = 0;
    double minQ = 0.0;
    double maxQ = 0.0;
    double qCurve = 0.0;
    std::int32_t qSteps = 0;

    // True when the ranges are sane and the whole cutoff range lies at or
    // below the Nyquist frequency of sampleRate.
    bool isValidFor(int sampleRate) const;

    // The filter settings every voice uses: 16.35 Hz to 21096 Hz in 497
    // steps, Q 0.7071 to 800 in 129 steps along a cubic curve.
    static FilterSpec voiceSpec();
};

} // namespace orvik
