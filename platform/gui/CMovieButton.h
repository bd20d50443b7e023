// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CTwoFrameButton.h"

// A two-frame on/off button: a press flips the value between min and max.
// The press is bracketed by beginEdit/endEdit. Frame 1 shows while the value
// rounds to 1.

namespace orvik {

class CMovieButton : public CTwoFrameButton {
public:
    CMovieButton(const CRect& rect, CControlListener* controlListener, int controlTag,
                 int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset = CPoint())
        : CTwoFrameButton(rect, controlListener, controlTag, frameHeight, bitmap, bitmapOffset) {}

    void mouse(CDrawContext* context, CPoint& where) override;
};

} // namespace orvik
