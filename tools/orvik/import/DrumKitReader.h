// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/import/DrumKit.h"

#include <string>

namespace orvik {

// Reads a Hydrogen drum kit (a drumkit.xml, or the folder holding one) or a
// plain folder of samples (each audio file one instrument, in name order).
class DrumKitReader {
public:
    // Throws ToolError naming what is wrong with the kit.
    static DrumKit read(const std::string& path);

    // The layer that plays at a velocity (0..1): the one whose range holds it
    // (a velocity on a border takes the softer layer), else the nearest;
    // null when there are no layers.
    static const DrumKit::Layer* layerFor(const DrumKit::Instrument& instrument, double velocity);

private:
    static DrumKit readHydrogen(const std::string& xmlPath);
    static DrumKit readFolder(const std::string& folder);
};

} // namespace orvik
