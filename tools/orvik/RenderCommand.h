// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/ToolConstants.h"

#include <cstdint>
#include <string>

namespace orvik {

// "orvik render": plays a MIDI file through the plug-in with a kit and writes
// the stereo mix (and, with stems, each mono output) as WAV.
class RenderCommand {
public:
    struct Options {
        std::string kitPath;
        std::string midiPath;
        std::string outputPath;
        std::string pluginPath; // empty: the plug-in built beside the tool
        bool stems = false;
        int rate = DEFAULT_RENDER_RATE;
        int blockSize = DEFAULT_BLOCK_SIZE;
        double seconds = 0.0; // 0: until the last note has rung out
        bool pcm24 = false;   // 24-bit integer instead of 32-bit float
    };

    // File name of a mono output's stem: "out.wav" and host output 3 give "out-3.wav".
    static std::string stemPath(const std::string& outputPath, int hostOutput);

    // Throws ToolError on any failure; on success every file is complete.
    static void run(const Options& options);
};

} // namespace orvik
