// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/kit/SampleShaper.h"

#include <string>
#include <vector>

namespace orvik {

// "orvik kit set": edits a kit file in place. Everything is checked and done
// in memory first; the file is replaced whole (temporary file and rename), so
// a failure leaves the old kit as it was.
class KitSetCommand {
public:
    struct Options {
        std::string kitPath;
        std::vector<std::string> settings; // "NAME=VALUE", shown or normalised values
        std::vector<std::string> pads;     // "N=FILE"
        std::vector<std::string> clears;   // "N"
        std::vector<std::string> names;    // "N=TEXT"
        bool convert = false;
        SampleShaper::Options shaping;
    };

    static void run(const Options& options);
};

} // namespace orvik
