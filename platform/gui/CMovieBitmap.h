// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"

// A picture from a vertical film strip showing frame floor(value * (n - 1) + 0.5).
// It takes no mouse action of its own.

namespace orvik {

class CMovieBitmap : public CControl {
public:
    CMovieBitmap(const CRect& rect, CControlListener* controlListener, int controlTag,
                 int frameCount, int frameHeight, CBitmap* bitmap,
                 const CPoint& bitmapOffset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;

    int getNumSubPixmaps() const { return subPixmaps; }
    int frameForValue() const;

protected:
    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
};

} // namespace orvik
