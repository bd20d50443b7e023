// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Fixed values of the editor toolkit: mouse and modifier bits, fonts, text
// alignment, display styles and the pacing of drag loops.

namespace orvik {

// Bits answered by getMouseButtons.
constexpr int kLButton = 1;
constexpr int kMButton = 2;
constexpr int kRButton = 4;
constexpr int kShift = 8;
constexpr int kControl = 16;
constexpr int kAlt = 32;

// Font indices for CDrawContext::setFont.
enum CFont : int {
    kSystemFont = 0,
    kNormalFontVeryBig,
    kNormalFontBig,
    kNormalFont,
    kNormalFontSmall,
    kNormalFontSmaller,
    kNormalFontVerySmall,
    kSymbolFont,
};
constexpr int FONT_COUNT = 8;
// Pixel heights (character cell: ascent plus descent) by font index.
constexpr int FONT_HEIGHTS[FONT_COUNT] = {12, 18, 14, 12, 11, 10, 9, 12};
// Every index but the symbol font uses the same face.
constexpr const char* FONT_FACE = "Arial";
constexpr const char* FONT_FACE_SYMBOL = "Symbol";

enum CHoriTxtAlign : int {
    kLeftText = 0,
    kCenterText,
    kRightText,
};
// Left-aligned text starts this many pixels inside its rectangle, right-aligned ends as far in.
constexpr int TEXT_INSET = 1;

// CParamDisplay style bits.
constexpr int kShadowText = 0x04;
constexpr int k3DIn = 0x08;
constexpr int k3DOut = 0x10;
constexpr int kNoFrame = 0x80;
constexpr int kNoTextStyle = 0x800;
constexpr int kNoDrawStyle = 0x1000;

constexpr float CONTROL_DEFAULT_VALUE = 0.5f;
// Pixels of vertical travel that sweep a standard knob over its whole range.
constexpr int KNOB_DRAG_RANGE = 100;
constexpr int KNOB_DRAG_RANGE_FINE = 400;

// Longest wait of one doIdleStuff for window events, so a drag loop stays responsive
// without spinning the CPU.
constexpr int DRAG_IDLE_WAIT_MS = 5;

// Text buffer of CParamDisplay's own value text.
constexpr int PARAM_DISPLAY_TEXT_SIZE = 64;

} // namespace orvik
