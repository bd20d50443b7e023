// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "editor/ZoneSelector.h"
#include "platform/gui/CMovieBitmap.h"

// A row of five zones lighting at most one: a press on zone i - 1 lights
// group i (value i * 0.2, frame i), a press on the lit group switches it off
// (value 0, frame 0). The zones are those of ZoneSelector, borders shared.

namespace orvik {

class ZoneToggle : public CMovieBitmap {
public:
    static constexpr float GROUP_STEP = 1.0f / CHOKE_GROUP_COUNT; // 0.2: one group per zone

    ZoneToggle(const CRect& rect, CControlListener* controlListener, int controlTag, int frameCount,
               int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset = CPoint());
    ~ZoneToggle() override;

    void mouse(CDrawContext* context, CPoint& where) override;

    int getSelection() const { return selection; }

private:
    CRect zones[ZoneSelector::ZONE_COUNT];
    int selection = 0;
};

} // namespace orvik
