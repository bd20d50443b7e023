// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/FileDialogs.h"

#include "platform/os/FileDialog.h"

#include <cstring>
#include <ctime>

namespace orvik {

namespace {

// Turns the polled FileDialog into blocking open and save calls. showDialog starts the dialog,
// sleeps 5 ms between polls while it is Running, and copies path and title to the caller only when
// the state ends as Chosen. The two public functions share it and differ in the save flag alone.
constexpr long WAIT_STEP_NS = 5L * 1000 * 1000;

bool showDialog(const FileDialogRequest& request, bool save, char* path, int pathSize, char* title,
                int titleSize) {
    if (path == nullptr || pathSize <= 0) {
        return false;
    }
    // Emptied before the dialog starts, so a cancel or failure leaves no old text in the buffers.
    path[0] = '\0';
    if (title != nullptr && titleSize > 0) {
        title[0] = '\0';
    }
    FileDialog dialog;
    FileDialog::State state = dialog.start(request, save);
    while (state == FileDialog::State::Running) {
        timespec step{0, WAIT_STEP_NS};
        nanosleep(&step, nullptr);
        state = dialog.poll();
    }
    if (state != FileDialog::State::Chosen) {
        return false;
    }
    const std::size_t pathLength = std::strlen(dialog.path());
    const std::size_t titleLength = std::strlen(dialog.title());
    // A path that does not fit fails the dialog, which counts as a cancel.
    if (pathLength + 1 > static_cast<std::size_t>(pathSize) ||
        (title != nullptr && titleLength + 1 > static_cast<std::size_t>(titleSize))) {
        return false;
    }
    // Both lengths were checked before either copy, so a failure never leaves a path without its
    // title. The extra byte is the terminator: a 9-character path needs a pathSize of at least 10.
    std::memcpy(path, dialog.path(), pathLength + 1);
    if (title != nullptr) {
        std::memcpy(title, dialog.title(), titleLength + 1);
    }
    return true;
}

} // namespace

bool showOpenDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize) {
    return showDialog(request, false, path, pathSize, title, titleSize);
}

bool showSaveDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize) {
    return showDialog(request, true, path, pathSize, title, titleSize);
}

} // namespace orvik
