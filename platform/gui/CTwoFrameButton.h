// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"

// What the two-frame buttons share: a vertical film strip of an off frame and
// an on frame (frame 1 shows while the value rounds to 1), and the wait for
// the mouse button to come up. The subclasses decide what a press does.

namespace orvik {

class CTwoFrameButton : public CControl {
public:
    CTwoFrameButton(const CRect& rect, CControlListener* controlListener, int controlTag,
                    int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset);

    void draw(CDrawContext* context) override;

protected:
    // The mouse buttons when the press may start, or 0 when it may not
    // (mouse disabled, or no left button).
    int pressButtons(CDrawContext* context) const;
    // Polls until the left button comes up, telling pointerMoved each new state.
    void followPress(CDrawContext* context, CPoint& where, int buttons);
    virtual void pointerMoved(CDrawContext*, const CPoint&, int) {}

    int heightOfOneImage;
    CPoint offset;
};

} // namespace orvik
