// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParameterDescriptor.h"

#include <vector>

namespace orvik {

// One named program: a complete, owned copy of the parameter descriptors.
class Program {
public:
    // Copies the first parameterCount descriptors of the template table.
    Program(int parameterCount, const char* name, ParameterDescriptor* const* templates);

    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int parameterCount() const { return static_cast<int>(descriptors_.size()); }

    void getName(char* text) const; // text holds PROGRAM_NAME_SIZE bytes
    void setName(const char* text); // truncated to 23 characters
    const char* name() const { return name_; }

    // The descriptor of a parameter index, or null outside 0..parameterCount-1.
    ParameterDescriptor* getParameter(int index);
    const ParameterDescriptor* getParameter(int index) const;

    // The descriptor table, indexed by parameter.
    ParameterDescriptor** params() { return params_.data(); }

private:
    char name_[PROGRAM_NAME_SIZE] = {};
    std::vector<ParameterDescriptor> descriptors_;
    std::vector<ParameterDescriptor*> params_;
};

} // namespace orvik
