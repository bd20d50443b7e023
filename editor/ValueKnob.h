// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CAnimKnob.h"

// Every knob of the panel. Vertical travel turns it: 100 pixels sweep the
// range, 400 with Shift, and pressing or releasing a modifier mid-drag keeps
// the value and continues at the new rate. Travel past an end must be undone
// before the value moves again. Ctrl+click sets the default. While dragging it
// can show the shared value popup beside itself with its parameter's display
// text and label.

namespace orvik {

class AudioEffect;
struct ValuePopup;

class ValueKnob : public CAnimKnob {
public:
    // Popup box width and height, and its gap to the knob's bitmap.
    static constexpr int POPUP_WIDTH = 64;
    static constexpr int POPUP_GAP = 3;
    static constexpr int POPUP_ABOVE_CENTRE = 6;
    static constexpr int POPUP_BELOW_CENTRE = 7;
    static constexpr int TEXT_BUFFER_SIZE = 64;

    ValueKnob(const CRect& rect, CControlListener* controlListener, int controlTag, int frameCount,
              int frameHeight, CBitmap* bitmap, const CPoint& bitmapOffset, ValuePopup* sharedPopup,
              AudioEffect* plugin);
    ~ValueKnob() override;

    void mouse(CDrawContext* context, CPoint& where) override;

    // 1: show the sharedPopup while dragging.
    unsigned char popupEnabled = 0;
    // -1: the controlTag is the parameter index; p >= 0: the index is controlTag + 26 * p.
    int padOffset = -1;
    // Where the sharedPopup is drawn.
    CRect popupRect;

    // The parameter this knob edits now.
    int parameterIndex() const;

private:
    void showPopup(CDrawContext* context, int index);

    ValuePopup* popup;
    AudioEffect* effect;
};

} // namespace orvik
