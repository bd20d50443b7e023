// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CTwoFrameButton.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

namespace orvik {

// Draws one of two frames and supplies the press handling its subclasses build on. Their mouse
// methods use pressButtons as the gate and hand its result to followPress, which reports through
// pointerMoved.
CTwoFrameButton::CTwoFrameButton(const CRect& rect, CControlListener* controlListener,
                                 int controlTag, int frameHeight, CBitmap* bitmap,
                                 const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), heightOfOneImage(frameHeight),
      offset(bitmapOffset) {}

void CTwoFrameButton::draw(CDrawContext* context) {
    // Exactly 0.5 still shows the off frame.
    const int frameIndex = getValue() > 0.5f ? 1 : 0;
    if (background != nullptr) {
        background->draw(context, size, CPoint(offset.h, offset.v + frameIndex * heightOfOneImage));
    }
    setDirty(false);
}

int CTwoFrameButton::pressButtons(CDrawContext* context) const {
    if (!mouseEnabled) {
        return 0;
    }
    const int buttons = context->getMouseButtons();
    return (buttons & kLButton) ? buttons : 0;
}

void CTwoFrameButton::followPress(CDrawContext* context, CPoint& where, int buttons) {
    while (buttons & kLButton) {
        doIdleStuff();
        buttons = context->getMouseButtons();
        context->getMouseLocation(where);
        // This also runs on the pass that finds the button up, so an override gets one call
        // without kLButton and can undo what the press did.
        pointerMoved(context, where, buttons);
    }
}

} // namespace orvik
