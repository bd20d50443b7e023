// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// How sample and kit operations keep the audio callbacks away while they rewrite slots,
// pointers and descriptors: take the kit's busy flag, then clear `ready`; at the end reset
// the voice pool while the flag is still held, release the flag and set `ready` again.

#include "engine/SoundEngine.h"
#include "params/Kit.h"

namespace orvik {

inline void beginExclusiveAccess(SoundEngine& engine) {
    if (Kit* kit = engine.getKit()) {
        kit->lockSpinning();
    }
    engine.setReady(false);
}

// The pool is reset before the flag goes, so an audio callback that passed its `ready` test
// just before and now waits for the flag never renders lists being rewritten.
inline void endExclusiveAccess(SoundEngine& engine) {
    engine.resetVoicePool();
    if (Kit* kit = engine.getKit()) {
        kit->unlock();
    }
    engine.setReady(true);
}

} // namespace orvik
