// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/OsServices.h"

#include <windows.h>

namespace orvik {

void showMessageBox(const char* caption, const char* text) {
    MessageBoxA(nullptr, text ? text : "", caption ? caption : "", MB_OK);
}

void sleepMilliseconds(int milliseconds) {
    Sleep(milliseconds > 0 ? static_cast<DWORD>(milliseconds) : 0);
}

} // namespace orvik
