// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "tools/orvik/wiring/KitContents.h"

#include <cstdio>
#include <string>

namespace orvik {

// "orvik kit show": prints each pad of a kit file and every parameter that
// differs from its default, with the plug-in's display text.
class KitShowCommand {
public:
    // Throws ToolError for an unreadable file or a kit the plug-in rejects.
    static void run(const std::string& kitPath);

    // The report for contents already read.
    static void print(const KitContents& contents, std::FILE* out);
};

} // namespace orvik
