// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/AEffEditor.h"

#include <atomic>

// Base of an editor built on the toolkit. It registers itself with its
// effect, answers the rectangle the derived editor sets, keeps the host
// window from open, and from idle lets the frame handle its events and draw
// what is dirty. setParameter and postUpdate may be called from any thread;
// everything else runs on the window thread.

namespace orvik {

class AudioEffect;
class CFrame;

class AEffGUIEditor : public AEffEditor {
public:
    explicit AEffGUIEditor(AudioEffect* owner);
    // Deletes the frame if the derived editor has not.
    ~AEffGUIEditor() override;

    bool getRect(ERect** rect) override;
    // Records the host window; the derived editor then builds its frame.
    bool open(void* ptr) override;
    void close() override;
    // Window events, then the dirty views are drawn.
    void idle() override;

    // Hears every parameter write of the effect.
    virtual void setParameter(int index, float value);
    // Asks for a redraw of what is dirty at the next idle.
    void postUpdate();
    bool isUpdatePosted() const { return updateFlag.load(); }

    // One pass of a mouse-drag loop: lets the host idle, handles window events,
    // draws what is dirty and waits a few milliseconds.
    void doIdleStuff();

    // A control's edit gesture, named by its tag; the derived editor may map the tag to the
    // parameter the control writes.
    virtual void beginEdit(int index);
    virtual void endEdit(int index);

    CFrame* getFrame() const { return frame; }
    // The backend's own window inside the host's (an X11 Window id or HWND), null when
    // closed: a host that embeds the editor by its window (an LV2 UI) is given this.
    void* getNativeWindow() const;
    void* getSystemWindow() const { return systemWindow; }

protected:
    ERect rect{};
    CFrame* frame = nullptr;
    std::atomic<bool> updateFlag{false};
};

} // namespace orvik
