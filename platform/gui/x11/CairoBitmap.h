// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/PlatformBitmap.h"

#include <cairo.h>

// A bitmap's pixels as a cairo image surface (shared by the X11 and
// off-screen backends). Resource ids are looked up in the embedded BMP files.

namespace orvik {

class CairoBitmap : public PlatformBitmap {
public:
    // Takes over the surface's reference.
    explicit CairoBitmap(cairo_surface_t* surface);
    ~CairoBitmap() override;

    CairoBitmap(const CairoBitmap&) = delete;
    CairoBitmap& operator=(const CairoBitmap&) = delete;

    int width() const override;
    int height() const override;
    cairo_surface_t* surface() const { return image; }

private:
    cairo_surface_t* image;
};

} // namespace orvik
