// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvik {

// The channel messages of a Standard MIDI File (format 0 or 1) in playing
// order, with their absolute times through the file's tempo map. Running
// status is expanded; a note-on with velocity 0 is kept as it is and counts
// as a note-off. Meta events and system exclusive messages are left out.
class MidiSchedule {
public:
    struct Message {
        std::int64_t tick = 0;
        double seconds = 0.0;
        int track = 0; // 0-based
        std::uint8_t bytes[3] = {};
        int length = 0; // 2 or 3

        bool isNoteOn() const { return (bytes[0] & 0xF0) == 0x90 && bytes[2] != 0; }
        bool isNoteOff() const {
            return (bytes[0] & 0xF0) == 0x80 || ((bytes[0] & 0xF0) == 0x90 && bytes[2] == 0);
        }
    };

    // Reads the file; throws ToolError with a readable reason when it cannot.
    static MidiSchedule load(const std::string& path);
    // The same from the file's bytes; the error names the byte offset only.
    static MidiSchedule parse(const std::uint8_t* data, std::size_t size);

    const std::vector<Message>& messages() const { return messages_; }
    // Replaces the note number of every note-on, note-off and key pressure
    // message by to[note].
    void mapNotes(const std::array<int, 128>& to);
    int format() const { return format_; }
    int ticksPerQuarter() const { return ppqn_; }
    int trackCount() const { return trackCount_; }

    // Frame of a tick at a sample rate, rounded to the nearest frame (halves
    // up), computed exactly through the tempo map.
    std::int64_t frameAtTick(std::int64_t tick, int rate) const;
    std::int64_t frameOf(const Message& m, int rate) const { return frameAtTick(m.tick, rate); }
    double secondsAtTick(std::int64_t tick) const;

    // Time of the last note-off (or, with none, of the last message); 0 when empty.
    double lastNoteOffSeconds() const;
    std::int64_t lastNoteOffFrame(int rate) const;
    // Frame of the last message of any kind; -1 when there are none.
    std::int64_t lastMessageFrame(int rate) const;

private:
    struct TempoSegment {
        std::int64_t tick = 0;                 // where the tempo starts
        std::int64_t microsPerQuarter = 0;     // tempo from here on
        std::int64_t startMicrosTimesPpqn = 0; // time of tick, in microseconds times ppqn
    };

    std::vector<Message> messages_;
    std::vector<TempoSegment> tempo_;
    int format_ = 0;
    int ppqn_ = 0;
    int trackCount_ = 0;

    const TempoSegment& segmentAt(std::int64_t tick) const;
    std::int64_t lastNoteOffTick() const;
};

} // namespace orvik
