// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/kit/SampleShaper.h"

#include <string>
#include <vector>

namespace orvik {

// "orvik kit new": builds a kit file from sample files and parameter settings.
class KitNewCommand {
public:
    struct Options {
        std::string outputPath;
        std::vector<std::string> pads;     // "N=FILE"
        std::vector<std::string> settings; // "NAME=VALUE"
        bool convert = false;
        SampleShaper::Options shaping;
    };

    // Checks every argument before doing anything; throws ToolError. The kit
    // file appears only when it is complete.
    static void run(const Options& options);

    // Throws ToolError unless path ends in .ovk.
    static void requireKitName(const std::string& path);
};

} // namespace orvik
