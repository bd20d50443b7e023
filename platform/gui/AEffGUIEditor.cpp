// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/AEffGUIEditor.h"

#include "platform/gui/CFrame.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/vst/AudioEffect.h"

namespace orvik {

// Links an effect, its host window and a frame of views, passing idle calls and edit gestures
// between them. The constructor registers the editor with its effect. The frame is left for a
// derived class to create and may be null, so the methods that call into it test it first.
// postUpdate raises a flag that the next idle lowers before the frame runs.
AEffGUIEditor::AEffGUIEditor(AudioEffect* owner) : AEffEditor(owner) {
    if (owner != nullptr) {
        owner->setEditor(this);
    }
}

AEffGUIEditor::~AEffGUIEditor() {
    delete frame;
    frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** r) {
    *r = &rect;
    return true;
}

bool AEffGUIEditor::open(void* ptr) {
    AEffEditor::open(ptr);
    return true;
}

void AEffGUIEditor::close() {
    AEffEditor::close();
}

void AEffGUIEditor::idle() {
    // Lowered before the frame runs, so a postUpdate that arrives during the drawing stays posted
    // for the next idle.
    updateFlag.store(false);
    if (frame != nullptr) {
        frame->idle();
    }
}

void AEffGUIEditor::setParameter(int, float) {}

void* AEffGUIEditor::getNativeWindow() const {
    PlatformWindow* window = frame != nullptr ? frame->getPlatformWindow() : nullptr;
    return window != nullptr ? window->nativeHandle() : nullptr;
}

void AEffGUIEditor::postUpdate() {
    updateFlag.store(true);
}

void AEffGUIEditor::doIdleStuff() {
    if (effect != nullptr) {
        effect->masterIdle();
    }
    if (frame != nullptr) {
        frame->doIdleStuff();
    }
}

void AEffGUIEditor::beginEdit(int index) {
    if (effect != nullptr) {
        effect->beginEdit(index);
    }
}

void AEffGUIEditor::endEdit(int index) {
    if (effect != nullptr) {
        effect->endEdit(index);
    }
}

} // namespace orvik
