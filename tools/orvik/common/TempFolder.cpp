// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/TempFolder.h"

#include "tools/orvik/common/ToolError.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace orvik {

// Creates a uniquely named folder through mkdtemp and keeps its path, then deletes that path
// recursively on destruction, ignoring errors.
TempFolder::TempFolder() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) {
        base = "/tmp";
    }
    std::string pattern = base + "/orvik-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the six X characters in place, so it needs a writable, null-terminated
    // copy.
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        throw ToolError("cannot make a temporary folder in '" + base + "': " + std::strerror(errno),
                        ExitCode::Output);
    }
    path_ = name.data();
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code form keeps a file system failure from throwing out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

} // namespace orvik
