// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CControl.h"

// A click area that, when clicked, shows its bitmap over another rectangle as
// the frame's modal view; the next click anywhere hides it and the frame is
// redrawn. The listener hears both clicks (value 1 while shown, 0 after).

namespace orvik {

class CSplashScreen : public CControl {
public:
    CSplashScreen(const CRect& rect, CControlListener* controlListener, int controlTag,
                  CBitmap* bitmap, const CRect& displayRect, const CPoint& bitmapOffset = CPoint());

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;

protected:
    CRect toDisplay;
    CRect keepSize;
    CPoint offset;
};

} // namespace orvik
