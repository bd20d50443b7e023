// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"

// A momentary button: max while the mouse button is held with the pointer
// inside, min when it comes up or the pointer leaves (and max again when it
// comes back while still held). The listener hears every change; the press is
// bracketed by beginEdit/endEdit.

namespace orvik {

class CKickButton : public CControl {
public:
    CKickButton(const CRect& rect, CControlListener* controlListener, int controlTag,
                int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;

protected:
    int heightOfOneImage;
    CPoint offset;
};

} // namespace orvik
