// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/PlatformBitmap.h"

#include <windows.h>

// A bitmap's pixels as a GDI bitmap: loaded from the module's own BITMAP
// resources by id, or made from pixels.

namespace orvik {

class Win32Bitmap : public PlatformBitmap {
public:
    // Takes over the handle.
    explicit Win32Bitmap(HBITMAP handle);
    ~Win32Bitmap() override;

    Win32Bitmap(const Win32Bitmap&) = delete;
    Win32Bitmap& operator=(const Win32Bitmap&) = delete;

    int width() const override { return w; }
    int height() const override { return h; }
    HBITMAP handle() const { return bitmap; }

    // The module (DLL or program) this code is linked into, whose resources hold the bitmaps.
    static HINSTANCE ownModule();

private:
    HBITMAP bitmap;
    int w = 0;
    int h = 0;
};

} // namespace orvik
