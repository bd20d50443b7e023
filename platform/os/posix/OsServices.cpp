// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/OsServices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvik {

namespace {

// The full path of an executable found on PATH, or empty.
std::string findOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) {
        return {};
    }
    std::string dirs(path);
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) {
            end = dirs.size();
        }
        std::string dir = dirs.substr(start, end - start);
        if (!dir.empty()) {
            std::string candidate = dir + "/" + program;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        start = end + 1;
    }
    return {};
}

bool dialogsAllowed() {
    if (std::getenv("ORVIK_NO_DIALOGS") != nullptr) {
        return false;
    }
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

} // namespace

void showMessageBox(const char* caption, const char* text) {
    const char* c = caption ? caption : "";
    const char* t = text ? text : "";
    std::fprintf(stderr, "%s: %s\n", c, t);
    std::fflush(stderr);

    if (!dialogsAllowed()) {
        return;
    }
    const std::string zenity = findOnPath("zenity");
    if (zenity.empty()) {
        return;
    }
    // An argument vector, never a shell, so no text can become a command.
    // --no-markup keeps the text literal.
    std::string title = std::string("--title=") + c;
    std::string body = std::string("--text=") + t;
    char arg0[] = "zenity";
    char arg1[] = "--error";
    char arg2[] = "--no-markup";
    char* argv[] = {arg0, arg1, arg2, title.data(), body.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, zenity.c_str(), nullptr, nullptr, argv, environ) != 0) {
        return;
    }
    // Modal: wait until the user closes the box.
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds < 0) {
        milliseconds = 0;
    }
    timespec request{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec remaining{};
    while (nanosleep(&request, &remaining) != 0 && errno == EINTR) {
        request = remaining;
    }
}

} // namespace orvik
