// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/FilterStage.h"

#include "engine/EngineConstants.h"

namespace orvik {

// Ties a biquad stage to a specification and a shared coefficient table, and moves it from entry
// to entry. setup comes first, because setTable and setQIndex check steps against the counts it
// stores. An index change goes through updateOffset, which copies the entry that process reads.
int FilterStage::setup(int rate, const FilterSpec& filterSpec) {
    if (!isSupportedRate(rate)) {
        return RESULT_BAD_RATE;
    }
    if (!filterSpec.isValidFor(rate)) {
        return RESULT_FILTER_TABLE;
    }
    spec = filterSpec;
    sampleRate = rate;
    initialised = 1;
    return RESULT_OK;
}

int FilterStage::setTable(const float* coefficients, int cutoff, int q) {
    if (coefficients == nullptr) {
        return RESULT_NO_TABLE;
    }
    table = coefficients;
    if (cutoff < 0 || cutoff >= spec.cutoffSteps) {
        loadCoefficients(); // the new table at the old entry
        return RESULT_BAD_CUTOFF_STEP;
    }
    cutoffIndex = cutoff;
    if (q < 0 || q >= spec.qSteps) {
        updateOffset();
        return RESULT_BAD_Q_STEP;
    }
    qIndex = q;
    updateOffset();
    return RESULT_OK;
}

void FilterStage::reset() {
    x1 = 0.0;
    x2 = 0.0;
    y1 = 0.0;
    y2 = 0.0;
}

void FilterStage::setQIndex(int q) {
    const int top = spec.qSteps - 1;
    if (q >= top) {
        q = top;
    }
    // Tested after the upper limit, so with no Q steps at all (top is -1) the index still ends at
    // 0.
    if (q <= 0) {
        q = 0;
    }
    qIndex = q;
    updateOffset();
}

} // namespace orvik
