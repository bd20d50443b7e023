// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/win32/Win32Drawer.h"

#include "platform/gui/win32/Win32Bitmap.h"

#include <cstring>

namespace orvik {

namespace {

// Draws with GDI into a device context that the caller owns and that must outlive the drawer. The
// selected font is state kept between calls: selectFont sets it and caches its metrics, and the
// text methods rely on it. Bitmaps pass through a second context, which belongs to the drawer.
COLORREF colourRef(CColor c) {
    return RGB(c.red, c.green, c.blue);
}

// right and bottom are exclusive: left 3 and right 4 fill one column. The changed background
// colour doesn't show behind text, which is drawn in transparent mode.
void fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    const RECT r{left, top, right, bottom};
    SetBkColor(dc, colour);
    // An opaque empty text run is the cheapest solid fill, with no brush to create.
    ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

} // namespace

Win32Drawer::Win32Drawer(HDC target) : dc(target), sourceDc(CreateCompatibleDC(target)) {
    SetBkMode(dc, TRANSPARENT);
}

// The original font goes back first, since a font must not be deleted while a context has it
// selected.
Win32Drawer::~Win32Drawer() {
    if (originalFont != nullptr) {
        SelectObject(dc, originalFont);
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
    DeleteDC(sourceDc);
}

void Win32Drawer::fillRect(const CRect& r, CColor c) {
    if (!r.isEmpty()) {
        fill(dc, r.left, r.top, r.right, r.bottom, colourRef(c));
    }
}

void Win32Drawer::frameRect(const CRect& r, CColor c) {
    // Equal edges pass this test and still draw a line, because the outline includes both edges.
    if (r.right < r.left || r.bottom < r.top) {
        return;
    }
    const COLORREF colour = colourRef(c);
    // The + 1 turns inclusive edges into fill's exclusive ones. A rectangle 2, 3, 5, 7 outlines
    // columns 2 to 5 and rows 3 to 7.
    fill(dc, r.left, r.top, r.right + 1, r.top + 1, colour);
    fill(dc, r.left, r.bottom, r.right + 1, r.bottom + 1, colour);
    fill(dc, r.left, r.top, r.left + 1, r.bottom + 1, colour);
    fill(dc, r.right, r.top, r.right + 1, r.bottom + 1, colour);
}

void Win32Drawer::selectFont(const char* face, int height) {
    if (face == nullptr || height <= 0 || (fontFace == face && fontHeight == height)) {
        return;
    }
    // A positive height asks for the character cell (ascent + descent) in pixels.
    HFONT next = CreateFontA(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_SWISS, face);
    // On failure the earlier font, its name and its metrics all stay in force.
    if (next == nullptr) {
        return;
    }
    HGDIOBJ previous = SelectObject(dc, next);
    // Only the first selection returns the context's own font; later ones return fonts made here.
    if (originalFont == nullptr) {
        originalFont = previous;
    }
    if (font != nullptr) {
        DeleteObject(font);
    }
    font = next;
    fontFace = face;
    fontHeight = height;
    TEXTMETRICA metrics{};
    GetTextMetricsA(dc, &metrics);
    ascent = metrics.tmAscent;
    descent = metrics.tmDescent;
}

int Win32Drawer::textWidth(const char* text) {
    SIZE extent{};
    GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &extent);
    return extent.cx;
}

int Win32Drawer::textAscent() {
    return ascent;
}

int Win32Drawer::textDescent() {
    return descent;
}

void Win32Drawer::drawText(const char* text, int x, int baseline, const CRect& clip, CColor c) {
    const RECT r{clip.left, clip.top, clip.right, clip.bottom};
    SetTextColor(dc, colourRef(c));
    SetBkMode(dc, TRANSPARENT);
    // Baseline alignment makes y the baseline instead of the top of the cell; the earlier setting
    // is restored afterwards.
    const UINT previous = SetTextAlign(dc, TA_BASELINE | TA_LEFT);
    ExtTextOutA(dc, x, baseline, ETO_CLIPPED, &r, text, UINT(std::strlen(text)), nullptr);
    SetTextAlign(dc, previous);
}

void Win32Drawer::drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src) {
    // The cast relies on the binary linking one backend, so that bitmaps come from this backend's
    // factories.
    const auto& wb = static_cast<const Win32Bitmap&>(bitmap);
    HGDIOBJ previous = SelectObject(sourceDc, wb.handle());
    BitBlt(dc, dest.left, dest.top, dest.width(), dest.height(), sourceDc, src.h, src.v, SRCCOPY);
    // Deselecting matters: GDI allows a bitmap in only one context at a time, and it cannot be
    // deleted while selected.
    SelectObject(sourceDc, previous);
}

} // namespace orvik
