// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/wiring/KitBuilder.h"
#include "tools/orvik/wiring/KitInspector.h"
#include "tools/orvik/wiring/PluginInstance.h"

#include <memory>
#include <string>

namespace orvik {

// Where the tool meets the plug-in's own code and the host library. Each
// factory throws ToolError when its side cannot be made.
class Wiring {
public:
    // Loads a VST 2 plug-in binary and opens it as a sequencer would (entry
    // point, effOpen); never opens its editor.
    static std::unique_ptr<PluginInstance> openPlugin(const std::string& path);
    // An empty kit with default parameters, for building a kit file.
    static std::unique_ptr<KitBuilder> makeKitBuilder();
    // A reader of kit images.
    static std::unique_ptr<KitInspector> makeKitInspector();
};

} // namespace orvik
