// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CParamDisplay.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/CDrawContext.h"

#include <cstdio>

namespace orvik {

// Shows a value as text on a box, drawing the box first so that the text lands on top. It passes
// no listener and tag 0 to the control base.
CParamDisplay::CParamDisplay(const CRect& rect, CBitmap* bitmap, int styleBits)
    : CControl(rect, nullptr, 0, bitmap), style(styleBits) {}

void CParamDisplay::drawBox(CDrawContext* context) {
    if (background != nullptr) {
        background->draw(context, size);
    } else {
        context->setFillColor(backColor);
        context->fillRect(size);
    }
    if (!(style & kNoFrame)) {
        context->setFrameColor(frameColor);
        // The right and bottom edges of size are exclusive, so subtracting 1 puts the frame on the
        // last column and row covered.
        context->drawRect(CRect(size.left, size.top, size.right - 1, size.bottom - 1));
    }
}

void CParamDisplay::drawText(CDrawContext* context, const char* text) {
    context->setFont(fontID);
    context->setFontColor(fontColor);
    context->drawString(text, size, false, horiTxtAlign);
}

void CParamDisplay::draw(CDrawContext* context) {
    if (!(style & kNoDrawStyle)) {
        drawBox(context);
        if (!(style & kNoTextStyle)) {
            char text[PARAM_DISPLAY_TEXT_SIZE] = {};
            if (stringConvert != nullptr) {
                // The converter is not told the buffer size, so it must stay within
                // PARAM_DISPLAY_TEXT_SIZE. The last byte is set to zero afterwards in case it left
                // the text unterminated.
                stringConvert(getValue(), text);
            } else {
                std::snprintf(text, sizeof text, "%2.2f", double(getValue()));
            }
            text[sizeof text - 1] = '\0';
            drawText(context, text);
        }
    }
    setDirty(false);
}

} // namespace orvik
