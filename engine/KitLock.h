// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "params/Kit.h"
#include "platform/os/OsServices.h"

namespace orvik {

// Takes the kit's busy flag on a thread that may wait (editor, host calls):
// it sleeps a millisecond between attempts instead of spinning the way the
// audio thread does.
inline void lockKitSleeping(Kit& kit) {
    while (!kit.tryLock()) {
        sleepMilliseconds(1);
    }
}

} // namespace orvik
