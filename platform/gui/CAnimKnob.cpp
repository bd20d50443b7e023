// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CAnimKnob.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <cmath>

namespace orvik {

CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* controlListener, int controlTag,
                     int frameCount, int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), subPixmaps(frameCount),
      heightOfOneImage(frameHeight), offset(bitmapOffset) {}

int CAnimKnob::frameForValue() const {
    if (subPixmaps <= 1)
        return 0;
    const float v = getValue();
    int frameIndex = static_cast<int>(std::floor(v * static_cast<float>(subPixmaps - 1)));
    if (frameIndex < 0)
        frameIndex = 0;
    if (frameIndex > subPixmaps - 1)
        frameIndex = subPixmaps - 1;
    return frameIndex;
}

void CAnimKnob::draw(CDrawContext* context) {
    if (background != nullptr)
        background->draw(context, size,
                         CPoint(offset.h, offset.v + frameForValue() * heightOfOneImage));
    setDirty(false);
}

void CAnimKnob::mouse(CDrawContext* context, CPoint& where) {
    if (!mouseEnabled)
        return;
    int buttons = context->getMouseButtons();
    if (!(buttons & kLButton))
        return;
    if (buttons == (kLButton | kControl)) {
        setValue(defaultValue);
        if (isDirty())
            notify(context);
        return;
    }
    beginEdit();
    const float range = vmax - vmin;
    float base = getValue();
    const int y0 = where.v;
    float step = range / float(buttons & kShift ? KNOB_DRAG_RANGE_FINE : KNOB_DRAG_RANGE);
    int last = buttons;
    do {
        buttons = context->getMouseButtons();
        const float dy = float(y0 - where.v);
        if (buttons != last) {
            last = buttons;
            const float next =
                range / float(buttons & kShift ? KNOB_DRAG_RANGE_FINE : KNOB_DRAG_RANGE);
            base += (step - next) * dy;
            step = next;
        }
        float v = base + dy * step;
        if (v > vmax)
            v = vmax;
        if (v < vmin)
            v = vmin;
        setValue(v);
        if (isDirty())
            notify(context);
        context->getMouseLocation(where);
        doIdleStuff();
    } while (buttons & kLButton);
    endEdit();
}

} // namespace orvik
