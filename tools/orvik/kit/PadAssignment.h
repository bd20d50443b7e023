// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// One "--pad N=FILE" of the command line: pad N (1..16 as the user numbers
// pads) takes the sample file FILE.
struct PadAssignment {
    int pad = 0; // 0-based
    std::string path;

    // Parses "N=FILE"; throws ToolError for a malformed text or a pad outside 1..16.
    static PadAssignment parse(const std::string& text);
    // The 0-based pad of a pad number text ("1".."16"), or -1.
    static int padIndexOf(const std::string& number);
};

} // namespace orvik
