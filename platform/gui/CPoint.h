// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// A point in pixels: h to the right, v downwards, relative to the frame's top-left corner.

namespace orvik {

struct CPoint {
    int h = 0;
    int v = 0;

    constexpr CPoint() = default;
    constexpr CPoint(int x, int y) : h(x), v(y) {}

    constexpr CPoint& offset(int dh, int dv) {
        h += dh;
        v += dv;
        return *this;
    }
    friend constexpr bool operator==(const CPoint&, const CPoint&) = default;
};

} // namespace orvik
