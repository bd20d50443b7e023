// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The answers a host gets from the built plug-in binary, as a table of named
// checks shared by the Linux host tests (one GoogleTest case per check) and
// the Windows test program (run under wine on both DLL widths).

#include "host/PluginHost.h"

#include <string>
#include <vector>

namespace orvik::checks {

// A check receives a host with the plug-in binary loaded but not yet
// instantiated and answers the list of what went wrong (empty: passed).
using CheckFunction = std::vector<std::string> (*)(PluginHost& host);

struct PluginCheck {
    const char* name;
    CheckFunction run;
};

const std::vector<PluginCheck>& pluginChecks();

} // namespace orvik::checks
