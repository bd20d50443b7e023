// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

enum NoteEventType : std::int32_t {
    EVENT_NOTE_ON = 1,
    EVENT_NOTE_OFF = 2,
    EVENT_NONE = 3,
};

// One note event as the MIDI intake queues it: what happened, to which note,
// how hard, and at which frame of the audio block.
struct NoteEvent {
    std::int32_t type = EVENT_NONE;
    std::int32_t note = 0;
    std::int32_t velocity = 0;
    std::int32_t deltaFrames = 0;
};

} // namespace orvik
