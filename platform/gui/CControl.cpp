// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CControl.h"

#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"

namespace orvik {

// Keeps a control's value, its background reference and its links to listener and editor. setValue
// only stores; a changed value leaves the control dirty until setDirty(false) records it as drawn.
// Gestures and drag-loop passes reach the editor through the frame, so they do nothing while the
// control has none.
CControl::CControl(const CRect& rect, CControlListener* controlListener, int controlTag,
                   CBitmap* bitmap)
    : CView(rect), listener(controlListener), tag(controlTag) {
    setBackground(bitmap);
}

CControl::~CControl() {
    if (background != nullptr) {
        background->forget();
    }
}

void CControl::setBackground(CBitmap* bitmap) {
    // hold takes a reference of its own, which the destructor drops; the caller keeps the one it
    // had.
    CBitmap::hold(background, bitmap);
    setDirty();
}

void CControl::setValue(float val) {
    value.store(val);
}

// setValue stores without clamping; this pulls the value back, so 1.2 with a maximum of 1 becomes
// 1.
void CControl::bounceValue() {
    const float v = value.load();
    if (v > vmax) {
        value.store(vmax);
    } else if (v < vmin) {
        value.store(vmin);
    }
}

void CControl::setDirty(bool val) {
    CView::setDirty(val);
    if (!val) {
        oldValue = value.load();
    }
}

bool CControl::isDirty() const {
    return CView::isDirty() || value.load() != oldValue;
}

void CControl::beginEdit() {
    if (frame != nullptr && frame->getEditor() != nullptr) {
        frame->getEditor()->beginEdit(tag);
    }
}

void CControl::endEdit() {
    if (frame != nullptr && frame->getEditor() != nullptr) {
        frame->getEditor()->endEdit(tag);
    }
}

void CControl::doIdleStuff() {
    if (frame == nullptr) {
        return;
    }
    if (frame->getEditor() != nullptr) {
        // The editor's pass also calls the effect's masterIdle before it runs the frame; without
        // an editor the frame runs alone.
        frame->getEditor()->doIdleStuff();
    } else {
        frame->doIdleStuff();
    }
}

void CControl::notify(CDrawContext* context) {
    if (listener != nullptr) {
        listener->valueChanged(context, this);
    }
}

} // namespace orvik
