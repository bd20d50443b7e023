// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <stdexcept>
#include <string>

namespace orvik {

// A failure the tool reports to the user as one line of text and a non-zero
// exit; the message is complete and needs no further context.
class ToolError : public std::runtime_error {
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace orvik
