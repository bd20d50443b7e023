// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CAnimKnob.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <cmath>

namespace orvik {

// Shows a control's value as one frame of a film strip and changes it by mouse. mouse asks
// pressButtons whether a drag may start, then brackets followDrag with beginEdit and endEdit;
// followDrag takes its values from a VerticalDrag. draw moves the bitmap offset down to the chosen
// frame and clears the dirty state, which records the value as drawn.
CAnimKnob::CAnimKnob(const CRect& rect, CControlListener* controlListener, int controlTag,
                     int frameCount, int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), subPixmaps(frameCount),
      heightOfOneImage(frameHeight), offset(bitmapOffset) {}

int CAnimKnob::frameForValue() const {
    if (subPixmaps <= 1) {
        return 0;
    }
    const float v = getValue();
    // With 64 frames, 0.5 gives floor(31.5) = 31, and the last frame needs a full 1.0. The clamps
    // below keep values outside 0 to 1 within the strip.
    int frameIndex = static_cast<int>(std::floor(v * static_cast<float>(subPixmaps - 1)));
    if (frameIndex < 0) {
        frameIndex = 0;
    }
    if (frameIndex > subPixmaps - 1) {
        frameIndex = subPixmaps - 1;
    }
    return frameIndex;
}

void CAnimKnob::draw(CDrawContext* context) {
    if (background != nullptr) {
        background->draw(context, size,
                         CPoint(offset.h, offset.v + frameForValue() * heightOfOneImage));
    }
    setDirty(false);
}

int CAnimKnob::pressButtons(CDrawContext* context) {
    if (!mouseEnabled) {
        return 0;
    }
    const int buttons = context->getMouseButtons();
    if (!(buttons & kLButton)) {
        return 0;
    }
    // An exact match: Ctrl together with Shift or another button goes on to a drag instead.
    if (buttons == (kLButton | kControl)) {
        setValue(defaultValue);
        if (isDirty()) {
            notify(context);
        }
        return 0;
    }
    return buttons;
}

void CAnimKnob::mouse(CDrawContext* context, CPoint& where) {
    const int buttons = pressButtons(context);
    if (buttons == 0) {
        return;
    }
    beginEdit();
    followDrag(context, where, buttons, [] {});
    endEdit();
}

CAnimKnob::VerticalDrag::VerticalDrag(float value, int pressY, int buttons, float minimum,
                                      float maximum)
    : lo(minimum), hi(maximum), range(maximum - minimum), base(value), step(0.0f), y0(pressY),
      last(buttons) {
    step = rateFor(buttons);
}

float CAnimKnob::VerticalDrag::rateFor(int buttons) const {
    return range / float(buttons & kShift ? KNOB_DRAG_RANGE_FINE : KNOB_DRAG_RANGE);
}

float CAnimKnob::VerticalDrag::valueAt(int buttons, int y) {
    const float dy = float(y0 - y);
    if (buttons != last) {
        // Continue from the current value at the new rate.
        last = buttons;
        const float next = rateFor(buttons);
        // Moves the base so the value stays put: after 40 pixels, base 0.5 and step 0.01 give 0.9;
        // with next 0.0025 the base becomes 0.8, and 0.8 + 0.1 is 0.9 again.
        base += (step - next) * dy;
        step = next;
    }
    const float v = base + dy * step;
    return v > hi ? hi : (v < lo ? lo : v);
}

} // namespace orvik
