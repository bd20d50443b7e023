// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CMovieBitmap.h"

#include "platform/gui/CBitmap.h"

#include <cmath>

namespace orvik {

// Maps the control's value to one frame of a vertical strip and draws that part of the bitmap.
CMovieBitmap::CMovieBitmap(const CRect& rect, CControlListener* controlListener, int controlTag,
                           int frameCount, int frameHeight, CBitmap* bitmap,
                           const CPoint& bitmapOffset)
    : CControl(rect, controlListener, controlTag, bitmap), subPixmaps(frameCount),
      heightOfOneImage(frameHeight), offset(bitmapOffset) {}

int CMovieBitmap::frameForValue() const {
    if (subPixmaps <= 1) {
        return 0;
    }
    // Adding 0.5 before floor rounds halves up: value 0.5 with 4 frames gives 1.5 + 0.5, so frame
    // 2.
    int frameIndex = static_cast<int>(std::floor(getValue() * float(subPixmaps - 1) + 0.5f));
    // The limits keep a value outside 0 to 1 from selecting a row beyond the strip.
    if (frameIndex < 0) {
        frameIndex = 0;
    }
    if (frameIndex > subPixmaps - 1) {
        frameIndex = subPixmaps - 1;
    }
    return frameIndex;
}

void CMovieBitmap::draw(CDrawContext* context) {
    if (background != nullptr) {
        // With frames 20 pixels high, frame 2 starts 40 rows below the offset.
        background->draw(context, size,
                         CPoint(offset.h, offset.v + frameForValue() * heightOfOneImage));
    }
    setDirty(false);
}

void CMovieBitmap::mouse(CDrawContext*, CPoint&) {}

} // namespace orvik
