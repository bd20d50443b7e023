// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CDrawContext.h"

#include "platform/gui/PlatformDrawer.h"
#include "platform/gui/PlatformWindow.h"

namespace orvik {

// Holds drawing state between the views and the backend drawer, and records where they drew.
// Colours and font are kept here; the font reaches the drawer only when text is measured or drawn.
// The drawing calls extend one common area, which takeDrawnArea hands over and resets. Without a
// drawer, drawing does nothing, and without a window no buttons are reported.
CDrawContext::CDrawContext(CFrame* ownerFrame, PlatformDrawer* backendDrawer,
                           PlatformWindow* backendWindow)
    : frame(ownerFrame), drawer(backendDrawer), window(backendWindow) {}

void CDrawContext::setFont(int index, int size, int /*style*/) {
    if (index < 0 || index >= FONT_COUNT) {
        index = kSystemFont;
    }
    fontIndex = index;
    fontSize = size;
    // Marks the choice as pending; applyFont selects it at the next text call, so repeated text in
    // one font costs a single selection.
    fontApplied = false;
}

void CDrawContext::applyFont() {
    if (fontApplied || drawer == nullptr) {
        return;
    }
    const int height = fontSize > 0 ? fontSize : FONT_HEIGHTS[fontIndex];
    drawer->selectFont(fontIndex == kSymbolFont ? FONT_FACE_SYMBOL : FONT_FACE, height);
    fontApplied = true;
}

void CDrawContext::touched(const CRect& r) {
    drawn = drawn.unite(r);
}

CRect CDrawContext::takeDrawnArea() {
    const CRect out = drawn;
    drawn = CRect();
    return out;
}

void CDrawContext::fillRect(const CRect& r) {
    if (drawer == nullptr || r.isEmpty()) {
        return;
    }
    drawer->fillRect(r, fillColor);
    touched(r);
}

void CDrawContext::drawRect(const CRect& r) {
    // Equal edges pass, since the outline includes the right column and bottom row: left 10 and
    // right 10 still make a line one pixel wide. The touched area is one larger for the same
    // reason.
    if (drawer == nullptr || r.right < r.left || r.bottom < r.top) {
        return;
    }
    drawer->frameRect(r, frameColor);
    touched(CRect(r.left, r.top, r.right + 1, r.bottom + 1));
}

int CDrawContext::getStringWidth(const char* text) {
    if (drawer == nullptr || text == nullptr) {
        return 0;
    }
    applyFont();
    return drawer->textWidth(text);
}

void CDrawContext::drawString(const char* text, const CRect& r, bool opaque, CHoriTxtAlign align) {
    if (drawer == nullptr || text == nullptr) {
        return;
    }
    // Filled before the empty-text test, so an empty string still clears what the rectangle
    // showed.
    if (opaque) {
        fillRect(r);
    }
    if (text[0] == '\0' || r.isEmpty()) {
        return;
    }
    applyFont();
    const int width = drawer->textWidth(text);
    int x = r.left + TEXT_INSET;
    if (align == kCenterText) {
        x = r.left + (r.width() - width) / 2;
    } else if (align == kRightText) {
        x = r.right - TEXT_INSET - width;
    }
    const int ascent = drawer->textAscent();
    const int cell = ascent + drawer->textDescent();
    // Centres the text cell, then steps down by the ascent: height 20, ascent 9 and descent 3 give
    // top + 4 + 9, so top + 13.
    const int baseline = r.top + (r.height() - cell) / 2 + ascent;
    drawer->drawText(text, x, baseline, r, fontColor);
    touched(r);
}

void CDrawContext::drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src) {
    if (drawer == nullptr || dest.isEmpty()) {
        return;
    }
    drawer->drawBitmap(bitmap, dest, src);
    touched(dest);
}

int CDrawContext::getMouseButtons() {
    return window != nullptr ? window->mouseButtons() : 0;
}

void CDrawContext::getMouseLocation(CPoint& where) {
    // Without a window the caller's point is left as it was.
    if (window != nullptr) {
        where = window->mouseLocation();
    }
}

} // namespace orvik
