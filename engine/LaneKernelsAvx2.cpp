// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
//
// The lane kernels with AVX2: four lanes. Built with AVX2 code generation
// (and nothing else from this file's includes may be shared with other
// sources); called only where the processor has AVX2.
#include "engine/FrameRun.h"
#include "engine/LaneGroup.h"
#include "engine/LaneKernels.h"
#include "engine/MovingGroup.h"

namespace orvik {

void runLanesWide(LaneGroup& group, int n, int end, bool filter) {
    if (filter) {
        runLanes<LANES_WIDE, true>(group, n, end);
    } else {
        runLanes<LANES_WIDE, false>(group, n, end);
    }
}

void runFramesWide(FrameRun& run, int n, int end) {
    if (run.right == nullptr) {
        runFrames<LANES_WIDE, true>(run, n, end);
    } else {
        runFrames<LANES_WIDE, false>(run, n, end);
    }
}

int runMovingWide(MovingGroup& group, int n, int end, int& how) {
    return runMoving<LANES_WIDE>(group, n, end, how);
}

void mixPadWide(double* out, const double* in, int frames, double masterGain,
                const PadStageSettings& stage) {
    mixPad<LANES_WIDE>(out, in, frames, masterGain, stage);
}

void sumLanesWide(const double (*values)[LANE_COUNT_MAX], int from, int to, const LaneSums& sums) {
    sumLanes<LANES_WIDE>(values, from, to, sums);
}

} // namespace orvik
