// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/PlatformWindow.h"

#include <memory>

// The editor's window on Windows: a child of the host's HWND. Drawing goes
// into a memory device context that is copied to the window when shown and on
// WM_PAINT. The pointer state comes from GetAsyncKeyState and the cursor
// position; dropped files are accepted and passed on.

namespace orvik {

class PlatformWindowListener;

class Win32Window : public PlatformWindow {
public:
    explicit Win32Window(PlatformWindowListener& owner);
    ~Win32Window() override;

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

    struct State;

private:
    friend class Win32WindowProc;
    std::unique_ptr<State> state;
    PlatformWindowListener& listener;
};

} // namespace orvik
