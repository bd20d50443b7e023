// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CMovieButton.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

namespace orvik {

CMovieButton::CMovieButton(const CRect& rect, CControlListener* controlListener, int controlTag,
                           int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), heightOfOneImage(frameHeight),
      offset(bitmapOffset) {}

void CMovieButton::draw(CDrawContext* context) {
    const int frameIndex = getValue() > 0.5f ? 1 : 0;
    if (background != nullptr)
        background->draw(context, size, CPoint(offset.h, offset.v + frameIndex * heightOfOneImage));
    setDirty(false);
}

void CMovieButton::mouse(CDrawContext* context, CPoint& where) {
    if (!mouseEnabled)
        return;
    int buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return;
    beginEdit();
    setValue(getValue() > 0.5f ? vmin : vmax);
    if (isDirty())
        notify(context);
    // The press lasts until the button comes up.
    while (buttons & kLButton) {
        doIdleStuff();
        buttons = context->getMouseButtons();
        context->getMouseLocation(where);
    }
    endEdit();
}

} // namespace orvik
