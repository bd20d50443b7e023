// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/wiring/KitContents.h"

#include <cstdint>
#include <vector>

namespace orvik {

// Reads a kit image with the plug-in's own code and reports what it holds.
class KitInspector {
public:
    virtual ~KitInspector() = default;

    // Applies the image; 0 when accepted (contents then filled), otherwise the
    // plug-in's rejection code.
    virtual int read(const std::vector<std::uint8_t>& image, KitContents& contents) = 0;
};

} // namespace orvik
