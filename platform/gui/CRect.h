// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CPoint.h"

// A rectangle in pixels. It covers the columns left .. right - 1 and the rows
// top .. bottom - 1, so its width is right - left.

namespace orvik {

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    constexpr CRect& offset(int dh, int dv) {
        left += dh;
        right += dh;
        top += dv;
        bottom += dv;
        return *this;
    }
    constexpr bool pointInside(const CPoint& p) const {
        return p.h >= left && p.h < right && p.v >= top && p.v < bottom;
    }
    constexpr bool rectOverlap(const CRect& r) const {
        return left < r.right && r.left < right && top < r.bottom && r.top < bottom;
    }
    // The common area, empty when the two do not overlap.
    CRect intersection(const CRect& r) const;
    // The smallest rectangle covering both; an empty side is ignored.
    CRect unite(const CRect& r) const;

    friend constexpr bool operator==(const CRect&, const CRect&) = default;
};

} // namespace orvik
