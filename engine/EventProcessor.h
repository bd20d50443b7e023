// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include "engine/NoteEvent.h"

#include <cstdint>

namespace orvik {

// Common base of the sound engine and its voices: both run at the host's
// sample rate and can be handed note events. Each derived class declares its
// own virtual init, since the engine and a voice are set up from different
// arguments.
class EventProcessor {
public:
    std::int32_t sampleRate = 0; // host rate in whole Hz

    virtual bool handleEvent(const NoteEvent& event) = 0;

protected:
    EventProcessor() = default;
    // Never deleted through the base: a voice lives in the engine's array.
    ~EventProcessor() = default;
    EventProcessor(const EventProcessor&) = default;
    EventProcessor& operator=(const EventProcessor&) = default;
};

} // namespace orvik
