// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

// One steady voice without a filter, several of its frames per vector: no
// frame depends on the one before but for the phase, whose steps are added
// as the scalar loop adds them. Every lane does the scalar frame's
// operations, and each frame's sum gets the voice's term as the scalar
// loop adds it.
struct FrameRun {
    const std::int16_t* source = nullptr; // the chunk's first frame
    const float* fractions = nullptr;     // i / 4096
    std::uint32_t position = 0;
    std::uint32_t step = 0;
    double gain = 0.0;
    double gainLeft = 0.0; // SAMPLE_SCALE for a mono output
    double gainRight = 0.0;
    double* left = nullptr;
    double* right = nullptr; // null for a mono output
    // The last frame's played sample and gain-scaled value.
    double played = 0.0;
    double value = 0.0;
};

// Frames n .. end - 1 with no chunk or end check, two (SSE2) or four (AVX2)
// frames per vector.
void runFramesNarrow(FrameRun& run, int n, int end);
void runFramesWide(FrameRun& run, int n, int end);

} // namespace orvik
