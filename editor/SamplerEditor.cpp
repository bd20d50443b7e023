// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "editor/SamplerEditor.h"

namespace orvik {

SamplerEditor::SamplerEditor(AudioEffect* owner) : AEffGUIEditor(owner) {
    rect.top = 0;
    rect.left = 0;
    rect.bottom = PANEL_HEIGHT;
    rect.right = PANEL_WIDTH;
}

SamplerEditor::~SamplerEditor() = default;

bool SamplerEditor::isOpen() const {
    return frame != nullptr;
}

char* SamplerEditor::padName(int pad) {
    if (pad < 0 || pad >= PAD_COUNT) {
        return nullptr;
    }
    return padNames[pad];
}

void SamplerEditor::showPadName(int pad, const char* text) {
    // The name displays exist only while the window is open; the text itself lives in
    // padNames and is shown when the window opens.
    if (!isOpen() || pad < 0 || pad >= PAD_COUNT || text == nullptr) {
        return;
    }
}

void SamplerEditor::setSelectedPad(int pad) {
    if (pad >= 0 && pad < PAD_COUNT) {
        selectedPadIndex = pad;
    }
}

void SamplerEditor::refreshSelectedPad(int) {
    if (!isOpen()) {
        return;
    }
}

void SamplerEditor::refreshPadStrips() {
    if (!isOpen()) {
        return;
    }
}

void SamplerEditor::refreshGlobals() {
    if (!isOpen()) {
        return;
    }
}

void SamplerEditor::setPadLight(int, bool) {
    if (!isOpen()) {
        return;
    }
}

} // namespace orvik
