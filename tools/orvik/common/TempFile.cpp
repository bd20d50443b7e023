// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/TempFile.h"

#include "tools/orvik/common/ToolError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace orvik {

namespace {

constexpr mode_t NEW_FILE_MODE = 0666; // less the umask, as a plain create gives
constexpr int LINK_NAME_ATTEMPTS = 100;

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

std::string hiddenName(const std::string& finalPath, const std::string& tail) {
    return folderOf(finalPath) + "/." + baseOf(finalPath) + "." + tail;
}

} // namespace

TempFile::TempFile(const std::string& finalPath) : finalPath_(finalPath) {
    if (finalPath.empty() || finalPath.back() == '/') {
        throw ToolError("'" + finalPath + "' is not a file name", ExitCode::Output);
    }
    fd_ = open(folderOf(finalPath).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, NEW_FILE_MODE);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // mkstemp makes the name unique and opens it exclusively, so nothing
        // already at that name (or a link planted there) is followed.
        std::string pattern = hiddenName(finalPath, "XXXXXX");
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        fd_ = mkstemp(name.data());
        if (fd_ >= 0) {
            tempPath_ = name.data();
            const mode_t mask = umask(0);
            umask(mask);
            fchmod(fd_, NEW_FILE_MODE & ~mask);
        }
    }
    if (fd_ < 0) {
        fail();
    }
    struct stat old = {};
    if (stat(finalPath.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        fchmod(fd_, old.st_mode & 07777);
    }
}

TempFile::~TempFile() {
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!committed_ && !tempPath_.empty()) {
        unlink(tempPath_.c_str());
    }
}

void TempFile::fail() const {
    throw ToolError("cannot write '" + finalPath_ + "': " + std::strerror(errno), ExitCode::Output);
}

// Names the unnamed file: straight under the final name when that is free,
// else under a fresh hidden name that the rename below moves onto it.
void TempFile::linkIn() {
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, finalPath_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        return;
    }
    if (errno != EEXIST) {
        fail();
    }
    for (int attempt = 0; attempt < LINK_NAME_ATTEMPTS; ++attempt) {
        const std::string name =
            hiddenName(finalPath_, std::to_string(getpid()) + "-" + std::to_string(std::rand()));
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            tempPath_ = name;
            return;
        }
        if (errno != EEXIST) {
            fail();
        }
    }
    fail();
}

void TempFile::commit() {
    if (fsync(fd_) != 0) {
        fail();
    }
    if (tempPath_.empty()) {
        linkIn();
    }
    if (!tempPath_.empty() && std::rename(tempPath_.c_str(), finalPath_.c_str()) != 0) {
        fail();
    }
    committed_ = true;
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) {
        fail();
    }
}

} // namespace orvik
