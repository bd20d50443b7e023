// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "platform/os/FileDialogs.h"

#include <string>
#include <vector>

// A file dialog the editor watches from its idle instead of waiting for it. Elsewhere than
// Windows the dialog program (zenity, then kdialog) runs as a child process: its answer is
// read without blocking, so the host keeps drawing and answering meanwhile. On Windows the
// common dialog runs inside start, as before (its own message loop keeps the host alive).

namespace orvik {

class FileDialog {
public:
    enum class State {
        Idle,      // nothing started, or the last answer was taken
        Running,   // the dialog is open
        Chosen,    // the user chose a file: path() and title() hold it
        Cancelled, // cancelled, failed, or dialogs are off (ORVIK_NO_DIALOGS)
        NoProgram, // no dialog program is installed
    };

    FileDialog() = default;
    // Ends a dialog that is still open.
    ~FileDialog();
    FileDialog(const FileDialog&) = delete;
    FileDialog& operator=(const FileDialog&) = delete;

    // Opens the dialog unless one is open. Running, or at once the outcome when the dialog
    // could not be started (or, on Windows, has already been answered).
    State start(const FileDialogRequest& request, bool save);
    // Shows a message with one OK button the same way, without waiting for it; Running until
    // it is closed. Cancelled when nothing can show it (the text still goes to stderr).
    State startNotice(const char* caption, const char* text);
    // Reads what the dialog has answered so far without waiting; Running until it ends. Once
    // the outcome has been returned, the dialog is Idle again.
    State poll();
    // Ends an open dialog (its process is terminated and collected) and forgets its answer.
    void end();
    bool isRunning() const { return state == State::Running; }

    const char* path() const { return chosenPath.c_str(); }
    // The chosen file's name without its folder.
    const char* title() const { return chosenTitle.c_str(); }

private:
    using Command = std::vector<std::string>;
    // Starts the first command whose program exists; NoProgram when none does.
    State launch(const std::vector<Command>& commands);
    void drain();
    void finish(bool succeeded);

    State state = State::Idle;
    long child = -1;
    int answerPipe = -1;
    bool pipeClosed = false;
    bool notice = false;
    bool saving = false;
    std::string defaultExtension;
    std::string answer;
    std::string chosenPath;
    std::string chosenTitle;
};

} // namespace orvik
