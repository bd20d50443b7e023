// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "editor/ParameterView.h"
#include "engine/EditorLink.h"
#include "params/ParamConstants.h"

#include <atomic>

namespace orvik {

// The engine's editor link for the instrument's whole life, whether an editor is attached
// or not: it forwards to the attached editor, and keeps the pad names (which the kit image
// carries) while none is, so a format whose editor comes and goes with its window (LV2's
// UI) saves and restores the names as one whose editor lives as long as the plug-in.
//
// attach and detach may run while other threads (audio, a host's state thread) call in:
// detach waits until no forwarded call is inside before the editor may go.
class EditorRelay : public EditorLink {
public:
    // The held names move into the editor (its link to the engine and its view of the
    // parameters), which then holds them; an editor attached before is detached first. Only the two
    // interfaces are called, so a library without the editor's code (the LV2 plug-in's) can carry
    // the relay.
    void attach(EditorLink* link, ParameterView* view);
    // The editor's names come back; no call reaches it after this returns.
    void detach();

    // A parameter value changed: the attached editor's control follows.
    void parameterChanged(int index, float value);

    bool isOpen() const override;
    char* padName(int pad) override;
    void showPadName(int pad, const char* text) override;
    void setSelectedPad(int pad) override;
    void refreshSelectedPad(int pad) override;
    void refreshPadStrips() override;
    void refreshGlobals() override;
    void setPadLight(int note, bool on) override;

private:
    // Counts a forwarded call while it is inside, and gives it the editor (or null).
    class Call;

    // One attached editor: both pointers are set before `editor` and read after it.
    std::atomic<EditorLink*> editor{nullptr};
    ParameterView* view = nullptr;
    mutable std::atomic<int> calls{0};
    char names[PAD_COUNT][PAD_NAME_SIZE] = {};
};

} // namespace orvik
