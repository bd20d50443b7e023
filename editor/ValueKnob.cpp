// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/ValueKnob.h"

#include "editor/ValuePopup.h"
#include "params/ParamConstants.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"
#include "platform/vst/AudioEffect.h"

#include <cstdio>

namespace orvik {

// Wraps the inherited knob drag in a value box: a press draws it, the callback given to followDrag
// refreshes it, and the end of the drag erases it. Knobs share one popup, so each showing first
// places it at this knob's popupRect.
ValueKnob::ValueKnob(const CRect& rect, CControlListener* controlListener, int controlTag,
                     int frameCount, int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset,
                     ValuePopup* sharedPopup, AudioEffect* plugin)
    : CAnimKnob(rect, controlListener, controlTag, frameCount, frameHeight, bitmap, bitmapOffset),
      popup(sharedPopup), effect(plugin) {
    const int bitmapWidth = background != nullptr ? background->getWidth() : 0;
    const int x0 = size.left + bitmapWidth;
    const int yc = size.top + heightOfOneImage / 2;
    // With x0 = 40 and yc = 20 the box spans 43 to 107 across and 14 to 27 down.
    popupRect = CRect(x0 + POPUP_GAP, yc - POPUP_ABOVE_CENTRE, x0 + POPUP_GAP + POPUP_WIDTH,
                      yc + POPUP_BELOW_CENTRE);
}

ValueKnob::~ValueKnob() = default;

int ValueKnob::parameterIndex() const {
    // Tag 3 with padOffset 2 gives 3 + 26 * 2 = 55.
    return padOffset == -1 ? tag : tag + PARAMS_PER_PAD * padOffset;
}

void ValueKnob::showPopup(CDrawContext* context, int index) {
    if (popup == nullptr) {
        return;
    }
    char display[TEXT_BUFFER_SIZE] = {};
    char label[TEXT_BUFFER_SIZE] = {};
    if (effect != nullptr) {
        effect->getParameterDisplay(index, display);
        effect->getParameterLabel(index, label);
        display[TEXT_BUFFER_SIZE - 1] = '\0';
        label[TEXT_BUFFER_SIZE - 1] = '\0';
    }
    // Room for both texts whole; the popup keeps what fits its own text.
    char text[2 * TEXT_BUFFER_SIZE + 4] = {};
    // Two texts of at most 63 characters, three spaces and the terminator take 130 bytes, within
    // the buffer's 132.
    std::snprintf(text, sizeof text, " %-1s %-1s ", display, label);
    popup->place(popupRect, text);
    popup->draw(context);
}

void ValueKnob::mouse(CDrawContext* context, CPoint& where) {
    const int buttons = pressButtons(context);
    if (buttons == 0) {
        return;
    }

    const int index = parameterIndex();
    // Decided once per press, so a box that was drawn is also erased even if popupEnabled changes
    // during the drag.
    const bool withPopup = popupEnabled != 0 && popup != nullptr;
    if (withPopup) {
        showPopup(context, index);
    }
    followDrag(context, where, buttons, [&] {
        if (withPopup) {
            showPopup(context, index);
        }
    });
    if (withPopup) {
        popup->erase(context, tag);
    }
}

} // namespace orvik
