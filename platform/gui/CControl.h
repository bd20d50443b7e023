// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CView.h"
#include "platform/gui/GuiConstants.h"

#include <atomic>

// A view with a value in min .. max (0 .. 1), a default value, a tag and a
// listener. The value may be set from any thread (it is stored atomically);
// the control is dirty while the value differs from the one last drawn.

namespace orvik {

class CBitmap;
class CControlListener;

class CControl : public CView {
public:
    CControl(const CRect& rect, CControlListener* controlListener = nullptr, int controlTag = 0,
             CBitmap* bitmap = nullptr);
    ~CControl() override;

    virtual void setValue(float val);
    virtual float getValue() const { return value.load(); }
    void setDefaultValue(float val) { defaultValue = val; }
    float getDefaultValue() const { return defaultValue; }
    void setMin(float val) { vmin = val; }
    float getMin() const { return vmin; }
    void setMax(float val) { vmax = val; }
    float getMax() const { return vmax; }
    // Clamps the value into min .. max.
    void bounceValue();

    void setTag(int val) { tag = val; }
    int getTag() const { return tag; }
    void setListener(CControlListener* l) { listener = l; }
    CControlListener* getListener() const { return listener; }

    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    void setDirty(bool val = true) override;
    bool isDirty() const override;

    // Tell the host, through the frame's editor, that a gesture on this tag starts or ends.
    void beginEdit();
    void endEdit();

protected:
    // Tells the listener, if there is one.
    void notify(CDrawContext* context);
    // One pass of a mouse-drag loop: the editor's doIdleStuff (events, redraw, a short wait).
    void doIdleStuff();

    CControlListener* listener;
    int tag;
    std::atomic<float> value{0.0f};
    // The value last drawn; only the window thread touches it.
    float oldValue = 0.0f;
    float defaultValue = CONTROL_DEFAULT_VALUE;
    float vmin = 0.0f;
    float vmax = 1.0f;
    CBitmap* background = nullptr;
};

} // namespace orvik
