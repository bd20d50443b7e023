// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Stand-in for the embedded panel bitmaps in a tree that does not have them yet: no id is found.
#include "resources/BitmapResources.h"

namespace orvik {

BitmapResource findBitmapResource(int) {
    return {nullptr, 0};
}

} // namespace orvik
