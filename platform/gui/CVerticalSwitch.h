// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CSwitchBase.h"

namespace orvik {

// A switch whose position follows the vertical pointer position while held.
class CVerticalSwitch : public CSwitchBase {
public:
    CVerticalSwitch(const CRect& rect, CControlListener* controlListener, int controlTag,
                    int frameCount, int frameHeight, int positions, CBitmap* bitmap,
                    const CPoint& bitmapOffset = CPoint())
        : CSwitchBase(rect, controlListener, controlTag, frameCount, frameHeight, positions, bitmap,
                      bitmapOffset, false) {}
};

} // namespace orvik
