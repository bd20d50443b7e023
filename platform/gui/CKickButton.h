// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CTwoFrameButton.h"

// A momentary button: max while the mouse button is held with the pointer
// inside, min when it comes up or the pointer leaves (and max again when it
// comes back while still held). The listener hears every change; the press is
// bracketed by beginEdit/endEdit.

namespace orvik {

class CKickButton : public CTwoFrameButton {
public:
    CKickButton(const CRect& rect, CControlListener* controlListener, int controlTag,
                int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset = CPoint())
        : CTwoFrameButton(rect, controlListener, controlTag, frameHeight, bitmap, bitmapOffset) {}

    void mouse(CDrawContext* context, CPoint& where) override;

protected:
    // Held inside: max; outside or released: min.
    void pointerMoved(CDrawContext* context, const CPoint& where, int buttons) override;
};

} // namespace orvik
