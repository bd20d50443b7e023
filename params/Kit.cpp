// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/Kit.h"

#include <cstdio>
#include <thread>

namespace orvik {

Kit::Kit(int programCount, int parameterCount, const char* kitName,
         ParameterDescriptor* const* templates)
    : programCount_(programCount), parameterCount_(parameterCount) {
    programs_.reserve(programCount);
    for (int i = 0; i < programCount; ++i) {
        char name[PROGRAM_NAME_SIZE];
        std::snprintf(name, sizeof name, "%s %d", kitName ? kitName : "", i + 1);
        programs_.push_back(std::make_unique<Program>(parameterCount, name, templates));
    }
}

Program* Kit::getProgram(int index) {
    if (index < 0 || index >= programCount_) {
        return nullptr;
    }
    return programs_[index].get();
}

ParameterDescriptor** Kit::getProgramParams(int index) {
    Program* p = getProgram(index);
    return p ? p->params() : nullptr;
}

void Kit::copyProgram(int source, int destination) {
    if (source < 0 || source >= programCount_ || destination < 0 || destination >= programCount_ ||
        source == destination) {
        return;
    }
    Program* src = programs_[source].get();
    programs_[destination] = std::make_unique<Program>(parameterCount_, src->name(), src->params());
}

void Kit::lockSpinning() {
    const std::uint32_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
    while (serving_.load(std::memory_order_acquire) != ticket) {
        // Spin without sleeping or calling the system: every holder is a short
        // critical section and the audio thread must not block in the kernel.
#if defined(__i386__) || defined(__x86_64__)
        __builtin_ia32_pause();
#endif
    }
}

void Kit::lockYielding() {
    const std::uint32_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
    for (;;) {
        const std::uint32_t serving = serving_.load(std::memory_order_acquire);
        if (serving == ticket) {
            return;
        }
        if (ticket - serving == 1) {
            // Next in line: spin, so the flag is taken the moment it is free. An audio
            // thread queued behind this one must never wait for it to be scheduled again.
#if defined(__i386__) || defined(__x86_64__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

} // namespace orvik
