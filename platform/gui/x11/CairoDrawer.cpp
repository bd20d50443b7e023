// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/x11/CairoDrawer.h"

#include "platform/gui/x11/CairoBitmap.h"
#include "platform/gui/x11/CairoFont.h"

#include <cmath>

namespace orvik {

// Draws rectangles, text and bitmaps onto a cairo surface through one context that lives as long
// as the object. Each drawing call sets its own colour or bitmap source, and the changes that text
// and bitmaps make to clip and operator are undone by save and restore, so calls do not affect one
// another. The font is the exception: selectFont has to run before text is measured or drawn, and
// its choice stays until the next one. Antialiasing is off so shapes cover whole pixels.
CairoDrawer::CairoDrawer(cairo_surface_t* target) : cr(cairo_create(target)) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
}

CairoDrawer::~CairoDrawer() {
    cairo_destroy(cr);
}

void CairoDrawer::setColour(CColor c) {
    cairo_set_source_rgb(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0);
}

void CairoDrawer::fillRect(const CRect& r, CColor c) {
    if (r.isEmpty()) {
        return;
    }
    setColour(c);
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    cairo_fill(cr);
}

void CairoDrawer::frameRect(const CRect& r, CColor c) {
    // Right and bottom are inclusive here: left 2 and right 5 give w = 4, covering columns 2 to 5.
    const int w = r.right - r.left + 1;
    const int h = r.bottom - r.top + 1;
    if (w <= 0 || h <= 0) {
        return;
    }
    setColour(c);
    // The strips overlap at the corners, but a single fill paints their union.
    cairo_rectangle(cr, r.left, r.top, w, 1);
    cairo_rectangle(cr, r.left, r.bottom, w, 1);
    cairo_rectangle(cr, r.left, r.top, 1, h);
    cairo_rectangle(cr, r.right, r.top, 1, h);
    cairo_fill(cr);
}

void CairoDrawer::selectFont(const char* face, int height) {
    if (face == nullptr || height <= 0) {
        return;
    }
    if (fontFace == face && fontHeight == height) {
        return;
    }
    fontFace = face;
    fontHeight = height;
    const std::string family = CairoFont::familyFor(face);
    cairo_select_font_face(cr, family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // The height names the character cell, as on Windows: scale the em so ascent plus descent fit
    // it.
    cairo_set_font_size(cr, height);
    cairo_font_extents_t extents;
    cairo_font_extents(cr, &extents);
    const double cell = extents.ascent + extents.descent;
    // Font extents grow in proportion to the size, so one trial is enough: height 12 with a
    // measured cell of 15 gives 144 / 15 = 9.6.
    const double em = cell > 0 ? height * height / cell : height;
    cairo_set_font_size(cr, em);
    cairo_font_extents(cr, &extents);
    ascent = static_cast<int>(std::lround(extents.ascent));
    // Taking the remainder keeps ascent plus descent equal to height despite rounding.
    descent = height - ascent;
    // Text takes its smoothing from the font options, not from the context's antialias setting for
    // shapes.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

int CairoDrawer::textWidth(const char* text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    // The advance, unlike the ink width, counts trailing spaces.
    return static_cast<int>(std::lround(extents.x_advance));
}

int CairoDrawer::textAscent() {
    return ascent;
}

int CairoDrawer::textDescent() {
    return descent;
}

void CairoDrawer::drawText(const char* text, int x, int baseline, const CRect& clip, CColor c) {
    if (clip.isEmpty()) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, clip.left, clip.top, clip.width(), clip.height());
    cairo_clip(cr);
    setColour(c);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text);
    cairo_restore(cr);
}

void CairoDrawer::drawBitmap(const PlatformBitmap& bitmap, const CRect& dest, const CPoint& src) {
    if (dest.isEmpty()) {
        return;
    }
    const auto& cb = static_cast<const CairoBitmap&>(bitmap);
    // Only the bitmap's own pixels are copied; outside them the target keeps what it has.
    CRect area =
        dest.intersection(CRect(dest.left - src.h, dest.top - src.v, dest.left - src.h + cb.width(),
                                dest.top - src.v + cb.height()));
    if (area.isEmpty()) {
        return;
    }
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    // Places the bitmap so that its pixel src lands on dest's corner: dest.left 100 and src.h 30
    // put the origin at 70.
    cairo_set_source_surface(cr, cb.surface(), dest.left - src.h, dest.top - src.v);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace orvik
