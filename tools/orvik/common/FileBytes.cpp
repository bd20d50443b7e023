// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/FileBytes.h"

#include "tools/orvik/common/TempFile.h"
#include "tools/orvik/common/ToolError.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvik {

namespace {

// Whole files are read into memory and replaced through a temporary file, with the system's reason
// put into a thrown error when something fails. Both reading entry points go through one type that
// opens the path, accepts only a regular file and owns the descriptor. The read and write loops go
// on until the full count is moved, since one system call may move less or be interrupted by a
// signal.
[[noreturn]] void fail(const std::string& what, const std::string& path, const char* reason) {
    throw ToolError("cannot read " + what + " '" + path + "': " + reason, ExitCode::Input);
}

struct Fd {
    int fd;
    // A failed open leaves -1 here, which must not reach close.
    ~Fd() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// A regular file open for reading; the descriptor closes when it goes, also
// when a check throws.
struct RegularFile {
    // This member is complete before the constructor's body runs, so its destructor closes the
    // descriptor even when a check below throws.
    Fd file;
    std::uint64_t size = 0;

    RegularFile(const std::string& path, const std::string& what)
        // Not blocking: a FIFO opens at once (and is refused below) instead
        // of waiting for a writer.
        : file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)} {
        if (file.fd < 0) {
            fail(what, path, std::strerror(errno));
        }
        struct stat st = {};
        if (fstat(file.fd, &st) != 0) {
            fail(what, path, std::strerror(errno));
        }
        if (!S_ISREG(st.st_mode)) {
            fail(what, path, "not a regular file");
        }
        size = static_cast<std::uint64_t>(st.st_size);
    }
};

} // namespace

void FileBytes::requireReadable(const std::string& path, const std::string& what) {
    // The constructor makes all the checks; the descriptor closes again on return and no data is
    // read.
    const RegularFile f(path, what);
}

std::vector<std::uint8_t> FileBytes::read(const std::string& path, const std::string& what,
                                          std::uint64_t maxBytes) {
    const RegularFile f(path, what);
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly maxBytes passes.
    if (f.size > maxBytes) {
        fail(what, path, "file too large");
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(f.size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Each call asks only for what is left: after 300 of 1000 bytes it reads up to 700 at
        // position 300.
        const ssize_t n = ::read(f.file.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            fail(what, path, std::strerror(errno));
        }
        if (n == 0) {
            bytes.resize(done); // the file shrank while we read it
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    return bytes;
}

void FileBytes::writeAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    TempFile temp(path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(temp.descriptor(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw ToolError("cannot write '" + path + "': " + std::strerror(errno),
                            ExitCode::Output);
        }
        done += static_cast<std::size_t>(n);
    }
    // Reached only once every byte is written; a throw above skips it, so the old file is not
    // replaced.
    temp.commit();
}

} // namespace orvik
