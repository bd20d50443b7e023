// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "resources/BitmapResources.h"

#include "resources/EmbeddedBitmaps.h"

namespace orvik {

BitmapResource findBitmapResource(int id) {
    if (id < BITMAP_FIRST_ID || id > BITMAP_LAST_ID) {
        return {nullptr, 0};
    }
    return embeddedBitmaps[id - BITMAP_FIRST_ID];
}

} // namespace orvik
