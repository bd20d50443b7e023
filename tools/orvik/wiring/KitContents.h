// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// What a kit holds, as the plug-in sees it after loading the kit: each pad's
// sample format and name, and every parameter with its display text.
struct KitContents {
    struct Pad {
        bool loaded = false;
        std::string name;
        std::uint32_t rate = 0;
        std::int32_t frames = 0;
        int rootNote = 0;
        std::int32_t loopStart = 0;
        std::int32_t loopEnd = 0;
        std::int32_t loopMode = 0; // 0 none, 1 forward, 2 backward, 3 alternating
    };
    struct Parameter {
        float value = 0.0f;
        std::string display; // the plug-in's display text
        std::string label;
    };

    std::vector<Pad> pads;             // one per pad, pad 1 first
    std::vector<Parameter> parameters; // indexed by parameter
};

} // namespace orvik
