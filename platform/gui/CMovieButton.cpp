// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CMovieButton.h"

#include "platform/gui/CDrawContext.h"

namespace orvik {

void CMovieButton::mouse(CDrawContext* context, CPoint& where) {
    const int buttons = pressButtons(context);
    if (buttons == 0) {
        return;
    }
    beginEdit();
    setValue(getValue() > 0.5f ? vmin : vmax);
    if (isDirty()) {
        notify(context);
    }
    // The press lasts until the button comes up.
    followPress(context, where, buttons);
    endEdit();
}

} // namespace orvik
