// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// Shared helpers of the tool tests: a scratch folder per test, running
// programs, and test material made by third-party writers.

#include <sndfile.h>

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvik::test {

// A fresh folder, removed at the end of the test.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }
    std::vector<std::string> entries() const; // names in the folder, sorted

private:
    std::filesystem::path path_;
};

struct RunResult {
    int exitCode = -1;      // the exit status, or 128 + the signal that ended it
    bool signalled = false; // ended by a signal, not by exiting
    std::string output;     // standard output and standard error together
};

// Runs a program with an argument vector (no shell) and collects its output;
// whileRunning, if given, gets the process id before the program is waited for.
RunResult run(const std::vector<std::string>& argv,
              const std::function<void(pid_t)>& whileRunning = {});

// Writes a Standard MIDI File with python3-mido from a Python snippet that
// sees `mido`, `path` (the output file) and `fmt` (0 or 1); fails the test on error.
void writeMidiWithMido(const std::string& path, int fmt, const std::string& snippet);

// A sound file's interleaved frames as floats, its format in info; fails the
// test (and returns nothing) when the file cannot be read.
std::vector<float> readFrames(const std::string& path, SF_INFO& info);

// Runs sox with the given arguments; fails the test on error.
void runSox(const std::vector<std::string>& args);

} // namespace orvik::test
