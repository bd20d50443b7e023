// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/Program.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace orvik {

// The instrument's parameter state: its programs, and the busy flag that keeps
// the audio thread and the short swaps of prepared state apart. The flag is a
// ticket lock, so waiters are served in the order they came and a thread that
// waits for it is never overtaken by an audio thread taking it back to back.
// It is not re-entrant and never held across a call into the host; it is
// taken and released only through a BusyGuard (params/BusyGuard.h).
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

    // True while some thread holds the busy flag (or it has passed to a waiter).
    bool isLocked() const {
        return next_.load(std::memory_order_relaxed) != serving_.load(std::memory_order_relaxed);
    }

private:
    friend class BusyGuard;

    // Takes the busy flag if it is free and nobody waits for it; false (and no
    // change) otherwise.
    bool tryLock() {
        std::uint32_t serving = serving_.load(std::memory_order_acquire);
        return next_.compare_exchange_strong(serving, serving + 1, std::memory_order_acquire,
                                             std::memory_order_relaxed);
    }
    void unlock() { serving_.fetch_add(1, std::memory_order_release); }
    // Takes the flag, spinning without a system call (the audio thread's wait).
    void lockSpinning();
    // Takes the flag for threads that may wait: yields the processor while others are
    // ahead of it, spins once it is next, so nobody queued behind waits for it to wake.
    void lockYielding();

    int programCount_;
    int parameterCount_;
    std::atomic<std::uint32_t> next_{0};    // the ticket the next taker draws
    std::atomic<std::uint32_t> serving_{0}; // the ticket that holds the flag
    std::vector<std::unique_ptr<Program>> programs_;
};

} // namespace orvik
