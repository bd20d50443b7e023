// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"

// A switch of maxPositions positions drawn from a vertical film strip. While
// the mouse button is held the horizontal pointer position picks the position
// (value position / (maxPositions - 1)); Ctrl+click sets the default value.
// Each press is bracketed by beginEdit/endEdit.

namespace orvik {

class CHorizontalSwitch : public CControl {
public:
    CHorizontalSwitch(const CRect& rect, CControlListener* controlListener, int controlTag,
                      int frameCount, int frameHeight, int positions, CBitmap* bitmap,
                      const CPoint& bitmapOffset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;

    // The film-strip frame of the current value: value * (subPixmaps - 1), rounded to nearest even.
    int frameForValue() const;

protected:
    int subPixmaps;
    int heightOfOneImage;
    int maxPositions;
    CPoint offset;
};

} // namespace orvik
