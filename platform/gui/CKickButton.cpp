// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CKickButton.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

namespace orvik {

CKickButton::CKickButton(const CRect& rect, CControlListener* controlListener, int controlTag,
                         int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), heightOfOneImage(frameHeight),
      offset(bitmapOffset) {}

void CKickButton::draw(CDrawContext* context) {
    const int frameIndex = getValue() > 0.5f ? 1 : 0;
    if (background != nullptr)
        background->draw(context, size, CPoint(offset.h, offset.v + frameIndex * heightOfOneImage));
    setDirty(false);
}

void CKickButton::mouse(CDrawContext* context, CPoint& where) {
    if (!mouseEnabled)
        return;
    int buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return;
    beginEdit();
    setValue(vmax);
    notify(context);
    while (buttons & kLButton) {
        doIdleStuff();
        buttons = context->getMouseButtons();
        context->getMouseLocation(where);
        const float target = (buttons & kLButton) && size.pointInside(where) ? vmax : vmin;
        if (getValue() != target) {
            setValue(target);
            notify(context);
        }
    }
    endEdit();
}

} // namespace orvik
