// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/vst/VstTypes.h"

namespace orvik {

class AudioEffect;

// Base of a plug-in's editor as the dispatcher sees it: the host asks for the
// window rectangle, opens the editor inside its own window, calls idle
// periodically on the window thread and closes it again.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* owner) : effect(owner) {}
    virtual ~AEffEditor() = default;

    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;

    // Stores a pointer to the editor's rectangle in *rect; true when there is one.
    virtual bool getRect(ERect** rect) {
        *rect = nullptr;
        return false;
    }
    // parent: HWND on Windows, an X11 Window id cast to a pointer on Linux.
    virtual bool open(void* parent) {
        systemWindow = parent;
        return false;
    }
    virtual void close() { systemWindow = nullptr; }
    virtual void idle() {}
    // Key handlers answer -1: not handled.
    virtual int onKeyDown(VstKeyCode&) { return -1; }
    virtual int onKeyUp(VstKeyCode&) { return -1; }
    virtual bool setKnobMode(int) { return false; }

    AudioEffect* getEffect() const { return effect; }

protected:
    AudioEffect* effect;
    void* systemWindow = nullptr;
};

} // namespace orvik
