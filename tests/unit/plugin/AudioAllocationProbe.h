// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>

namespace orvik::test {
// Marks the calling thread as the audio thread (or no longer).
void markAudioThread(bool on);
// Allocator calls (new and delete of any form) made on a marked thread so far.
std::size_t audioThreadAllocatorCalls();
} // namespace orvik::test
