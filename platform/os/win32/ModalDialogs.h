// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The Windows common open and save dialogs, which run modally: the Windows FileDialog is
// answered inside its start.

#include "platform/os/FileDialogs.h"

namespace orvik {

// Shows the dialog and waits. True when the user chose a file: `path` receives its full path
// and `title` its file name, both zero-terminated. False for a cancel, for a dialog that
// cannot be shown (ORVIK_NO_DIALOGS set) and for a path that does not fit the buffers.
bool showOpenDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize);
// The same for choosing a file to write; the file need not exist.
bool showSaveDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize);

} // namespace orvik
