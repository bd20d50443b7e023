// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/win32/ModalDialogs.h"

#include <cstdlib>
#include <string>

#include <windows.h>

#include <commdlg.h>

namespace orvik {

namespace {

// The common dialogs' filter list: name and pattern pairs, each ending in a zero, and a
// second zero after the last.
std::string filterList(const FileDialogRequest& request) {
    std::string list;
    for (int i = 0; i < request.filterCount; ++i) {
        const FileFilter& f = request.filters[i];
        list += f.name ? f.name : "";
        list += '\0';
        list += f.pattern ? f.pattern : "*.*";
        list += '\0';
    }
    list += '\0';
    return list;
}

bool showDialog(const FileDialogRequest& request, bool save, char* path, int pathSize, char* title,
                int titleSize) {
    if (path == nullptr || pathSize <= 0) {
        return false;
    }
    path[0] = '\0';
    if (title != nullptr && titleSize > 0) {
        title[0] = '\0';
    }
    if (std::getenv("ORVIK_NO_DIALOGS") != nullptr) {
        return false;
    }
    const std::string filters = filterList(request);
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = nullptr;
    record.lpstrFilter = filters.c_str();
    record.nFilterIndex = 1;
    record.lpstrFile = path;
    record.nMaxFile = static_cast<DWORD>(pathSize);
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = title != nullptr ? static_cast<DWORD>(titleSize) : 0;
    record.lpstrInitialDir = request.initialFolder != nullptr && request.initialFolder[0] != '\0'
                                 ? request.initialFolder
                                 : nullptr;
    record.lpstrTitle = request.title;
    record.lpstrDefExt = request.defaultExtension;
    if (save) {
        // A save dialog that insisted on an existing file could never create a new kit file.
        record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
        return GetSaveFileNameA(&record) != 0;
    }
    record.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return GetOpenFileNameA(&record) != 0;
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
