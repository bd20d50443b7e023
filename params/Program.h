// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/ParameterDescriptor.h"

#include <atomic>
#include <cstdint>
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

    // True if any descriptor of the table may have been marked since the last call, and
    // lowers the summary; false means no descriptor is marked. Only the parameter pass
    // calls it, before it takes the marks. A writer stores its mark, then raises the
    // summary with release; this exchange is an acquire. If the writer's raise comes
    // first in the summary's order, the exchange reads it and the mark before it is
    // visible to the takes that follow; if it comes after, the summary stays up and the
    // next pass scans. Either way no mark is lost. The plain load first spares an idle
    // pass the locked exchange: a raise it misses is in the summary for the next pass.
    bool takeAnyMarked() {
        if (anyMarked_.load(std::memory_order_relaxed) == 0) {
            return false;
        }
        return anyMarked_.exchange(0, std::memory_order_acquire) != 0;
    }

private:
    char name_[PROGRAM_NAME_SIZE] = {};
    std::vector<ParameterDescriptor> descriptors_;
    std::vector<ParameterDescriptor*> params_;
    // Up at first: the copied descriptors arrive marked.
    std::atomic<std::uint8_t> anyMarked_{1};
};

} // namespace orvik
