// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CPoint.h"

// What a backend window reports to its frame while it handles its events.

namespace orvik {

class PlatformWindowListener {
public:
    virtual ~PlatformWindowListener() = default;
    // A mouse button went down at where (window pixels).
    virtual void onMouseDown(const CPoint& where) = 0;
    // Something was dropped on the window at where.
    virtual void onDrop(const CPoint& where) = 0;
    // The window is about to show its back buffer; pending drawing should happen now.
    virtual void onPaint() = 0;
};

} // namespace orvik
