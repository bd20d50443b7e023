// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

namespace orvik {

// What the instrument core tells the host it runs in, whatever the plug-in format: each
// format's wrapper implements it with its own host calls.
class HostNotifier {
public:
    virtual ~HostNotifier() = default;
    // The parameters' values or texts changed as a whole (a program change): the host
    // re-reads them.
    virtual void updateDisplay() = 0;
};

} // namespace orvik
