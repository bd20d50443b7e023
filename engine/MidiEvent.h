// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstdint>

namespace orvik {

// One short MIDI message as the engine takes it in, whatever plug-in format
// delivered it: the frame of the coming block it belongs to and its bytes
// (unused bytes 0). The engine masks the data bytes itself.
struct MidiEvent {
    std::int32_t deltaFrames = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

} // namespace orvik
