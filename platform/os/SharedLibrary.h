// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// A loaded dynamic library (a .so through dlopen, a .dll through
// LoadLibraryA) and lookup of its exported symbols. Unloads on destruction.
class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();

    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library at path, unloading any previous one; false with
    // error() set on failure.
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return handle_ != nullptr; }

    // The address of an exported symbol, or null.
    void* symbol(const char* name) const;

    const std::string& error() const { return error_; }

private:
    void* handle_ = nullptr;
    std::string error_;
};

} // namespace orvik
