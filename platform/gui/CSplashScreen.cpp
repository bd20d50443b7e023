// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CSplashScreen.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/gui/CFrame.h"

namespace orvik {

// Switches between a small click area and a large picture by swapping the view's own rectangle. A
// value above 0.5 means the picture is open, and both draw and mouse decide by it.
CSplashScreen::CSplashScreen(const CRect& rect, CControlListener* controlListener, int controlTag,
                             CBitmap* bitmap, const CRect& displayRect, const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), toDisplay(displayRect), keepSize(rect),
      offset(bitmapOffset) {}

void CSplashScreen::draw(CDrawContext* context) {
    // Closed, the click area shows nothing of its own: the panel shows through.
    if (getValue() > 0.5f && background != nullptr) {
        background->draw(context, size, offset);
    }
    setDirty(false);
}

void CSplashScreen::mouse(CDrawContext* context, CPoint&) {
    if (!mouseEnabled) {
        return;
    }
    if (!(context->getMouseButtons() & kLButton)) {
        return;
    }
    if (getValue() > 0.5f) {
        setValue(vmin);
        // The click area comes back before the redraw. The whole frame is redrawn because the
        // views the picture covered may not be dirty themselves.
        size = keepSize;
        if (frame != nullptr) {
            frame->setModalView(nullptr);
            frame->redraw();
        }
    } else {
        setValue(vmax);
        // Saved at each opening, so a view moved since construction returns to its latest place.
        keepSize = size;
        size = toDisplay;
        if (frame != nullptr) {
            frame->setModalView(this);
        }
        // Marking the view makes update draw the picture now instead of at the next idle.
        setDirty();
        update(context);
    }
    notify(context);
}

} // namespace orvik
