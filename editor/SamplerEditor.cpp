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

void SamplerEditor::setSelectedPad(int pad) {
    if (pad >= 0 && pad < PAD_COUNT) {
        selectedPadIndex = pad;
    }
}

// The window's name displays, controls and pad lights follow these while it is open; with no
// window there is nothing to show, and padNames and selectedPad already hold the state that
// an opening window reads.
void SamplerEditor::showPadName(int, const char*) {}

void SamplerEditor::refreshSelectedPad(int) {}

void SamplerEditor::refreshPadStrips() {}

void SamplerEditor::refreshGlobals() {}

void SamplerEditor::setPadLight(int, bool) {}

} // namespace orvik
