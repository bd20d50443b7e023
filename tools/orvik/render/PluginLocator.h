// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// Finds the plug-in binary to render through when none is named.
class PluginLocator {
public:
    // The ORVIK.so built beside this tool (build/<preset>/plugin/), else the
    // installed ~/.vst/ORVIK.so; the first of them that exists, or the
    // build-tree path when neither does.
    static std::string defaultPath();
};

} // namespace orvik
