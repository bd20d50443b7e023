// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>

namespace orvik {

// Bitmap resource ids of the editor panel.
constexpr int BITMAP_FIRST_ID = 101;
constexpr int BITMAP_LAST_ID = 117;
constexpr int BITMAP_COUNT = BITMAP_LAST_ID - BITMAP_FIRST_ID + 1;

struct BitmapResource {
    const unsigned char* data; // the whole .bmp file
    std::size_t size;
};

// The embedded BMP file of a bitmap resource id, or {nullptr, 0} for an
// unknown id. (Windows builds also carry the bitmaps as BITMAP resources.)
BitmapResource findBitmapResource(int id);

} // namespace orvik
