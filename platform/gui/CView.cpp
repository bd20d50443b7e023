// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CView.h"

namespace orvik {

// Supplies the rectangle, the dirty mark and handlers that do nothing until overridden.
CView::CView(const CRect& rect) : size(rect) {}

void CView::draw(CDrawContext*) {}

void CView::mouse(CDrawContext*, CPoint&) {}

bool CView::onDrop(CDrawContext*, const CPoint&) {
    return false;
}

void CView::update(CDrawContext* context) {
    if (isDirty()) {
        draw(context);
        // Cleared here too, for a draw that leaves the mark set.
        setDirty(false);
    }
}

void CView::setDirty(bool val) {
    dirty.store(val);
}

bool CView::isDirty() const {
    return dirty.load();
}

void CView::setViewSize(const CRect& rect) {
    size = rect;
    // A new rectangle marks the view, so the next update draws it there.
    setDirty();
}

} // namespace orvik
