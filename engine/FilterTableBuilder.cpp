// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/FilterTableBuilder.h"

#include "engine/EngineConstants.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace orvik {

// Computes biquad coefficients ahead of playing, one entry per cutoff and Q step. The caller sizes
// its storage with filterTableFloatCount and hands it to fillFilterTable, which checks all
// arguments before the first write. Entries lie in rows by cutoff, Q running fastest, the order
// FilterStage::updateOffset indexes.
std::size_t filterTableFloatCount(const FilterSpec& spec) {
    if (spec.cutoffSteps <= 0 || spec.qSteps <= 0) {
        return 0;
    }
    // Widened before multiplying: 497 by 129 steps need 320565 floats.
    const std::uint64_t count = static_cast<std::uint64_t>(spec.cutoffSteps) *
                                static_cast<std::uint64_t>(spec.qSteps) * FILTER_COEFFICIENTS;
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(float)) {
        return 0;
    }
    return static_cast<std::size_t>(count);
}

bool fillFilterTable(float* table, int type, const FilterSpec& spec, int sampleRate) {
    if (table == nullptr || (type != FILTER_LOW_PASS && type != FILTER_HIGH_PASS) ||
        !isSupportedRate(sampleRate) || !spec.isValidFor(sampleRate) ||
        filterTableFloatCount(spec) == 0) {
        return false;
    }
    // The cutoffSteps-th root: the top row stays a step below maxFrequency.
    const double ratio = std::pow(spec.maxFrequency / spec.minFrequency, 1.0 / spec.cutoffSteps);
    // A single Q step has no curve to follow and sits at minQ.
    const double qDivisor = spec.qSteps > 1 ? static_cast<double>(spec.qSteps - 1) : 1.0;
    double f = spec.minFrequency;
    for (int k = 0; k < spec.cutoffSteps; ++k) {
        // Row 0 is exactly minFrequency; with voiceSpec, row 1 is about 16.59 Hz.
        if (k > 0) {
            f *= ratio;
        }
        const double w = 2.0 * FILTER_PI * f / sampleRate;
        const double cs = std::cos(w);
        const double sn = std::sin(w);
        for (int q = 0; q < spec.qSteps; ++q) {
            // With voiceSpec, q = 64 gives (64 / 128) cubed = 0.125 and a Q of about 100.6.
            const double qValue =
                spec.minQ + (spec.maxQ - spec.minQ) * std::pow(q / qDivisor, spec.qCurve);
            const double alpha = sn / qValue;
            const double a0 = 1.0 + alpha;
            double c0;
            double c1;
            if (type == FILTER_LOW_PASS) {
                c0 = ((1.0 - cs) / 2.0) / a0;
                c1 = (1.0 - cs) / a0;
            } else {
                c0 = ((1.0 + cs) / 2.0) / a0;
                c1 = -(1.0 + cs) / a0;
            }
            float* entry =
                table + (static_cast<std::size_t>(k) * spec.qSteps + q) * FILTER_COEFFICIENTS;
            entry[0] = static_cast<float>(c0);
            entry[1] = static_cast<float>(c1);
            entry[2] = static_cast<float>(c0);
            entry[3] = static_cast<float>(2.0 * cs / a0);
            // The feedback coefficients carry their minus signs in the table, so the filter step
            // adds all five products.
            entry[4] = static_cast<float>(-(1.0 - alpha) / a0);
        }
    }
    return true;
}

} // namespace orvik
