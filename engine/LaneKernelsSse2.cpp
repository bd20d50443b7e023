// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The lane kernels with SSE2, which every x86-64 processor has: two lanes.
#include "engine/FrameRun.h"
#include "engine/LaneGroup.h"
#include "engine/LaneKernels.h"

namespace orvik {

void runLanesNarrow(LaneGroup& group, int n, int end, bool filter) {
    if (filter) {
        runLanes<LANES_NARROW, true>(group, n, end);
    } else {
        runLanes<LANES_NARROW, false>(group, n, end);
    }
}

void runFramesNarrow(FrameRun& run, int n, int end) {
    if (run.right == nullptr) {
        runFrames<LANES_NARROW, true>(run, n, end);
    } else {
        runFrames<LANES_NARROW, false>(run, n, end);
    }
}

void mixPadNarrow(double* out, const double* in, int frames, double masterGain,
                  const PadStageSettings& stage) {
    mixPad<LANES_NARROW>(out, in, frames, masterGain, stage);
}

void sumLanesNarrow(const double (*values)[LANE_COUNT_MAX], int from, int to,
                    const LaneSums& sums) {
    sumLanes<LANES_NARROW>(values, from, to, sums);
}

} // namespace orvik
