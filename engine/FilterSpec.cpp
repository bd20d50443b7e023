// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/FilterSpec.h"

#include "engine/EngineConstants.h"

namespace orvik {

bool FilterSpec::isValidFor(int sampleRate) const {
    const double nyquist = sampleRate / 2.0;
    // Every test is written so that a NaN field fails it.
    return minFrequency > 0.0 && minFrequency <= nyquist && minFrequency < maxFrequency &&
           maxFrequency <= nyquist && cutoffSteps > 1 && minQ >= FILTER_LOWEST_Q &&
           minQ <= FILTER_HIGHEST_Q && minQ <= maxQ && maxQ <= FILTER_HIGHEST_Q &&
           qCurve >= FILTER_FLATTEST_Q_CURVE && qCurve <= FILTER_STEEPEST_Q_CURVE && qSteps > 0;
}

FilterSpec FilterSpec::voiceSpec() {
    FilterSpec s;
    s.minFrequency = VOICE_FILTER_MIN_FREQUENCY;
    s.maxFrequency = VOICE_FILTER_MAX_FREQUENCY;
    s.cutoffSteps = VOICE_FILTER_CUTOFF_STEPS;
    s.minQ = VOICE_FILTER_MIN_Q;
    s.maxQ = VOICE_FILTER_MAX_Q;
    s.qCurve = VOICE_FILTER_Q_CURVE;
    s.qSteps = VOICE_FILTER_Q_STEPS;
    return s;
}

} // namespace orvik
