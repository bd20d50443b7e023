// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/EngineConstants.h"
#include "engine/FilterSpec.h"
#include "engine/VoiceOperations.h"

#include <cmath>
#include <cstdint>

namespace orvik {

// One biquad section whose coefficients come from a shared table (see
// fillFilterTable) instead of being computed while playing. A voice runs two
// in series at the same cutoff step. Members are public: the voice reads the
// indices and sets the Q step directly.
class FilterStage {
public:
    std::uint8_t initialised = 0;
    FilterSpec spec;
    const float* table = nullptr;
    std::int32_t cutoffIndex = 0;
    std::int32_t qIndex = 0;
    std::int32_t sampleRate = 0;
    double y1 = 0.0;
    double y2 = 0.0;
    double x1 = 0.0;
    double x2 = 0.0;
    std::int32_t offset = 0; // float offset of entry (cutoffIndex, qIndex)
    double output = 0.0;

    // 0, 3 (rate not one of the supported five) or 11 (specification
    // invalid for the rate); on failure nothing changes.
    int setup(int rate, const FilterSpec& filterSpec);

    // Points the stage at table entry (cutoff, q). 0, or 8 (null table),
    // 9 (cutoff step out of range), 10 (Q step out of range); the rejected
    // value and those after it keep their old values.
    int setTable(const float* coefficients, int cutoff, int q);

    // Clears the stored inputs and outputs.
    void reset();

    // Cutoff step, clamped into 0 .. cutoffSteps - 1. Inline: the filter
    // envelope moves it while playing.
    void setCutoff(int i) {
        cutoffIndex = clampCutoff(i, spec.cutoffSteps - 1);
        updateOffset();
    }
    // setCutoff for the step the filter envelope asks for in every frame,
    // which mostly has not changed: an unchanged step keeps its entry.
    void followCutoff(int i) {
        i = clampCutoff(i, spec.cutoffSteps - 1);
        if (i != cutoffIndex) {
            cutoffIndex = i;
            updateOffset();
        }
    }
    // Q step, clamped into 0 .. qSteps - 1.
    void setQIndex(int q);

    // Filters one sample. A stage without a table passes it through; outputs
    // below FILTER_SILENCE_FLOOR come out as exactly 0.
    double process(double x) {
        if (table == nullptr) {
            return x;
        }
        output = step(entry, x, x1, x2, y1, y2);
        return output;
    }

    // One biquad step on any copy of the state (the block render keeps it in
    // registers).
    [[gnu::always_inline]] static double step(const double* c, double x, double& x1, double& x2,
                                              double& y1, double& y2) {
        return biquadStep(c, x, x1, x2, y1, y2);
    }

    // The coefficients of the current entry, widened to double.
    const double* coefficients() const { return entry; }
    // Lane j of a lane-state record's coefficient and state arrays (x1, x2,
    // y1, y2) from this stage, and the state back.
    void loadLane(double (*coeffs)[LANE_COUNT_MAX], double (*state)[LANE_COUNT_MAX], int j) const {
        loadCoefficientsLane(coeffs, j);
        state[0][j] = x1;
        state[1][j] = x2;
        state[2][j] = y1;
        state[3][j] = y2;
    }
    void loadCoefficientsLane(double (*coeffs)[LANE_COUNT_MAX], int j) const {
        for (int c = 0; c < FILTER_COEFFICIENTS; ++c) {
            coeffs[c][j] = entry[c];
        }
    }
    void storeLane(const double (*state)[LANE_COUNT_MAX], int j) {
        x1 = state[0][j];
        x2 = state[1][j];
        y1 = state[2][j];
        y2 = state[3][j];
        output = y1;
    }

private:
    void updateOffset() {
        offset = (cutoffIndex * spec.qSteps + qIndex) * FILTER_COEFFICIENTS;
        loadCoefficients();
    }
    // Copies the entry at offset out of the table, widened to double exactly
    // as the products would widen them, so that process reads no table.
    void loadCoefficients() {
        if (table != nullptr) {
            for (int k = 0; k < FILTER_COEFFICIENTS; ++k) {
                entry[k] = table[offset + k];
            }
        }
    }

    // The entry at offset of table; follows every change of either.
    double entry[FILTER_COEFFICIENTS] = {};
};

} // namespace orvik
