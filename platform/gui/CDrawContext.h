// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"
#include "platform/gui/GuiConstants.h"

// What a view draws with and asks the mouse through: the current font and
// colours, rectangles, text, bitmaps, and the pointer state of the frame's
// window. It remembers the area it drew on so the frame can show just that.

namespace orvik {

class CFrame;
class PlatformBitmap;
class PlatformDrawer;
class PlatformWindow;

class CDrawContext {
public:
    CDrawContext(CFrame* frame, PlatformDrawer* drawer, PlatformWindow* window);

    // size 0 takes the font's own height.
    void setFont(int fontIndex, int size = 0, int style = 0);
    int getFont() const { return fontIndex; }
    void setFontColor(CColor c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setFillColor(CColor c) { fillColor = c; }
    CColor getFillColor() const { return fillColor; }
    void setFrameColor(CColor c) { frameColor = c; }
    CColor getFrameColor() const { return frameColor; }

    // Fills the rectangle's pixels with the fill colour.
    void fillRect(const CRect& r);
    // One-pixel frame colour outline through columns left and right, rows top and bottom.
    void drawRect(const CRect& r);
    // One line, centred vertically; opaque fills the rectangle with the fill colour first.
    // Left-aligned text starts one pixel in, right-aligned text ends one pixel in.
    void drawString(const char* text, const CRect& r, bool opaque = false,
                    CHoriTxtAlign align = kCenterText);
    int getStringWidth(const char* text);
    void drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src);

    // kLButton, kMButton, kRButton, kShift, kControl, kAlt bits.
    int getMouseButtons();
    // The pointer relative to the frame.
    void getMouseLocation(CPoint& where);

    CFrame* getFrame() const { return frame; }
    // The area drawn since the last takeDrawnArea, which empties it.
    CRect takeDrawnArea();

private:
    void applyFont();
    void touched(const CRect& r);

    CFrame* frame;
    PlatformDrawer* drawer;
    PlatformWindow* window;
    int fontIndex = kNormalFontVerySmall;
    int fontSize = 0;
    bool fontApplied = false;
    CColor fontColor = kWhiteCColor;
    CColor fillColor = kBlackCColor;
    CColor frameColor = kWhiteCColor;
    CRect drawn;
};

} // namespace orvik
