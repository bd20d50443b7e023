// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// How sample and kit operations swap prepared state in: everything slow (files, allocation,
// copying sample data, checking an image) is done before; then the kit's busy flag is taken
// for the swap itself, and the voice pool is reset before the flag goes, so an audio block
// waiting for the flag never renders lists or pads being rewritten. What was swapped out is
// freed by the caller after endExclusiveAccess. `ready` is not touched.

#include "engine/SoundEngine.h"
#include "params/Kit.h"

namespace orvik {

inline void beginExclusiveAccess(SoundEngine& engine) {
    if (Kit* kit = engine.getKit()) {
        kit->lockYielding();
    }
}

inline void endExclusiveAccess(SoundEngine& engine) {
    engine.resetVoicePool();
    if (Kit* kit = engine.getKit()) {
        kit->unlock();
    }
}

} // namespace orvik
