// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/InputFiles.h"

#include "tools/orvik/common/ToolError.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace orvik {

// Input files are remembered by their identity on disk, and an output path that resolves to one of
// them is refused. Both methods use stat, which follows links, so different names for one file
// compare equal. Every input has to be added before outputs are checked, since only recorded files
// are compared.
void InputFiles::add(const std::string& path, const std::string& what) {
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0) {
        throw ToolError("cannot read " + what + " '" + path + "': " + std::strerror(errno),
                        ExitCode::Input);
    }
    if (!S_ISREG(st.st_mode)) {
        throw ToolError("cannot read " + what + " '" + path + "': not a regular file",
                        ExitCode::Input);
    }
    inputs_.push_back({st.st_dev, st.st_ino, path, what});
}

void InputFiles::refuseOutput(const std::string& path) const {
    struct stat st = {};
    if (stat(path.c_str(), &st) != 0) {
        return; // nothing there yet (or a dangling link): no input can be overwritten
    }
    for (const Input& in : inputs_) {
        // Both numbers must match, because an inode number is unique only within its own device.
        if (in.device == st.st_dev && in.inode == st.st_ino) {
            throw ToolError("output '" + path + "' is the " + in.what + " '" + in.path +
                                "' (the same file); nothing was written",
                            ExitCode::Output);
        }
    }
}

} // namespace orvik
