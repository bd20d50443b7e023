// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/SoundEngine.h"
#include "params/BusyGuard.h"

namespace orvik {

// The short swap of a sample or kit operation: everything slow (files, allocation, copying
// sample data, checking an image) is done before one is made; it holds the kit's busy flag
// (yielding while it waits) for its scope, and resets the voice pool before the flag goes,
// so an audio block waiting for the flag never renders lists or pads being rewritten. What
// was swapped out is freed by the caller after the scope. `ready` is not touched.
class ExclusiveAccess {
public:
    explicit ExclusiveAccess(SoundEngine& engine)
        : engine_(engine), guard_(engine.getKit(), BusyGuard::Wait::Yielding) {}
    ~ExclusiveAccess() { engine_.resetVoicePool(); }

    ExclusiveAccess(const ExclusiveAccess&) = delete;
    ExclusiveAccess& operator=(const ExclusiveAccess&) = delete;

private:
    SoundEngine& engine_;
    BusyGuard guard_; // released after the destructor's body, so the reset happens under it
};

} // namespace orvik
