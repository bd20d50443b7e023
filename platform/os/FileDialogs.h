// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// What the desktop's open and save file dialogs are asked to show (FileDialog runs them: on
// Windows the common dialogs; elsewhere zenity, then kdialog, as child processes).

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

} // namespace orvik
