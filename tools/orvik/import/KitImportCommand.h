// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/kit/SampleShaper.h"

#include <string>
#include <vector>

namespace orvik {

// "orvik kit import": turns a Hydrogen drum kit or a folder of samples into a
// kit file. Each pad gets one instrument (one velocity layer of it), its
// sample converted to 16-bit mono and marked with the General MIDI drum it is,
// its loudness at every velocity as Level and velocity depth, its pan and mute
// group as Pan and choke group; the mapping chosen is printed.
class KitImportCommand {
public:
    struct Options {
        std::string sourcePath; // drumkit.xml, its folder, or a folder of samples
        std::string outputPath;
        double layerVelocity = DEFAULT_LAYER_VELOCITY;
        std::vector<std::string> maps;     // "INSTRUMENT=PAD"
        std::vector<std::string> settings; // applied after the import's own
        SampleShaper::Options shaping;
        bool skipMissing = false; // import the rest when sample files are missing
    };

    static void run(const Options& options);
};

} // namespace orvik
