// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/FileDialog.h"

#include "platform/os/OsServices.h"
#include "platform/os/win32/ModalDialogs.h"

namespace orvik {

namespace {

constexpr int TEXT_SIZE = 1024;

} // namespace

FileDialog::~FileDialog() {
    end();
}

FileDialog::State FileDialog::start(const FileDialogRequest& request, bool save) {
    // The common dialog is modal and always there: it is answered before start returns.
    char chosen[TEXT_SIZE];
    char name[TEXT_SIZE];
    const bool ok = save ? showSaveDialog(request, chosen, sizeof chosen, name, sizeof name)
                         : showOpenDialog(request, chosen, sizeof chosen, name, sizeof name);
    chosenPath = ok ? chosen : "";
    chosenTitle = ok ? name : "";
    state = State::Idle;
    return ok ? State::Chosen : State::Cancelled;
}

FileDialog::State FileDialog::startNotice(const char* caption, const char* text) {
    showMessageBox(caption, text);
    return State::Cancelled;
}

FileDialog::State FileDialog::poll() {
    const State outcome = state;
    state = State::Idle;
    return outcome;
}

void FileDialog::end() {
    state = State::Idle;
}

} // namespace orvik
