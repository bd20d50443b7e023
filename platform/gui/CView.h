// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/gui/CPoint.h"
#include "platform/gui/CRect.h"

#include <atomic>

// Base of everything placed on a frame: a rectangle that draws itself, may
// take mouse presses and drops, and carries a dirty mark. The mark may be set
// from any thread; drawing happens on the window thread.

namespace orvik {

class CDrawContext;
class CFrame;

class CView {
public:
    explicit CView(const CRect& rect);
    virtual ~CView() = default;

    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    virtual void draw(CDrawContext* context);
    // A press inside the view (or anywhere while it is the frame's modal view).
    virtual void mouse(CDrawContext* context, CPoint& where);
    // A drop over the view; true when taken. Views take none by default.
    virtual bool onDrop(CDrawContext* context, const CPoint& where);

    // Draws the view when it is dirty, then clears the mark.
    virtual void update(CDrawContext* context);
    virtual void setDirty(bool val = true);
    virtual bool isDirty() const;

    void setMouseEnabled(bool enable) { mouseEnabled = enable; }
    bool getMouseEnabled() const { return mouseEnabled; }

    const CRect& getViewSize() const { return size; }
    void setViewSize(const CRect& rect);

    CFrame* getFrame() const { return frame; }
    // Called by the frame when the view is added.
    void setFrame(CFrame* f) { frame = f; }

protected:
    CRect size;
    CFrame* frame = nullptr;
    bool mouseEnabled = true;
    std::atomic<bool> dirty{true};
};

} // namespace orvik
