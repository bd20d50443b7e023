// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/GuiConstants.h"
#include "platform/gui/PlatformWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

// A window that exists only in memory, for tests: it draws into an image,
// takes a scripted mouse (a press followed by the states a drag loop sees,
// one per pass) and can save its pixels as a PNG file.

namespace orvik {

class PlatformWindowListener;

class OffscreenWindow : public PlatformWindow {
public:
    struct MouseState {
        int buttons = 0;
        CPoint where;
    };

    explicit OffscreenWindow(PlatformWindowListener& listener);
    ~OffscreenWindow() override;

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

    // Presses the mouse at where with buttons held (kLButton plus modifiers) and
    // delivers the press. Each event pass inside the press (a drag loop's
    // doIdleStuff) moves to the next state of then; after the last one the
    // buttons come up where the pointer last was.
    void press(const CPoint& where, int buttons = kLButton,
               const std::vector<MouseState>& then = {});
    // Sets the pointer state without delivering anything.
    void setMouse(int buttons, const CPoint& where);
    // Drops something on the window at where.
    void drop(const CPoint& where);

    // The pixel at x, y as 0x00RRGGBB.
    std::uint32_t pixel(int x, int y) const;
    bool savePng(const char* path) const;
    int width() const;
    int height() const;
    // How often, and what, was shown last.
    int flushCount() const { return flushes; }
    CRect lastFlushed() const { return lastFlush; }
    int eventPasses() const { return passes; }

private:
    struct Surface;

    PlatformWindowListener& listener;
    std::unique_ptr<Surface> surface;
    MouseState current;
    std::vector<MouseState> script;
    std::size_t scriptPos = 0;
    int flushes = 0;
    CRect lastFlush;
    int passes = 0;
};

} // namespace orvik
