// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"
#include "platform/gui/GuiConstants.h"

// The box beside a knob being dragged that shows its parameter's value text.
// One per open window, owned by the editor and shared by every knob. Erasing
// copies the panel back over it and lets the editor redraw the controls the
// box covered.

namespace orvik {

class CBitmap;
class CDrawContext;

struct ValuePopup {
    static constexpr int TEXT_SIZE = 60;
    static constexpr int FONT_INDEX = kNormalFontVerySmall;

    // What the editor offers for the erase: redraws the controls the popup of the knob
    // with this tag covers (marks each dirty, then updates it with context).
    class NeighbourRedraw {
    public:
        virtual ~NeighbourRedraw() = default;
        virtual void redrawPopupNeighbours(int knobTag, CDrawContext* context) = 0;
    };

    CRect rect{0, 0, 1, 1};
    unsigned char dirty = 0;
    int fontIndex = FONT_INDEX;
    CColor colour = kRedCColor;
    // The panel bitmap; not owned.
    CBitmap* background = nullptr;
    // Where in the background the rectangle's area is; kept at the rectangle's left and top.
    CPoint sourceOffset;
    char text[TEXT_SIZE] = {};
    NeighbourRedraw* editor = nullptr;

    // Takes rect (and its offset) and text, each marking the popup dirty when it changes.
    void place(const CRect& where, const char* newText);
    // Draws the box when dirty: black fill, red left-aligned text, red frame.
    void draw(CDrawContext* context);
    // Copies the panel back over the box, then has the editor redraw knobTag's neighbours.
    void erase(CDrawContext* context, int knobTag);
};

} // namespace orvik
