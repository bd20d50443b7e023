// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CSwitchBase.h"

namespace orvik {

// A switch whose position follows the horizontal pointer position while held.
class CHorizontalSwitch : public CSwitchBase {
public:
    CHorizontalSwitch(const CRect& rect, CControlListener* controlListener, int controlTag,
                      int frameCount, int frameHeight, int positions, CBitmap* bitmap,
                      const CPoint& bitmapOffset = CPoint())
        : CSwitchBase(rect, controlListener, controlTag, frameCount, frameHeight, positions, bitmap,
                      bitmapOffset, true) {}
};

} // namespace orvik
