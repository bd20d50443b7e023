// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/Program.h"

namespace orvik {

// Copies template descriptors into the program's own vector, then builds a pointer table into that
// vector for lookup by index. The copies come first because growing the vector later could move
// them and leave the table dangling. A negative count is taken as zero, and then templates is
// never read.
Program::Program(int parameterCount, const char* name, ParameterDescriptor* const* templates) {
    copyText(name_, name, PROGRAM_NAME_SIZE);
    const int count = parameterCount > 0 ? parameterCount : 0;
    descriptors_.reserve(count);
    for (int i = 0; i < count; ++i) {
        descriptors_.push_back(*templates[i]);
    }
    params_.reserve(count);
    for (auto& d : descriptors_) {
        // Replaces the flag pointer copied from the template, tying the descriptor to the summary
        // that this program's takeAnyMarked reads.
        d.tableMarked = &anyMarked_;
        params_.push_back(&d);
    }
}

void Program::getName(char* text) const {
    copyText(text, name_, PROGRAM_NAME_SIZE);
}

void Program::setName(const char* text) {
    copyText(name_, text, PROGRAM_NAME_SIZE);
}

ParameterDescriptor* Program::getParameter(int index) {
    if (index < 0 || index >= parameterCount()) {
        return nullptr;
    }
    return params_[index];
}

const ParameterDescriptor* Program::getParameter(int index) const {
    if (index < 0 || index >= parameterCount()) {
        return nullptr;
    }
    return params_[index];
}

} // namespace orvik
