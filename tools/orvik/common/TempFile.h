// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <string>

namespace orvik {

// A new file under a temporary name in the folder of its final path. It is
// renamed to the final path by commit(); destroyed uncommitted, it is removed,
// so an interrupted or failed write leaves nothing behind.
class TempFile {
public:
    // Creates the temporary file; throws ToolError when the folder is not writable.
    explicit TempFile(const std::string& finalPath);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // Open descriptor of the temporary file, owned by this object until
    // releaseDescriptor() hands it to someone who closes it.
    int descriptor() const { return fd_; }
    int releaseDescriptor();
    const std::string& tempPath() const { return tempPath_; }
    const std::string& finalPath() const { return finalPath_; }

    // Flushes, closes (if still owned) and renames onto the final path; throws on failure.
    void commit();

private:
    std::string finalPath_;
    std::string tempPath_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace orvik
