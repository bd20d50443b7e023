// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/ToolConstants.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// "orvik render": plays a MIDI file through the plug-in with a kit and writes
// the stereo mix (with stems, each mono output; with pad stems, each pad that
// sounded, rendered alone) as WAV.
class RenderCommand {
public:
    struct Options {
        std::string kitPath;
        std::string midiPath;
        std::string outputPath;
        std::string pluginPath; // empty: the plug-in built beside the tool
        bool stems = false;
        std::string padStemsFolder;    // empty: no pad stems
        std::vector<std::string> maps; // "FROM=TO" or "gm"
        bool strict = false;           // notes that play no pad are an error
        int rate = DEFAULT_RENDER_RATE;
        int blockSize = DEFAULT_BLOCK_SIZE;
        double seconds = 0.0; // 0: until the last note has rung out
        bool pcm24 = false;   // 24-bit integer instead of 32-bit float
    };

    // File name of a mono output's stem: "out.wav" and host output 3 give "out-3.wav".
    static std::string stemPath(const std::string& outputPath, int hostOutput);
    // File name of a pad's stem: pad 0 named "Kick 1/2" gives "01-Kick 1_2.wav".
    static std::string padStemName(int pad, const std::string& padName);

    // Throws ToolError on any failure; on success every file is complete.
    static void run(const Options& options);
};

} // namespace orvik
