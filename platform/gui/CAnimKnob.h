// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"
#include "platform/gui/CDrawContext.h"

// A knob drawn from a vertical film strip of subPixmaps frames, frame
// floor(value * (subPixmaps - 1)). Vertical travel turns it (100 pixels for
// the whole range, 400 with Shift); Ctrl+click sets the default value.

namespace orvik {

class CAnimKnob : public CControl {
public:
    CAnimKnob(const CRect& rect, CControlListener* controlListener, int controlTag, int frameCount,
              int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;

    int getNumSubPixmaps() const { return subPixmaps; }
    int getHeightOfOneImage() const { return heightOfOneImage; }
    // The film-strip frame the current value shows.
    int frameForValue() const;

protected:
    // The start of a press on a knob: the buttons held, or 0 when there is
    // nothing to drag (mouse disabled, no left button, or a Ctrl+click, which
    // has set the default value).
    int pressButtons(CDrawContext* context);
    // Turns the value by a vertical drag from `where` until the left button is
    // up, notifying each change; changed() runs after each notification.
    template <class Changed>
    void followDrag(CDrawContext* context, CPoint& where, int buttons, Changed&& changed) {
        VerticalDrag drag(getValue(), where.v, buttons, vmin, vmax);
        do {
            buttons = context->getMouseButtons();
            const float v = drag.valueAt(buttons, where.v);
            setValue(v);
            if (isDirty()) {
                notify(context);
                changed();
            }
            context->getMouseLocation(where);
            doIdleStuff();
        } while (buttons & kLButton);
    }

    // The value of a vertical drag: upward travel from the press raises it, at
    // 1/100 of the range per pixel (1/400 with Shift). A modifier change keeps
    // the value and continues at the new rate; the base is never clamped, so
    // travel beyond an end must be undone before the value moves again.
    class VerticalDrag {
    public:
        VerticalDrag(float value, int pressY, int buttons, float minimum, float maximum);
        float valueAt(int buttons, int y);

    private:
        float rateFor(int buttons) const;
        float lo, hi, range, base, step;
        int y0, last;
    };

    int subPixmaps;
    int heightOfOneImage;
    CPoint offset;
};

} // namespace orvik
