// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/SharedLibrary.h"

#include <windows.h>

namespace orvik {

// Loads a DLL and looks up its exports by name, holding one module at a time. open releases an
// earlier module first, symbol answers null while nothing is loaded, and the destructor releases
// what is left.
SharedLibrary::~SharedLibrary() {
    close();
}

bool SharedLibrary::open(const std::string& path) {
    close();
    error_.clear();
    HMODULE module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        error_ =
            "LoadLibraryA failed for " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    handle_ = reinterpret_cast<void*>(module);
    return true;
}

void SharedLibrary::close() {
    if (handle_ != nullptr) {
        FreeLibrary(reinterpret_cast<HMODULE>(handle_));
        // Makes a repeated close harmless, as when the destructor follows an explicit one.
        handle_ = nullptr;
    }
}

void* SharedLibrary::symbol(const char* name) const {
    if (handle_ == nullptr || name == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name));
}

} // namespace orvik
