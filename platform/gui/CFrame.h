// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CDrawContext.h"
#include "platform/gui/CView.h"
#include "platform/gui/PlatformWindowListener.h"

#include <atomic>
#include <memory>
#include <vector>

// The editor's window: a child of the host's window showing a background
// bitmap with the views on top, drawn in the order they were added. A press
// goes to the modal view if there is one, else to the last-added
// mouse-enabled view containing the point. Drops are accepted and passed to
// the mouse-enabled view under the pointer, which by default ignores them. The frame owns
// its views and deletes them with itself.

namespace orvik {

class AEffGUIEditor;
class CBitmap;
class PlatformWindow;

class CFrame : public CView, private PlatformWindowListener {
public:
    // Opens the window inside systemWindow (may be null for the off-screen backend).
    CFrame(const CRect& rect, void* systemWindow, AEffGUIEditor* ownerEditor);
    ~CFrame() override;

    bool isOpen() const;
    AEffGUIEditor* getEditor() const { return editor; }

    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }

    // Takes ownership of the view.
    bool addView(CView* view);
    int getNbViews() const { return static_cast<int>(views.size()); }
    CView* getView(int index) const;

    // The view that takes every press until it is cleared with null.
    bool setModalView(CView* view);
    CView* getModalView() const { return modalView; }

    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, CPoint& where) override;
    bool onDrop(CDrawContext* context, const CPoint& where) override;
    // The whole frame is drawn again at the next idle.
    void setDirty(bool val = true) override;

    // Draws the whole frame now.
    void redraw();
    // Handles window events, then draws what is dirty.
    void idle();
    // One pass of a drag loop: idle, then a short wait for window events.
    void doIdleStuff();

    CDrawContext* getContext() { return context.get(); }
    PlatformWindow* getPlatformWindow() const { return window.get(); }

private:
    void onMouseDown(const CPoint& where) override;
    void onDrop(const CPoint& where) override;
    void onPaint() override;
    void drawDirty();
    void show();

    AEffGUIEditor* editor;
    std::unique_ptr<PlatformWindow> window;
    std::unique_ptr<CDrawContext> context;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    bool inMouse = false;
};

} // namespace orvik
