// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace orvik {

// The files a command reads, known by device and inode (links followed), so
// that no output it writes can be one of them under another name: the same
// path spelt differently, a symbolic link or a second hard link. Outputs are
// checked before the first byte is written.
class InputFiles {
public:
    // Records an input; throws ToolError naming `what` when the path is
    // missing or not a regular file (a FIFO or a device would block or never end).
    void add(const std::string& path, const std::string& what);
    // Throws ToolError naming both paths when `path` is one of the inputs.
    void refuseOutput(const std::string& path) const;

private:
    struct Input {
        dev_t device;
        ino_t inode;
        std::string path;
        std::string what;
    };
    std::vector<Input> inputs_;
};

} // namespace orvik
