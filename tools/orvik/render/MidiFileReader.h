// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvik {

// Reads the bytes of a Standard MIDI File (format 0 or 1, ticks per quarter
// note) into its channel messages and tempo changes, each with its absolute
// tick, in file order. Running status is expanded; meta events, system
// exclusive messages and escapes (F0/F7) are skipped by their lengths; chunks
// other than tracks are skipped. Every length is checked against the bytes
// that are there, and the work is one pass over them. A file it cannot read
// throws ToolError with the reason and the byte offset where it was found.
class MidiFileReader {
public:
    struct ChannelMessage {
        std::int64_t tick = 0;
        int track = 0; // 0-based
        std::uint8_t bytes[3] = {};
        int length = 0; // 2 or 3
    };

    struct TempoChange {
        std::int64_t tick = 0;
        std::int64_t microsPerQuarter = 0;
    };

    struct Contents {
        int format = 0;
        int ticksPerQuarter = 0;
        int trackCount = 0;
        std::vector<ChannelMessage> messages; // track by track, each in file order
        std::vector<TempoChange> tempos;      // track by track, each in file order
    };

    static Contents read(const std::uint8_t* data, std::size_t size);
};

} // namespace orvik
