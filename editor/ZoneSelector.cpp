// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/ZoneSelector.h"

namespace orvik {

ZoneSelector::ZoneSelector(const CRect& rect, CControlListener* controlListener, int controlTag,
                           int frameCount, int frameHeight, CBitmap* bitmap,
                           const CPoint& bitmapOffset)
    : CMovieBitmap(rect, controlListener, controlTag, frameCount, frameHeight, bitmap,
                   bitmapOffset) {
    for (int i = 0; i < ZONE_COUNT; ++i) {
        zones[i] = ZONES[i];
    }
}

ZoneSelector::~ZoneSelector() = default;

void ZoneSelector::mouse(CDrawContext* context, CPoint& where) {
    const int x = where.h - size.left;
    const int y = where.v - size.top;
    // The last zone containing the point wins, so a shared border belongs to the right-hand zone.
    for (int i = 0; i < ZONE_COUNT; ++i) {
        if (zoneContains(zones[i], x, y)) {
            selection = i;
        }
    }
    const float v = float(selection) * ZONE_STEP;
    if (getValue() != v) {
        setValue(v);
        notify(context);
    }
}

} // namespace orvik
