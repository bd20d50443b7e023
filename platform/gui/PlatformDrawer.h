// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"

// The drawing primitives a backend offers on a window's pixels. CDrawContext
// keeps the current colours and font and builds its operations on these.
// Everything is clipped to the drawing target.

namespace orvik {

class PlatformBitmap;

class PlatformDrawer {
public:
    virtual ~PlatformDrawer() = default;

    // Fills the pixels the rectangle covers.
    virtual void fillRect(const CRect& r, CColor c) = 0;
    // A one-pixel outline through columns left and right and rows top and bottom, both included.
    virtual void frameRect(const CRect& r, CColor c) = 0;

    // height: the character cell (ascent + descent) in pixels.
    virtual void selectFont(const char* face, int height) = 0;
    virtual int textWidth(const char* text) = 0;
    virtual int textAscent() = 0;
    virtual int textDescent() = 0;
    // One line of text with its baseline at y, starting at x, clipped to clip.
    virtual void drawText(const char* text, int x, int baseline, const CRect& clip, CColor c) = 0;

    // Opaque copy of the bitmap's area at src, of dest's size, into dest.
    virtual void drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src) = 0;
};

} // namespace orvik
