// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "plugin/EditorRelay.h"

#include <cstring>
#include <thread>

namespace orvik {

class EditorRelay::Call {
public:
    explicit Call(const EditorRelay& r) : relay(r) {
        relay.calls.fetch_add(1);
        target = relay.editor.load();
    }
    ~Call() { relay.calls.fetch_sub(1); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    EditorLink* editor() const { return target; }

private:
    const EditorRelay& relay;
    EditorLink* target = nullptr;
};

namespace {

bool isPad(int pad) {
    return pad >= 0 && pad < PAD_COUNT;
}

} // namespace

void EditorRelay::attach(EditorLink* e, ParameterView* parameterView) {
    // Another editor (a host may open a second UI) gives its names back and is waited for
    // first; with none given, that is all.
    detach();
    if (e == nullptr || parameterView == nullptr) {
        return;
    }
    view = parameterView;
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (char* text = e->padName(p)) {
            std::memcpy(text, names[p], PAD_NAME_SIZE);
        }
    }
    editor.store(e);
}

void EditorRelay::detach() {
    EditorLink* e = editor.exchange(nullptr);
    // Calls that took the editor before the exchange finish with it first.
    while (calls.load() != 0) {
        std::this_thread::yield();
    }
    if (e == nullptr) {
        return;
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (const char* text = e->padName(p)) {
            std::memcpy(names[p], text, PAD_NAME_SIZE);
        }
    }
}

void EditorRelay::parameterChanged(int index, float value) {
    const Call call(*this);
    if (call.editor() != nullptr) {
        view->setParameter(index, value);
    }
}

bool EditorRelay::isOpen() const {
    const Call call(*this);
    return call.editor() != nullptr && call.editor()->isOpen();
}

char* EditorRelay::padName(int pad) {
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        return e->padName(pad);
    }
    return isPad(pad) ? names[pad] : nullptr;
}

void EditorRelay::showPadName(int pad, const char* text) {
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        e->showPadName(pad, text);
    }
}

void EditorRelay::setSelectedPad(int pad) {
    // Without an editor there is nothing to select: an editor opening later takes the
    // selection from the Selector parameter.
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        e->setSelectedPad(pad);
    }
}

void EditorRelay::refreshSelectedPad(int pad) {
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        e->refreshSelectedPad(pad);
    }
}

void EditorRelay::refreshPadStrips() {
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        e->refreshPadStrips();
    }
}

void EditorRelay::refreshGlobals() {
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        e->refreshGlobals();
    }
}

void EditorRelay::setPadLight(int note, bool on) {
    const Call call(*this);
    if (EditorLink* e = call.editor()) {
        e->setPadLight(note, on);
    }
}

} // namespace orvik
