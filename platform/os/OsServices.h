// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The few desktop and system services the plug-in needs, one backend per
// platform: a modal message box and a short sleep. (The open and save file
// dialogs join these.)

namespace orvik {

// A modal message with one OK button and no owner window. On Windows a
// MessageBoxA; elsewhere the text goes to standard error and, when a display
// and zenity are available and ORVIK_NO_DIALOGS is not set, zenity shows it.
void showMessageBox(const char* caption, const char* text);

// Gives up the processor for about the given time (Sleep on Windows).
void sleepMilliseconds(int milliseconds);

} // namespace orvik
