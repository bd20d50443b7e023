// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/TextDisplay.h"

#include <cstring>

namespace orvik {

// Keeps its own copy of a text and paints that instead of a formatted value; setText marks the
// control dirty and draw clears the mark.
TextDisplay::TextDisplay(const CRect& rect) : CParamDisplay(rect, nullptr, 0) {
    text[0] = ' ';
}

TextDisplay::~TextDisplay() = default;

void TextDisplay::setText(const char* newText) {
    if (newText == nullptr) {
        newText = "";
    }
    std::strncpy(text, newText, TEXT_SIZE - 1);
    // strncpy writes no terminator when the text has 255 or more characters.
    text[TEXT_SIZE - 1] = '\0';
    setDirty();
}

void TextDisplay::draw(CDrawContext* context) {
    if (!(style & kNoDrawStyle)) {
        drawBox(context);
        if (!(style & kNoTextStyle)) {
            drawText(context, text);
        }
    }
    setDirty(false);
}

} // namespace orvik
