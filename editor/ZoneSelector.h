// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParamConstants.h"
#include "platform/gui/CMovieBitmap.h"

// A row of five zones of which one is selected: a press in zone i sets the
// value i * 0.25 (frames 0-4). Neighbouring zones share their border column;
// a press on it selects the right-hand zone.

namespace orvik {

class ZoneSelector : public CMovieBitmap {
public:
    static constexpr int ZONE_COUNT = 5;
    // Zones relative to the control's top-left corner; a point is inside when
    // left <= x <= right and top <= y <= bottom.
    static constexpr CRect ZONES[ZONE_COUNT] = {
        {0, 0, 21, 21}, {21, 0, 43, 21}, {43, 0, 64, 21}, {64, 0, 86, 21}, {86, 0, 107, 21},
    };
    static constexpr float ZONE_STEP = 1.0f / MONO_OUTPUT_COUNT; // 0.25: one output per zone

    static bool zoneContains(const CRect& zone, int x, int y) {
        return zone.left <= x && x <= zone.right && zone.top <= y && y <= zone.bottom;
    }

    ZoneSelector(const CRect& rect, CControlListener* controlListener, int controlTag,
                 int frameCount, int frameHeight, CBitmap* bitmap,
                 const CPoint& bitmapOffset = CPoint());
    ~ZoneSelector() override;

    void mouse(CDrawContext* context, CPoint& where) override;

    int getSelection() const { return selection; }

private:
    CRect zones[ZONE_COUNT];
    int selection = 0;
};

} // namespace orvik
