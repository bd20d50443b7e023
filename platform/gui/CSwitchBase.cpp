// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CSwitchBase.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <cmath>

namespace orvik {

// Turns the pointer position along one axis into one of maxPositions evenly spaced values, and the
// value into a film-strip frame. A press stays inside mouse until the left button comes up, with
// doIdleStuff called on each pass.
CSwitchBase::CSwitchBase(const CRect& rect, CControlListener* controlListener, int controlTag,
                         int frameCount, int frameHeight, int positions, CBitmap* bitmap,
                         const CPoint& bitmapOffset, bool isHorizontal)
    : CControl(rect, controlListener, controlTag, bitmap), subPixmaps(frameCount),
      heightOfOneImage(frameHeight), maxPositions(positions), offset(bitmapOffset),
      horizontal(isHorizontal) {}

int CSwitchBase::frameForValue() const {
    if (subPixmaps <= 1) {
        return 0;
    }
    // In the default rounding mode halves go to the even frame: value 0.5 gives frame 0 of 2 (from
    // 0.5) but frame 2 of 4 (from 1.5).
    int frameIndex = static_cast<int>(std::nearbyint(getValue() * float(subPixmaps - 1)));
    if (frameIndex < 0) {
        frameIndex = 0;
    }
    if (frameIndex > subPixmaps - 1) {
        frameIndex = subPixmaps - 1;
    }
    return frameIndex;
}

void CSwitchBase::draw(CDrawContext* context) {
    if (background != nullptr) {
        background->draw(context, size,
                         CPoint(offset.h, offset.v + frameForValue() * heightOfOneImage));
    }
    setDirty(false);
}

void CSwitchBase::mouse(CDrawContext* context, CPoint& where) {
    if (!mouseEnabled) {
        return;
    }
    int buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) {
        return;
    }
    beginEdit();
    // The match is exact, so Ctrl with a further button or modifier starts a normal drag.
    if (buttons == (kLButton | kControl)) {
        setValue(defaultValue);
        if (isDirty()) {
            notify(context);
        }
        endEdit();
        return;
    }
    const int length = horizontal ? size.width() : size.height();
    // A switch with no length would otherwise divide by zero below.
    const int extent = length > 0 ? length : 1;
    while (buttons & kLButton) {
        int position = 0;
        if (maxPositions > 1) {
            const int along = horizontal ? where.h - size.left : where.v - size.top;
            // On a 90 pixel switch with 3 positions, 50 pixels along gives 150 / 90, so position
            // 1, which is halfway from vmin to vmax. The pointer may leave the switch while held:
            // 95 pixels gives 3 and is limited to 2.
            position = along * maxPositions / extent;
            if (position < 0) {
                position = 0;
            }
            if (position > maxPositions - 1) {
                position = maxPositions - 1;
            }
        }
        const float v = maxPositions > 1
                            ? vmin + (vmax - vmin) * float(position) / float(maxPositions - 1)
                            : vmin;
        // The listener is called only when the position changes the value, not on every pass.
        if (getValue() != v) {
            setValue(v);
            notify(context);
        }
        doIdleStuff();
        // Once the button is up the loop ends, so the pointer position read with the release does
        // not change the value.
        buttons = context->getMouseButtons();
        context->getMouseLocation(where);
    }
    endEdit();
}

} // namespace orvik
