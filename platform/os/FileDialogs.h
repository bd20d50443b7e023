// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The desktop's open and save file dialogs, one backend per platform. On Windows the common
// dialogs; elsewhere zenity, then kdialog, run as child processes with an argument vector.

namespace orvik {

// One entry of a dialog's file type list, e.g. {"Wave files", "*.WAV"}.
struct FileFilter {
    const char* name;
    const char* pattern;
};

// What a dialog shows: its title, the file types (the first selected), the folder it opens
// in (empty or null: the desktop's choice) and the extension added to a name typed without one.
struct FileDialogRequest {
    const char* title = nullptr;
    const FileFilter* filters = nullptr;
    int filterCount = 0;
    const char* initialFolder = nullptr;
    const char* defaultExtension = nullptr;
};

// Shows the dialog and waits. True when the user chose a file: `path` receives its full path
// and `title` its file name, both zero-terminated. False for a cancel, for a dialog that
// cannot be shown (no dialog program, ORVIK_NO_DIALOGS set) and for a path that does not fit
// the buffers.
bool showOpenDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize);
// The same for choosing a file to write; the file need not exist.
bool showSaveDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize);

} // namespace orvik
