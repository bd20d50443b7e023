// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/PluginLocator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace orvik {

namespace {

// Looks for the plug-in in the build tree of the running executable, then under the home
// directory, and falls back to a path that may not exist.
constexpr const char* PLUGIN_FILE = "ORVIK.so";

} // namespace

std::string PluginLocator::defaultPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The tool lives in build/<preset>/tools/orvik/, the plug-in in build/<preset>/plugin/.
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    fs::path built;
    if (!ec) {
        // Three parents lead from build/<preset>/tools/orvik/<tool> up to build/<preset>.
        built = self.parent_path().parent_path().parent_path() / "plugin" / PLUGIN_FILE;
        if (fs::is_regular_file(built, ec)) {
            return built.string();
        }
    }
    if (const char* home = std::getenv("HOME")) {
        const fs::path installed = fs::path(home) / ".vst" / PLUGIN_FILE;
        if (fs::is_regular_file(installed, ec)) {
            return installed.string();
        }
    }
    // built is empty only when the executable's link could not be read.
    return built.empty() ? std::string(PLUGIN_FILE) : built.string();
}

} // namespace orvik
