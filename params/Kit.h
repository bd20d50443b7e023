// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/Program.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvik {

// The instrument's parameter state: its programs, and the one-byte busy flag
// that is the system's only lock. The flag is a test-and-set, not re-entrant,
// and never held across a call into the host.
class Kit {
public:
    Kit(int programCount, int parameterCount, const char* kitName,
        ParameterDescriptor* const* templates);

    Kit(const Kit&) = delete;
    Kit& operator=(const Kit&) = delete;

    int programCount() const { return programCount_; }
    int parameterCount() const { return parameterCount_; }

    // The program, or null for an index outside 0..programCount-1.
    Program* getProgram(int index);
    // The program's descriptor table, or null for an index out of range.
    ParameterDescriptor** getProgramParams(int index);

    // Replaces the destination with a copy of the source; does nothing unless
    // both indices are in range and differ.
    void copyProgram(int source, int destination);

    // Takes the busy flag if it is free; false (and no change) when taken.
    bool tryLock() { return busy_.exchange(1, std::memory_order_acquire) == 0; }
    void unlock() { busy_.store(0, std::memory_order_release); }
    bool isLocked() const { return busy_.load(std::memory_order_relaxed) != 0; }
    // Takes the flag, spinning between attempts (the audio thread's wait).
    void lockSpinning();

private:
    int programCount_;
    int parameterCount_;
    std::atomic<std::uint8_t> busy_{0};
    std::vector<std::unique_ptr<Program>> programs_;
};

} // namespace orvik
