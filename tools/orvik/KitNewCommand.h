// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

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
    };

    // Checks every argument before doing anything; throws ToolError. The kit
    // file appears only when it is complete.
    static void run(const Options& options);
};

} // namespace orvik
