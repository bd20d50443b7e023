// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CColor.h"
#include "platform/gui/CControl.h"
#include "platform/gui/GuiConstants.h"

// A box showing text: back colour (or a background bitmap), a frame in the
// frame colour, and the value as text in the font and font colour with the
// chosen horizontal alignment (centred unless set). Style bits can leave out
// the drawing, the frame or the text.

namespace orvik {

class CParamDisplay : public CControl {
public:
    using StringConvert = void (*)(float value, char* text);

    explicit CParamDisplay(const CRect& rect, CBitmap* bitmap = nullptr, int styleBits = 0);

    void draw(CDrawContext* context) override;

    void setFont(int fontIndex) { fontID = fontIndex; }
    int getFont() const { return fontID; }
    void setFontColor(CColor c) { fontColor = c; }
    CColor getFontColor() const { return fontColor; }
    void setBackColor(CColor c) { backColor = c; }
    CColor getBackColor() const { return backColor; }
    void setFrameColor(CColor c) { frameColor = c; }
    CColor getFrameColor() const { return frameColor; }
    void setHoriAlign(CHoriTxtAlign align) { horiTxtAlign = align; }
    CHoriTxtAlign getHoriAlign() const { return horiTxtAlign; }
    void setStyle(int val) { style = val; }
    int getStyle() const { return style; }
    // How the value becomes text; null gives two decimals.
    void setStringConvert(StringConvert convert) { stringConvert = convert; }

protected:
    // Fills with the back colour (or draws the background) and draws the frame, as the style says.
    void drawBox(CDrawContext* context);
    // Draws one text in the font colour with the alignment, not opaque.
    void drawText(CDrawContext* context, const char* text);

    int fontID = kNormalFontSmall;
    CColor fontColor = kWhiteCColor;
    CColor backColor = kBlackCColor;
    CColor frameColor = kBlackCColor;
    CHoriTxtAlign horiTxtAlign = kCenterText;
    int style;
    StringConvert stringConvert = nullptr;
};

} // namespace orvik
