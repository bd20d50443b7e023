// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/os/FileDialog.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a dialog program as a child process and collects what it prints through a non-blocking
// pipe. start and startNotice build argument lists, and launch spawns the first program that can
// be started. The owner then calls poll repeatedly; when the child has ended, finish turns its
// output into a path and title, and poll hands out the outcome once before going back to Idle. The
// child id and pipe are valid only while the state is Running, and end may block while it stops
// the child.
extern char** environ;

namespace orvik {

namespace {

// More than any path a dialog answers; the rest of a longer answer is dropped unread.
constexpr std::size_t MAX_ANSWER = 65536;
constexpr std::size_t READ_CHUNK = 4096;
// How long an ended dialog gets to leave after SIGTERM before it is killed.
constexpr int TERMINATE_WAIT_STEPS = 100;
// 100 steps of 10 ms allow about one second.
constexpr long TERMINATE_STEP_NS = 10L * 1000 * 1000;

// Patterns as the dialog programs see them: Windows matches "*.WAV" in any case, these
// programs match case-sensitively, so each pattern also comes in lower case.
std::string patternsOf(const FileFilter& filter) {
    std::string given = filter.pattern ? filter.pattern : "*";
    std::string lower = given;
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // "*.WAV" becomes "*.WAV *.wav", while "*" has no distinct lower case and stays single.
    return lower == given ? given : given + " " + lower;
}

std::vector<std::string> zenityArguments(const FileDialogRequest& request, bool save) {
    std::vector<std::string> args = {"zenity", "--file-selection"};
    if (save) {
        args.emplace_back("--save");
    }
    args.push_back(std::string("--title=") + (request.title ? request.title : ""));
    if (request.initialFolder != nullptr && request.initialFolder[0] != '\0') {
        std::string folder = request.initialFolder;
        // The trailing slash makes zenity open the folder itself instead of taking its last part
        // as a file name.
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
        // The order is the reverse of zenity's, patterns before name: "*.WAV *.wav|Wave files",
        // with one filter per line.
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

bool dialogsOff() {
    // Being set is enough; the variable's value does not matter.
    return std::getenv("ORVIK_NO_DIALOGS") != nullptr;
}

} // namespace

FileDialog::~FileDialog() {
    end();
}

FileDialog::State FileDialog::start(const FileDialogRequest& request, bool save) {
    // The open dialog keeps its own settings and the new request is ignored.
    if (state == State::Running) {
        return state;
    }
    chosenPath.clear();
    chosenTitle.clear();
    if (dialogsOff()) {
        return State::Cancelled;
    }
    saving = save;
    notice = false;
    defaultExtension = request.defaultExtension != nullptr ? request.defaultExtension : "";
    return launch({zenityArguments(request, save), kdialogArguments(request, save)});
}

FileDialog::State FileDialog::startNotice(const char* caption, const char* text) {
    const char* c = caption ? caption : "";
    const char* t = text ? text : "";
    std::fprintf(stderr, "%s: %s\n", c, t);
    std::fflush(stderr);
    // One object follows one child, so a notice cannot open beside a running dialog; its text has
    // already gone to stderr.
    if (state == State::Running || dialogsOff()) {
        return State::Cancelled;
    }
    notice = true;
    // xmessage comes with the X utilities, so it is there when the dialog programs are not.
    const State started = launch({{"xmessage", "-center", "-title", c, "-buttons", "OK", t}});
    return started == State::NoProgram ? State::Cancelled : started;
}

FileDialog::State FileDialog::launch(const std::vector<Command>& commands) {
    answer.clear();
    pipeClosed = false;
    for (const Command& command : commands) {
        int fds[2];
        // Close-on-exec keeps both ends out of other programs the process starts. The copy made on
        // the child's standard output does not carry the flag.
        if (pipe2(fds, O_CLOEXEC) != 0) {
            return State::Cancelled;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        // No shell: every text stays one argument.
        std::vector<char*> argv;
        for (const std::string& a : command) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent has to drop its write end, or reading would never reach end of file after the
        // child exits.
        close(fds[1]);
        // A program that cannot be started moves on to the next command.
        if (spawned != 0) {
            close(fds[0]);
            continue;
        }
        const int flags = fcntl(fds[0], F_GETFL);
        fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
        child = pid;
        answerPipe = fds[0];
        state = State::Running;
        return state;
    }
    return State::NoProgram;
}

void FileDialog::drain() {
    char buffer[READ_CHUNK];
    while (!pipeClosed) {
        const ssize_t got = read(answerPipe, buffer, sizeof buffer);
        if (got > 0) {
            // Past the limit, output is still read but thrown away, so the child cannot block on a
            // full pipe. The size is checked before appending, so the answer can reach 65535 +
            // 4096 = 69631 bytes.
            if (answer.size() < MAX_ANSWER) {
                answer.append(buffer, static_cast<std::size_t>(got));
            }
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        } else {
            pipeClosed = true;
        }
    }
}

FileDialog::State FileDialog::poll() {
    if (state != State::Running) {
        const State outcome = state;
        state = State::Idle;
        return outcome;
    }
    drain();
    int status = 0;
    pid_t waited = 0;
    // Zero means still running, the child's id that it has ended, and a negative result that there
    // is no child to wait for.
    while ((waited = waitpid(static_cast<pid_t>(child), &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (waited == 0) {
        return State::Running;
    }
    if (waited < 0) {
        // A host that collects its children itself leaves no status: the closed answer
        // pipe tells the end, and the answer decides.
        if (!pipeClosed) {
            return State::Running;
        }
        finish(true);
    } else {
        // The child may have written between the first drain and its exit; now all its output is
        // in the pipe.
        drain();
        finish(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const State outcome = state;
    state = State::Idle;
    return outcome;
}

void FileDialog::finish(bool succeeded) {
    if (answerPipe >= 0) {
        close(answerPipe);
    }
    answerPipe = -1;
    child = -1;
    // Set first so that every early return below reports Cancelled; a notice always ends that way.
    state = State::Cancelled;
    if (notice) {
        return;
    }
    // Removes the one newline the program prints after the path.
    if (!answer.empty() && answer.back() == '\n') {
        answer.pop_back();
    }
    // A zero byte would cut the path short for callers of path(), which returns a C string.
    if (!succeeded || answer.empty() || answer.find('\0') != std::string::npos) {
        return;
    }
    std::size_t nameStart = answer.rfind('/');
    // The search for a dot starts at the file name, so dots in folders do not count: with
    // extension "wav", "/music.old/take" becomes "/music.old/take.wav".
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    if (saving && !defaultExtension.empty() && nameStart < answer.size() &&
        answer.find('.', nameStart) == std::string::npos) {
        // As the Windows dialog does for a name typed without an extension.
        answer += '.';
        answer += defaultExtension;
    }
    chosenPath = answer;
    chosenTitle = answer.substr(nameStart);
    state = State::Chosen;
}

void FileDialog::end() {
    // Drops an outcome not yet taken; path and title stay until the next start.
    if (state != State::Running) {
        state = State::Idle;
        return;
    }
    const pid_t pid = static_cast<pid_t>(child);
    kill(pid, SIGTERM);
    bool collected = false;
    for (int i = 0; i < TERMINATE_WAIT_STEPS && !collected; ++i) {
        const pid_t waited = waitpid(pid, nullptr, WNOHANG);
        // An error other than an interruption means there is no child left to collect, so SIGKILL
        // is not sent to an id that may by now belong to another process.
        if (waited == pid || (waited < 0 && errno != EINTR)) {
            collected = true;
        } else {
            timespec step{0, TERMINATE_STEP_NS};
            nanosleep(&step, nullptr);
        }
    }
    if (!collected) {
        kill(pid, SIGKILL);
        // SIGKILL cannot be ignored, so this blocking wait collects the child and leaves no
        // zombie.
        while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    close(answerPipe);
    answerPipe = -1;
    child = -1;
    answer.clear();
    state = State::Idle;
}

} // namespace orvik
