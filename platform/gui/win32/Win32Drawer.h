// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/PlatformDrawer.h"

#include <windows.h>

#include <string>

// The drawing primitives with GDI on a memory device context (the window's
// back buffer).

namespace orvik {

class Win32Drawer : public PlatformDrawer {
public:
    explicit Win32Drawer(HDC target);
    ~Win32Drawer() override;

    Win32Drawer(const Win32Drawer&) = delete;
    Win32Drawer& operator=(const Win32Drawer&) = delete;

    void fillRect(const CRect& r, CColor c) override;
    void frameRect(const CRect& r, CColor c) override;
    void selectFont(const char* face, int height) override;
    int textWidth(const char* text) override;
    int textAscent() override;
    int textDescent() override;
    void drawText(const char* text, int x, int baseline, const CRect& clip, CColor c) override;
    void drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src) override;

private:
    HDC dc;
    HDC sourceDc;
    HFONT font = nullptr;
    HGDIOBJ originalFont = nullptr;
    std::string fontFace;
    int fontHeight = 0;
    int ascent = 0;
    int descent = 0;
};

} // namespace orvik
