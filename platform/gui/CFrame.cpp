// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/CFrame.h"

#include "platform/gui/CBitmap.h"
#include "platform/gui/PlatformWindow.h"

namespace orvik {

// Connects one platform window to the views on it. Window events arrive during idle and become
// presses and drops, which are routed to the views. Views that are marked dirty then draw into the
// shared context, and show flushes the area drawn to the window. The context is created only when
// the window opens, so a null context means there is nothing to draw to and the drawing paths
// return early.
CFrame::CFrame(const CRect& rect, void* systemWindow, AEffGUIEditor* ownerEditor)
    : CView(rect), editor(ownerEditor), window(createPlatformWindow(*this)) {
    if (window && window->open(systemWindow, size.width(), size.height())) {
        context = std::make_unique<CDrawContext>(this, window->drawer(), window.get());
    } else {
        window.reset();
    }
    setDirty();
}

CFrame::~CFrame() {
    modalView = nullptr;
    for (CView* view : views) {
        delete view;
    }
    views.clear();
    if (background != nullptr) {
        background->forget();
    }
    // The context was built on the window's drawer, so it goes before the window is closed.
    context.reset();
    if (window) {
        window->close();
    }
}

bool CFrame::isOpen() const {
    return window != nullptr && window->isOpen();
}

void CFrame::setBackground(CBitmap* bitmap) {
    CBitmap::hold(background, bitmap);
    setDirty();
}

bool CFrame::addView(CView* view) {
    if (view == nullptr) {
        return false;
    }
    view->setFrame(this);
    views.push_back(view);
    return true;
}

CView* CFrame::getView(int index) const {
    if (index < 0 || index >= getNbViews()) {
        return nullptr;
    }
    return views[static_cast<std::size_t>(index)];
}

bool CFrame::setModalView(CView* view) {
    // A modal view can't replace another directly: the current one must be cleared with null
    // first, and null is accepted at any time.
    if (view != nullptr && modalView != nullptr) {
        return false;
    }
    modalView = view;
    return true;
}

void CFrame::setDirty(bool val) {
    CView::setDirty(val);
}

void CFrame::draw(CDrawContext* ctx) {
    if (ctx == nullptr) {
        return;
    }
    if (background != nullptr) {
        background->draw(ctx, size);
    }
    for (CView* view : views) {
        // The modal view is held back and drawn last, so it ends up on top whatever its place in
        // the list.
        if (view != modalView) {
            view->draw(ctx);
            view->setDirty(false);
        }
    }
    if (modalView != nullptr) {
        modalView->draw(ctx);
        modalView->setDirty(false);
    }
}

void CFrame::mouse(CDrawContext* ctx, CPoint& where) {
    if (modalView != nullptr) {
        modalView->mouse(ctx, where);
        return;
    }
    // Later views are drawn over earlier ones, so searching backwards finds the topmost view
    // first. Only that one gets the press.
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        CView* view = *it;
        if (view->getMouseEnabled() && view->getViewSize().pointInside(where)) {
            view->mouse(ctx, where);
            return;
        }
    }
}

bool CFrame::onDrop(CDrawContext* ctx, const CPoint& where) {
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->getMouseEnabled() && (*it)->getViewSize().pointInside(where)) {
            return (*it)->onDrop(ctx, where);
        }
    }
    return false;
}

void CFrame::redraw() {
    if (!context) {
        return;
    }
    draw(context.get());
    CView::setDirty(false);
    show();
}

void CFrame::drawDirty() {
    if (!context) {
        return;
    }
    // A mark on the frame itself means everything must be drawn, so the marks of single views need
    // no check.
    if (CView::isDirty()) {
        redraw();
        return;
    }
    // While a modal view covers the frame the others wait: drawing them would show through it.
    if (modalView != nullptr) {
        modalView->update(context.get());
    } else {
        for (CView* view : views) {
            view->update(context.get());
        }
    }
    show();
}

void CFrame::show() {
    if (!context || !window) {
        return;
    }
    // Clips to the frame in its own coordinates, which start at 0,0. In a 400 x 300 frame a drawn
    // area of (380, 10, 420, 40) is flushed as (380, 10, 400, 40).
    const CRect area =
        context->takeDrawnArea().intersection(CRect(0, 0, size.width(), size.height()));
    if (!area.isEmpty()) {
        window->flush(area);
    }
}

void CFrame::idle() {
    if (!window) {
        return;
    }
    window->processEvents();
    drawDirty();
}

void CFrame::doIdleStuff() {
    idle();
    if (window) {
        // Waiting comes after drawing, so a change made by the drag is on screen before the loop
        // pauses.
        window->waitForEvents(DRAG_IDLE_WAIT_MS);
    }
}

void CFrame::onMouseDown(const CPoint& where) {
    // Presses that arrive while a drag loop runs belong to that loop.
    if (inMouse || !context) {
        return;
    }
    inMouse = true;
    // Views get a copy they can change, since press loops write the current pointer position back
    // into it.
    CPoint p = where;
    mouse(context.get(), p);
    show();
    inMouse = false;
}

void CFrame::onDrop(const CPoint& where) {
    if (context) {
        onDrop(context.get(), where);
    }
}

void CFrame::onPaint() {
    drawDirty();
}

} // namespace orvik
