// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "files/PathText.h"

#include "files/FileConstants.h"

#include <cstring>

namespace orvik {

bool isPathSeparator(char c) {
#if defined(_WIN32)
    return c == '\\' || c == '/' || c == ':';
#else
    return c == '/';
#endif
}

const char* fileNameOf(const char* path) {
    if (path == nullptr) {
        return "";
    }
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p) {
        if (isPathSeparator(*p)) {
            name = p + 1;
        }
    }
    return name;
}

void extensionOf(const char* path, char* out) {
    out[0] = '\0';
    // Searching only the file name keeps a dot in a folder out of it: "kits.v2/snare" has no
    // extension, while "kick.aiff" gives "aif".
    const char* dot = std::strrchr(fileNameOf(path), '.');
    if (dot == nullptr) {
        return;
    }
    int n = 0;
    for (const char* p = dot + 1; *p != '\0' && n < EXTENSION_LENGTH; ++p) {
        out[n++] = *p;
    }
    out[n] = '\0';
}

bool copyFolderOf(const char* path, char* dest, int size) {
    const char* name = fileNameOf(path);
    // For a null path, fileNameOf returns a separate empty text, so `name` is subtracted from
    // itself and the folder is empty.
    const auto length = static_cast<std::size_t>(name - (path ? path : name));
    // The extra byte is for the terminator: "kits/a.wav" has length 5 and needs size 6. Testing
    // `size` first keeps a negative one from becoming huge in the cast.
    if (size <= 0 || length + 1 > static_cast<std::size_t>(size)) {
        return false;
    }
    if (length > 0) {
        std::memcpy(dest, path, length);
    }
    dest[length] = '\0';
    return true;
}

} // namespace orvik
