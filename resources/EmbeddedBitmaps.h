// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "resources/BitmapResources.h"

namespace orvik {

// The BMP files compiled into the library, indexed by id - BITMAP_FIRST_ID.
// Defined in a source generated at build time from resources/bitmaps/.
extern const BitmapResource embeddedBitmaps[BITMAP_COUNT];

} // namespace orvik
