// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/Kit.h"

namespace orvik {

// Holds the kit's busy flag for a scope: taken in the constructor, released in the
// destructor, so no path out of a critical section can forget the release. Every holder of
// the flag goes through it.
//
// How the constructor waits is the holder's choice: Spinning (no system call, the audio
// thread's wait), Yielding (other threads: yields while others are ahead, spins once next).
// The Try form takes the flag only when it is free and nobody waits for it; owns() tells.
// A null kit holds nothing (an engine without a kit).
class BusyGuard {
public:
    enum class Wait { Spinning, Yielding, Try };

    BusyGuard(Kit* kit, Wait wait) : kit_(kit) {
        if (kit_ == nullptr) {
            return;
        }
        switch (wait) {
        case Wait::Spinning:
            kit_->lockSpinning();
            break;
        case Wait::Yielding:
            kit_->lockYielding();
            break;
        case Wait::Try:
            if (!kit_->tryLock()) {
                kit_ = nullptr;
            }
            break;
        }
    }
    BusyGuard(Kit& kit, Wait wait) : BusyGuard(&kit, wait) {}
    ~BusyGuard() { release(); }

    BusyGuard(const BusyGuard&) = delete;
    BusyGuard& operator=(const BusyGuard&) = delete;

    // True while this guard holds the flag.
    bool owns() const { return kit_ != nullptr; }
    // Lets the flag go before the scope ends; nothing once released.
    void release() {
        if (kit_ != nullptr) {
            kit_->unlock();
            kit_ = nullptr;
        }
    }

private:
    Kit* kit_;
};

} // namespace orvik
