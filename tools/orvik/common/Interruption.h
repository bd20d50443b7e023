// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

namespace orvik {

// SIGINT and SIGTERM during a long command: the handler only notes the
// signal; the work checks for it between blocks and ends by throwing, so
// that every output under way is dropped and the process exits with 128 plus
// the signal's number instead of dying by the signal.
class Interruption {
public:
    // Installs the handlers (by the command that checks for them).
    static void install();
    // Throws ToolError when a signal has come in.
    static void check();
};

} // namespace orvik
