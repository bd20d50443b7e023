// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// A new file that takes the place of its final path only when complete. It is
// made without a name (O_TMPFILE) in the final path's folder, so that nothing
// is left behind by a failure, a signal or kill -9; commit() links it in
// under the final name. Where the file system cannot make unnamed files, it
// is made under a hidden temporary name instead, removed when not committed.
// A file it replaces keeps its permissions.
class TempFile {
public:
    // Creates the file; throws ToolError when the folder is not writable.
    explicit TempFile(const std::string& finalPath);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Open descriptor of the file, owned by this object.
    int descriptor() const { return fd_; }
    const std::string& finalPath() const { return finalPath_; }

    // Flushes the file, gives it the final name (replacing what was there)
    // and closes it; throws on failure.
    void commit();

private:
    std::string finalPath_;
    std::string tempPath_; // empty while the file has no name
    int fd_ = -1;
    bool committed_ = false;

    [[noreturn]] void fail() const;
    void linkIn();
};

} // namespace orvik
