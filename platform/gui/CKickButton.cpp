// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CKickButton.h"

#include "platform/gui/CDrawContext.h"

namespace orvik {

// Sets the value to vmax as soon as the press starts, then leaves followPress to call
// pointerMoved. Its last call sees the button up and returns the value to vmin before endEdit.
void CKickButton::mouse(CDrawContext* context, CPoint& where) {
    const int buttons = pressButtons(context);
    if (buttons == 0) {
        return;
    }
    beginEdit();
    setValue(vmax);
    notify(context);
    followPress(context, where, buttons);
    endEdit();
}

void CKickButton::pointerMoved(CDrawContext* context, const CPoint& where, int buttons) {
    const float target = (buttons & kLButton) && size.pointInside(where) ? vmax : vmin;
    if (getValue() != target) {
        setValue(target);
        notify(context);
    }
}

} // namespace orvik
