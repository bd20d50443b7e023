// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"

// A switch of maxPositions positions drawn from a vertical film strip. While
// the mouse button is held the pointer position along the switch's axis
// picks the position (value position / (maxPositions - 1)); Ctrl+click sets
// the default value. Each press is bracketed by beginEdit/endEdit. The
// vertical and horizontal switches differ only in that axis.

namespace orvik {

class CSwitchBase : public CControl {
public:
    CSwitchBase(const CRect& rect, CControlListener* controlListener, int controlTag,
                int frameCount, int frameHeight, int positions, CBitmap* bitmap,
                const CPoint& bitmapOffset, bool horizontal);

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;

    // The film-strip frame of the current value: value * (subPixmaps - 1), rounded to nearest even.
    int frameForValue() const;

protected:
    int subPixmaps;
    int heightOfOneImage;
    int maxPositions;
    CPoint offset;
    bool horizontal;
};

} // namespace orvik
