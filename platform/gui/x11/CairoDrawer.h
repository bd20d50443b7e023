// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/PlatformDrawer.h"

#include <cairo.h>

#include <string>

// The drawing primitives on a cairo image surface, pixel exact for
// rectangles and bitmaps (shared by the X11 and off-screen backends).

namespace orvik {

class CairoDrawer : public PlatformDrawer {
public:
    explicit CairoDrawer(cairo_surface_t* target);
    ~CairoDrawer() override;

    CairoDrawer(const CairoDrawer&) = delete;
    CairoDrawer& operator=(const CairoDrawer&) = delete;

    void fillRect(const CRect& r, CColor c) override;
    void frameRect(const CRect& r, CColor c) override;
    void selectFont(const char* face, int height) override;
    int textWidth(const char* text) override;
    int textAscent() override;
    int textDescent() override;
    void drawText(const char* text, int x, int baseline, const CRect& clip, CColor c) override;
    void drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src) override;

private:
    void setColour(CColor c);

    cairo_t* cr;
    std::string fontFace;
    int fontHeight = 0;
    int ascent = 0;
    int descent = 0;
};

} // namespace orvik
