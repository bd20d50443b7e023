// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>

namespace orvik {
class Kit;
}

namespace orvik::test {
// Marks the calling thread as the audio thread (or no longer).
void markAudioThread(bool on);
// Allocator calls (new and delete of any form) made on a marked thread so far.
std::size_t audioThreadAllocatorCalls();
// Watches the kit's busy flag (null: none): from now on every allocator call made while it
// is held counts. With one thread running, that thread is the holder.
void watchBusyFlag(const Kit* kit);
// Allocator calls made while the watched flag was held, since the last watchBusyFlag.
std::size_t callsUnderBusyFlag();
} // namespace orvik::test
