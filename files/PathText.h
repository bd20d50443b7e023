// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The parts of a chosen file path that loading and saving look at: the file name, its
// three-character extension and the folder it sits in.

namespace orvik {

// True for a character that separates folders in a path on this platform.
bool isPathSeparator(char c);

// The file name: what follows the last separator (the whole text when there is none).
const char* fileNameOf(const char* path);

// The first three characters after the last dot of the file name into out (4 bytes),
// empty when the name has no dot.
void extensionOf(const char* path, char* out);

// The folder of the path, up to and including its last separator, into dest (size bytes);
// empty when there is no separator. False (dest untouched) when it does not fit.
bool copyFolderOf(const char* path, char* dest, int size);

} // namespace orvik
