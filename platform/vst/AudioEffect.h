// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// PLACEHOLDER declaration, to be completed (not renamed) by the foundation
// engineer. It fixes the calls the editor side makes on the plug-in.

#include "platform/vst/AEffEditor.h"

namespace orvik {

class AudioEffect {
public:
    virtual ~AudioEffect() = default;

    virtual void setParameter(int index, float value) = 0;
    virtual float getParameter(int index) = 0;
    // setParameter, then tells the host (audioMasterAutomate).
    virtual void setParameterAutomated(int index, float value) { setParameter(index, value); }
    virtual void getParameterLabel(int index, char* label) = 0;
    virtual void getParameterDisplay(int index, char* text) = 0;
    virtual void getParameterName(int index, char* text) = 0;

    // Host gesture bracketing and idle (audioMasterBeginEdit/EndEdit/Idle).
    virtual bool beginEdit(int) { return false; }
    virtual bool endEdit(int) { return false; }
    virtual void masterIdle() {}

    // Installs the editor (sets the HasEditor flag); the effect owns it.
    virtual void setEditor(AEffEditor* e) { editor = e; }
    AEffEditor* getEditor() const { return editor; }

protected:
    AEffEditor* editor = nullptr;
};

} // namespace orvik
