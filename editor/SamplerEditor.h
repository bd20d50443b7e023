// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The plug-in's editor: owns the sixteen pad name texts and its own selected pad, and is the
// engine's way to the window (name displays, pad lights, the refreshes after a kit load). The
// window and its controls exist only while the host has the editor open.

#include "engine/EditorLink.h"
#include "params/ParamConstants.h"
#include "platform/gui/AEffGUIEditor.h"

namespace orvik {

class SamplerEditor : public AEffGUIEditor, public EditorLink {
public:
    static constexpr int PANEL_WIDTH = 750;
    static constexpr int PANEL_HEIGHT = 550;

    // Installs itself as the effect's editor (when there is an effect).
    explicit SamplerEditor(AudioEffect* owner);
    ~SamplerEditor() override;

    // EditorLink.
    bool isOpen() const override;
    char* padName(int pad) override;
    void showPadName(int pad, const char* text) override;
    int selectedPad() const override { return selectedPadIndex; }
    void setSelectedPad(int pad) override;
    void refreshSelectedPad(int pad) override;
    void refreshPadStrips() override;
    void refreshGlobals() override;
    void setPadLight(int note, bool on) override;

    // Pad p's name text, PAD_NAME_SIZE bytes, empty at construction.
    char padNames[PAD_COUNT][PAD_NAME_SIZE] = {};

protected:
    int selectedPadIndex = 0;
};

} // namespace orvik
