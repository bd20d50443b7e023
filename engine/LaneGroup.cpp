// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/LaneGroup.h"

#include "engine/LaneKernel.h"

namespace orvik {

void runLanesNarrow(LaneGroup& group, int n, int end, bool filter) {
    if (filter) {
        runLanes<LANES_NARROW, true>(group, n, end);
    } else {
        runLanes<LANES_NARROW, false>(group, n, end);
    }
}

bool wideLanesSupported() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

void runFramesNarrow(FrameRun& run, int n, int end) {
    if (run.right == nullptr) {
        runFrames<LANES_NARROW, true>(run, n, end);
    } else {
        runFrames<LANES_NARROW, false>(run, n, end);
    }
}

} // namespace orvik
