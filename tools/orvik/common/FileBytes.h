// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// Whole-file reads and writes of byte images (kit files).
class FileBytes {
public:
    // The file's bytes; throws ToolError naming what (a missing file, a
    // folder, a file larger than maxBytes) and the system's reason.
    static std::vector<std::uint8_t> read(const std::string& path, const std::string& what,
                                          std::uint64_t maxBytes);
    // Writes through a temporary file and a rename, so the old file (if any)
    // stays whole until the new one is complete.
    static void writeAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
    // Throws ToolError unless path names a readable regular file.
    static void requireReadable(const std::string& path, const std::string& what);
};

} // namespace orvik
