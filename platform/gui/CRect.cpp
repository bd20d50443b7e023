// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CRect.h"

#include <algorithm>

namespace orvik {

// Computes overlaps and bounding areas, with empty rectangles handled apart.
CRect CRect::intersection(const CRect& r) const {
    CRect out(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
              std::min(bottom, r.bottom));
    // (0, 0, 10, 10) and (20, 0, 30, 10) would give left 20, right 10; such results become the
    // all-zero rectangle.
    if (out.isEmpty()) {
        return CRect();
    }
    return out;
}

CRect CRect::unite(const CRect& r) const {
    // Otherwise an empty rectangle at 0,0 would stretch the result to the origin.
    if (r.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return r;
    }
    return CRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right),
                 std::max(bottom, r.bottom));
}

} // namespace orvik
