// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvik {

// Checks that a plug-in binary is whole before it is loaded: a file cut short
// (a copy or download that stopped) maps pages past its end, and the first
// touch of one kills the process with SIGBUS. An ELF file's program and
// section headers say how far its contents reach; each must end inside the
// file. Files of other kinds are left to the loader to judge.
class PluginBinary {
public:
    // Throws ToolError naming the path and what reaches past the end.
    static void requireComplete(const std::string& path);
    // The same check on the file's bytes; an empty string when complete.
    static std::string problem(const std::uint8_t* data, std::size_t size);
};

} // namespace orvik
