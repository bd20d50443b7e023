// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/ValuePopup.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <cstring>

namespace orvik {

void ValuePopup::place(const CRect& where, const char* newText) {
    if (rect != where) {
        rect = where;
        sourceOffset = CPoint(rect.left, rect.top);
        dirty = 1;
    }
    if (newText != nullptr && std::strncmp(text, newText, TEXT_SIZE) != 0) {
        std::strncpy(text, newText, TEXT_SIZE - 1);
        text[TEXT_SIZE - 1] = '\0';
        dirty = 1;
    }
}

void ValuePopup::draw(CDrawContext* context) {
    if (!dirty || context == nullptr) {
        return;
    }
    context->setFont(fontIndex);
    context->setFillColor(kBlackCColor);
    context->fillRect(rect);
    context->setFontColor(colour);
    context->drawString(text, CRect(rect.left, rect.top + 1, rect.right, rect.bottom - 1), false,
                        kLeftText);
    context->setFrameColor(colour);
    context->drawRect(CRect(rect.left, rect.top, rect.right - 1, rect.bottom - 1));
    dirty = 0;
}

void ValuePopup::erase(CDrawContext* context, int knobTag) {
    if (context == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->draw(context, rect, sourceOffset);
    }
    // The box is gone from the screen, so the next drag must draw it again
    // even when its place and text are the same.
    dirty = 1;
    if (editor != nullptr) {
        editor->redrawPopupNeighbours(knobTag, context);
    }
}

} // namespace orvik
