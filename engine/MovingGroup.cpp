// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/MovingGroup.h"

#include <cstdint>

namespace orvik {

// Parks lane j by overwriting its own state with values that hold it silent and still; the tables,
// output pointer and callbacks shared by the lanes stay untouched.
void MovingGroup::clearLane(int j) {
    for (int e = 0; e < VOICE_ENVELOPES; ++e) {
        envLevel[e][j] = 0.0;
        envSlope[e][j] = 0.0;
        envFactor[e][j] = 0.0;
        envRamp[e][j] = 0;
        envDecaying[e][j] = 0;
        envBefore[e][j] = 0.0;
        envOut[e][j] = 0.0;
    }
    level[j] = 0.0;
    filterDepth[j] = 0.0;
    filterDepthOn[j] = 0;
    pitchDepth[j] = 0.0;
    pitchOn[j] = 0;
    filtered[j] = 0;
    clearFilterLane(j, coeffA, coeffB, stateA, stateB);
    played[j] = 0.0;
    gain[j] = 0.0;
    ampIndex[j] = 0;
    cutoff[j] = 0;
    cutoffTop[j] = 0;
    cutoffA[j] = 0;
    cutoffB[j] = 0;
    baseCents[j] = 0;
    appliedCents[j] = 0;
    source[j] = SILENT_LANE_FRAMES;
    position[j] = 0;
    // Zero step keeps position at 0, so the lane never leaves the start of its source.
    step[j] = 0;
    // Position stays 0 + 0 = 0, far below this end, so no chunk crossing comes due.
    chunkEnd[j] = UINT32_MAX;
    chunkReached[j] = 0;
}

} // namespace orvik
