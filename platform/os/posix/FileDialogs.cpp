// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/FileDialogs.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orvik {

namespace {

// More than any path a dialog answers; the rest of a longer answer is dropped unread.
constexpr std::size_t MAX_ANSWER = 65536;

enum class Outcome { NotFound, Chosen, Cancelled };

// Patterns as the dialog programs see them: Windows matches "*.WAV" in any case, these
// programs match case-sensitively, so each pattern also comes in lower case.
std::string patternsOf(const FileFilter& filter) {
    std::string given = filter.pattern ? filter.pattern : "*";
    std::string lower = given;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower == given ? given : given + " " + lower;
}

// Runs the program with the arguments (no shell: every text stays one argument) and collects
// its standard output. NotFound when the program cannot be started.
Outcome runDialog(const std::vector<std::string>& args, std::string& answer) {
    int fds[2];
    if (pipe(fds) != 0) {
        return Outcome::Cancelled;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);

    std::vector<char*> argv;
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (spawned != 0) {
        close(fds[0]);
        return Outcome::NotFound;
    }

    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        if (answer.size() < MAX_ANSWER) {
            answer.append(buffer, static_cast<std::size_t>(got));
        }
    }
    close(fds[0]);

    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    // A host that ignores SIGCHLD leaves no status to collect; the answer then decides.
    const bool succeeded = waited < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (!answer.empty() && answer.back() == '\n') {
        answer.pop_back();
    }
    return succeeded && !answer.empty() ? Outcome::Chosen : Outcome::Cancelled;
}

std::vector<std::string> zenityArguments(const FileDialogRequest& request, bool save) {
    std::vector<std::string> args = {"zenity", "--file-selection"};
    if (save) {
        args.emplace_back("--save");
    }
    args.push_back(std::string("--title=") + (request.title ? request.title : ""));
    if (request.initialFolder != nullptr && request.initialFolder[0] != '\0') {
        std::string folder = request.initialFolder;
        if (folder.back() != '/') {
            folder += '/';
        }
        args.push_back("--filename=" + folder);
    }
    for (int i = 0; i < request.filterCount; ++i) {
        const FileFilter& f = request.filters[i];
        args.push_back(std::string("--file-filter=") + (f.name ? f.name : "") + " | " +
                       patternsOf(f));
    }
    return args;
}

std::vector<std::string> kdialogArguments(const FileDialogRequest& request, bool save) {
    std::string filters;
    for (int i = 0; i < request.filterCount; ++i) {
        const FileFilter& f = request.filters[i];
        if (!filters.empty()) {
            filters += '\n';
        }
        filters += patternsOf(f) + "|" + (f.name ? f.name : "");
    }
    const char* folder = request.initialFolder != nullptr && request.initialFolder[0] != '\0'
                             ? request.initialFolder
                             : ".";
    return {"kdialog",
            "--title",
            request.title ? request.title : "",
            save ? "--getsavefilename" : "--getopenfilename",
            folder,
            filters};
}

bool showDialog(const FileDialogRequest& request, bool save, char* path, int pathSize, char* title,
                int titleSize) {
    if (path == nullptr || pathSize <= 0) {
        return false;
    }
    path[0] = '\0';
    if (title != nullptr && titleSize > 0) {
        title[0] = '\0';
    }
    if (std::getenv("ORVIK_NO_DIALOGS") != nullptr) {
        return false;
    }
    std::string answer;
    Outcome outcome = runDialog(zenityArguments(request, save), answer);
    if (outcome == Outcome::NotFound) {
        answer.clear();
        outcome = runDialog(kdialogArguments(request, save), answer);
    }
    if (outcome != Outcome::Chosen || answer.find('\0') != std::string::npos) {
        return false;
    }

    std::size_t nameStart = answer.rfind('/');
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    if (save && request.defaultExtension != nullptr && request.defaultExtension[0] != '\0' &&
        nameStart < answer.size() && answer.find('.', nameStart) == std::string::npos) {
        // As the Windows dialog does for a name typed without an extension.
        answer += '.';
        answer += request.defaultExtension;
    }
    const std::string name = answer.substr(nameStart);
    // A path that does not fit fails the dialog, which counts as a cancel.
    if (answer.size() + 1 > static_cast<std::size_t>(pathSize) ||
        (title != nullptr && name.size() + 1 > static_cast<std::size_t>(titleSize))) {
        return false;
    }
    std::memcpy(path, answer.c_str(), answer.size() + 1);
    if (title != nullptr) {
        std::memcpy(title, name.c_str(), name.size() + 1);
    }
    return true;
}

} // namespace

bool showOpenDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize) {
    return showDialog(request, false, path, pathSize, title, titleSize);
}

bool showSaveDialog(const FileDialogRequest& request, char* path, int pathSize, char* title,
                    int titleSize) {
    return showDialog(request, true, path, pathSize, title, titleSize);
}

} // namespace orvik
