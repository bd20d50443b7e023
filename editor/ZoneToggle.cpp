// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/ZoneToggle.h"

namespace orvik {

// Turns a press into a group choice by testing it against a copy of ZoneSelector's zones, and
// notifies only when the value changes.
ZoneToggle::ZoneToggle(const CRect& rect, CControlListener* controlListener, int controlTag,
                       int frameCount, int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset)
    : CMovieBitmap(rect, controlListener, controlTag, frameCount, frameHeight, bitmap,
                   bitmapOffset) {
    for (int i = 0; i < ZoneSelector::ZONE_COUNT; ++i) {
        zones[i] = ZoneSelector::ZONES[i];
    }
}

ZoneToggle::~ZoneToggle() = default;

void ZoneToggle::mouse(CDrawContext* context, CPoint& where) {
    const int x = where.h - size.left;
    const int y = where.v - size.top;
    // The lit group is read back from the value, so a value set elsewhere counts too: 0.4 * 5
    // gives group 2.
    selection = static_cast<int>(getValue() * float(ZoneSelector::ZONE_COUNT));
    float v = 0.0f;
    for (int i = 1; i <= ZoneSelector::ZONE_COUNT; ++i) {
        // With nothing lit, x = 21 matches zones 0 and 1 in turn, and the later match leaves group
        // 2.
        if (ZoneSelector::zoneContains(zones[i - 1], x, y)) {
            if (selection == i) {
                selection = 0;
                v = 0.0f;
            } else {
                selection = i;
                v = float(i) * GROUP_STEP;
            }
        }
    }
    if (getValue() != v) {
        setValue(v);
        notify(context);
    }
}

} // namespace orvik
