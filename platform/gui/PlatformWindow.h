// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"

#include <memory>

// A backend's window: a child of the host's window with a back buffer that the
// drawer paints into and flush shows. Every call happens on the window thread.

namespace orvik {

class PlatformDrawer;
class PlatformWindowListener;

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;

    // parent: the host's window (HWND, or an X11 Window id cast to a pointer).
    virtual bool open(void* parent, int width, int height) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    // The backend's own window handle, null when closed.
    virtual void* nativeHandle() const = 0;

    // Draws into the back buffer; valid while open.
    virtual PlatformDrawer* drawer() = 0;
    // Shows the back buffer's pixels of area on the screen.
    virtual void flush(const CRect& area) = 0;

    // Handles the window's pending events; presses and drops reach the listener.
    virtual void processEvents() = 0;
    // Waits up to ms milliseconds, returning early when an event arrives.
    virtual void waitForEvents(int ms) = 0;

    // Mouse buttons and modifier keys as kLButton ... kAlt bits.
    virtual int mouseButtons() = 0;
    // Pointer position relative to the window.
    virtual CPoint mouseLocation() = 0;
};

// Defined once by each backend library.
std::unique_ptr<PlatformWindow> createPlatformWindow(PlatformWindowListener& listener);

} // namespace orvik
