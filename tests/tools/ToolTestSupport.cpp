// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Gives the tool tests their temporary folders, child processes and sound file access. Everything
// that starts a program goes through run, which sends the child's output to a temporary log and
// reads it back after the exit; the sox and mido helpers build an argument vector for it and turn
// a non-zero exit into a test failure. The environment declared here is handed on to those
// children.
extern char** environ;

namespace orvik::test {

ScratchFolder::ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvik-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs a writable buffer ending in a null
    // character.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
        ADD_FAILURE() << "cannot make a scratch folder";
    }
    path_ = name.data();
}

ScratchFolder::~ScratchFolder() {
    // The error_code form does not throw on a file system error, which would end the program if it
    // escaped this destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> ScratchFolder::entries() const {
    std::vector<std::string> names;
    // Lists the top level alone: a subfolder counts as one name and its contents are not visited.
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

RunResult run(const std::vector<std::string>& argv,
              const std::function<void(pid_t)>& whileRunning) {
    RunResult result;
    // A file rather than a pipe takes the output, so a child that writes a lot cannot block while
    // nobody reads.
    char logName[] = "/tmp/orvik-run-XXXXXX";
    const int log = mkstemp(logName);
    if (log < 0) {
        ADD_FAILURE() << "cannot make a log file";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, log, STDOUT_FILENO);
    // Both streams share one open file and its write position, so neither overwrites the other.
    posix_spawn_file_actions_adddup2(&actions, log, STDERR_FILENO);
    // A program that reads standard input gets end of file at once instead of waiting for a
    // terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const auto& a : argv) {
        // The pointers refer to the caller's strings, which outlive the call; the cast is there
        // because the spawn interface takes non-const pointers.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    // Looks the program up in PATH if its name has no slash, and returns an error number rather
    // than setting errno.
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        if (whileRunning) {
            // The child has not been waited for yet, so its process id cannot have been reused,
            // even if it has already exited.
            whileRunning(pid);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A child killed by signal 9 gives 128 + 9 = 137, as in a shell.
        result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        result.signalled = WIFSIGNALED(status);
    } else {
        ADD_FAILURE() << "cannot start " << argv[0];
    }
    close(log);
    // Opened afresh by name, so reading starts at the beginning and not where the child stopped
    // writing.
    std::ifstream in(logName);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    unlink(logName);
    return result;
}

void writeMidiWithMido(const std::string& path, int fmt, const std::string& snippet) {
    const std::string script =
        "import sys, mido\npath = sys.argv[1]\nfmt = int(sys.argv[2])\n" + snippet;
    const RunResult r = run({ORVIK_TEST_PYTHON, "-c", script, path, std::to_string(fmt)});
    ASSERT_EQ(r.exitCode, 0) << "python3-mido failed:\n" << r.output;
}

std::vector<float> readFrames(const std::string& path, SF_INFO& info) {
    // Clears what an earlier call may have left, since libsndfile wants a zero format when opening
    // for reading.
    info = {};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << path;
    if (f == nullptr) {
        return {};
    }
    std::vector<float> all(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, all.data(), info.frames);
    sf_close(f);
    return all;
}

void runSox(const std::vector<std::string>& args) {
    std::vector<std::string> argv{ORVIK_TEST_SOX};
    argv.insert(argv.end(), args.begin(), args.end());
    const RunResult r = run(argv);
    ASSERT_EQ(r.exitCode, 0) << "sox failed:\n" << r.output;
}

} // namespace orvik::test
