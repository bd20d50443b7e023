// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/TempFile.h"

#include "tools/orvik/common/ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvik {

namespace {

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TempFile::TempFile(const std::string& finalPath) : finalPath_(finalPath) {
    if (finalPath.empty() || finalPath.back() == '/') {
        throw ToolError("'" + finalPath + "' is not a file name");
    }
    // mkstemp makes the name unique and opens it exclusively, so nothing
    // already at that name (or a link planted there) is followed.
    std::string pattern = folderOf(finalPath) + "/." + baseOf(finalPath) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        throw ToolError("cannot write '" + finalPath + "': " + std::strerror(errno));
    }
    tempPath_ = name.data();
    // mkstemp creates 0600; give the file the permissions a plain create would.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd_, 0666 & ~mask);
}

TempFile::~TempFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!committed_ && !tempPath_.empty()) {
        unlink(tempPath_.c_str());
    }
}

int TempFile::releaseDescriptor() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

void TempFile::commit() {
    if (fd_ >= 0) {
        const bool synced = fsync(fd_) == 0;
        const bool closed = close(fd_) == 0;
        fd_ = -1;
        if (!synced || !closed) {
            throw ToolError("cannot write '" + finalPath_ + "': " + std::strerror(errno));
        }
    }
    if (std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        throw ToolError("cannot write '" + finalPath_ + "': " + std::strerror(errno));
    }
    committed_ = true;
}

} // namespace orvik
