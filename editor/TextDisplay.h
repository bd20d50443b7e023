// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CParamDisplay.h"

// A display of a stored text (a pad's sample name) instead of a value.

namespace orvik {

class TextDisplay : public CParamDisplay {
public:
    static constexpr int TEXT_SIZE = 256;

    // Starts with one blank.
    explicit TextDisplay(const CRect& rect);
    ~TextDisplay() override;

    // Copies the text (cut to fit) and marks the display for redrawing.
    void setText(const char* newText);
    const char* getText() const { return text; }

    void draw(CDrawContext* context) override;

private:
    char text[TEXT_SIZE] = {};
};

} // namespace orvik
