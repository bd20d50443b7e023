// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdio>

namespace orvik {

// "orvik params": every parameter name --set takes, with the range the plug-in
// shows, its default and the forms a value may be written in.
class ParamsCommand {
public:
    static void run();
    static void print(std::FILE* out);
};

} // namespace orvik
