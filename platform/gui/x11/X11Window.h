// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/PlatformWindow.h"

#include <memory>

// The editor's window on Linux: a child of the host's X11 window on a display
// connection of its own, drawn with cairo into a back buffer that is copied
// to the window. Its events are handled when the editor idles and inside drag
// loops; there a pass handles at most one pointer event, so a loop sees every
// step of a quick gesture. The pointer state answers from the events still
// being handled, else from the server. Drops (XDND) are accepted.

namespace orvik {

class PlatformWindowListener;

class X11Window : public PlatformWindow {
public:
    explicit X11Window(PlatformWindowListener& listener);
    ~X11Window() override;

    bool open(void* parent, int width, int height) override;
    void close() override;
    bool isOpen() const override;
    void* nativeHandle() const override;
    PlatformDrawer* drawer() override;
    void flush(const CRect& area) override;
    void processEvents() override;
    void waitForEvents(int ms) override;
    int mouseButtons() override;
    CPoint mouseLocation() override;

private:
    struct State;
    std::unique_ptr<State> state;
    PlatformWindowListener& listener;
};

} // namespace orvik
