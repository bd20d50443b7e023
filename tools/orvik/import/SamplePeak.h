// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// The peak of a sound file: its largest sample on any channel, full scale 1.
class SamplePeak {
public:
    // Any file libsndfile reads; throws ToolError for one it cannot.
    static double of(const std::string& path);
};

} // namespace orvik
