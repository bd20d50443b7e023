// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/wiring/Wiring.h"

#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/wiring/EngineKit.h"
#include "tools/orvik/wiring/HostedPlugin.h"

namespace orvik {

std::unique_ptr<PluginInstance> Wiring::openPlugin(const std::string& path) {
    // make_unique never returns null, so a failed load can reach the caller only as an exception.
    return std::make_unique<HostedPlugin>(path);
}

std::unique_ptr<KitBuilder> Wiring::makeKitBuilder() {
    return std::make_unique<EngineKit>();
}

std::unique_ptr<KitInspector> Wiring::makeKitInspector() {
    // The same class backs makeKitBuilder, but each call constructs a separate object.
    return std::make_unique<EngineKit>();
}

} // namespace orvik
