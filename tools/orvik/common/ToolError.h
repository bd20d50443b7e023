// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <stdexcept>
#include <string>

namespace orvik {

// The tool's exit status by kind of failure, the same for every command (the
// README lists them). A signal that ends a render gives 128 plus its number.
enum class ExitCode : int {
    Success = 0,
    Failure = 1, // anything not below: the plug-in failed, the system refused
    Usage = 2,   // the command line: an unknown option, a value out of range
    Input = 3,   // an input file is missing, unreadable or not what it should be
    Output = 4,  // an output cannot be written, or would be one of the inputs
};
constexpr int SIGNAL_EXIT_BASE = 128;

// A failure the tool reports to the user as one line of text and a non-zero
// exit; the message is complete and needs no further context.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message, ExitCode code = ExitCode::Failure)
        : std::runtime_error(message), status_(static_cast<int>(code)) {}
    ToolError(const std::string& message, int status)
        : std::runtime_error(message), status_(status) {}

    int exitStatus() const { return status_; }

private:
    int status_;
};

} // namespace orvik
