// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <string>

namespace orvik {

// Turns any audio file libsndfile reads (any channel count, bit depth, float,
// FLAC, any rate) into the form the plug-in accepts on a pad: a 16-bit mono
// WAV. Channels are averaged; the file keeps its own rate unless the engine
// cannot take it, then it is resampled with libsoxr. The result is quantised
// with TPDF dither from a fixed seed, so the same input always gives the same
// bytes; a file that is already 16-bit (or 8-bit) mono is copied exactly.
class SampleConverter {
public:
    struct Report {
        int sourceRate = 0;
        int sourceChannels = 0;
        std::int64_t sourceFrames = 0;
        int rate = 0;
        std::int64_t frames = 0;
        bool resampled = false;
        bool dithered = false;
    };

    // Writes outputPath (through a temporary name); throws ToolError.
    static Report convert(const std::string& inputPath, const std::string& outputPath);

    // The rate a file of the given rate is stored at.
    static int targetRate(int sourceRate);
};

} // namespace orvik
