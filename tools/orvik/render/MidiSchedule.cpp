// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/MidiSchedule.h"

#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolConstants.h"
#include "tools/orvik/common/ToolError.h"
#include "tools/orvik/render/MidiFileReader.h"

#include <algorithm>

namespace orvik {

namespace {

// Turns the bytes of a MIDI file into one time-ordered message list and a tempo map that converts
// ticks to seconds or sample frames. parse() builds the map first, because the loop that stamps
// each message with its seconds looks its tick up there. The later queries share the sorted
// messages, the tempo segments and the ticks per quarter. mapNotes() changes note numbers only, so
// times and order stay valid after it.
constexpr std::int64_t MICROS_PER_SECOND = 1000000;
constexpr std::int64_t DEFAULT_MICROS_PER_QUARTER = 500000; // 120 BPM

} // namespace

// The file read sits outside the try block, so its errors keep their own text. Errors from parse()
// know only the byte offset, so they are thrown again with the path in front.
MidiSchedule MidiSchedule::load(const std::string& path) {
    const std::vector<std::uint8_t> bytes = FileBytes::read(path, "MIDI file", MAX_MIDI_FILE_BYTES);
    try {
        return parse(bytes.data(), bytes.size());
    } catch (const ToolError& e) {
        throw ToolError("cannot read MIDI file '" + path + "': " + e.what(), ExitCode::Input);
    }
}

MidiSchedule MidiSchedule::parse(const std::uint8_t* data, std::size_t size) {
    MidiFileReader::Contents file = MidiFileReader::read(data, size);
    MidiSchedule schedule;
    schedule.format_ = file.format;
    schedule.ppqn_ = file.ticksPerQuarter;
    schedule.trackCount_ = file.trackCount;

    // The tempo changes of every track in one map; of two at the same tick
    // the later one (in track order) holds. Without a tempo at tick 0 the
    // file starts at 120 BPM.
    std::stable_sort(file.tempos.begin(), file.tempos.end(),
                     [](const auto& a, const auto& b) { return a.tick < b.tick; });
    for (const auto& t : file.tempos) {
        if (!schedule.tempo_.empty() && schedule.tempo_.back().tick == t.tick) {
            schedule.tempo_.back().microsPerQuarter = t.microsPerQuarter;
        } else {
            schedule.tempo_.push_back(TempoSegment{t.tick, t.microsPerQuarter, 0});
        }
    }
    // segmentAt() needs a segment starting at tick 0, or an earlier tick would have nothing to
    // step back to.
    if (schedule.tempo_.empty() || schedule.tempo_.front().tick != 0) {
        schedule.tempo_.insert(schedule.tempo_.begin(),
                               TempoSegment{0, DEFAULT_MICROS_PER_QUARTER, 0});
    }
    for (std::size_t i = 1; i < schedule.tempo_.size(); ++i) {
        const TempoSegment& prev = schedule.tempo_[i - 1];
        // Times are summed in microseconds times ticks per quarter, which stays a whole number.
        // With 480 ticks per quarter and 500000 microseconds each, a change at tick 960 starts at
        // 480000000, and dividing by 480 gives 1000000 microseconds, or one second.
        schedule.tempo_[i].startMicrosTimesPpqn =
            prev.startMicrosTimesPpqn +
            (schedule.tempo_[i].tick - prev.tick) * prev.microsPerQuarter;
    }

    // Track by track, each in file order; a stable sort by tick keeps the
    // file's order for simultaneous messages (a note-off before a retrigger
    // of the same note stays before it).
    schedule.messages_.reserve(file.messages.size());
    for (const auto& fm : file.messages) {
        Message m;
        m.tick = fm.tick;
        m.track = fm.track;
        m.length = fm.length;
        std::copy(fm.bytes, fm.bytes + 3, m.bytes);
        schedule.messages_.push_back(m);
    }
    std::stable_sort(schedule.messages_.begin(), schedule.messages_.end(),
                     [](const Message& a, const Message& b) { return a.tick < b.tick; });
    for (Message& m : schedule.messages_) {
        m.seconds = schedule.secondsAtTick(m.tick);
    }
    return schedule;
}

const MidiSchedule::TempoSegment& MidiSchedule::segmentAt(std::int64_t tick) const {
    // upper_bound finds the first segment that starts after the tick, and the one before it is in
    // force. With segments at 0 and 960, tick 959 gets the first and tick 960 the second. Callers
    // must have ruled out an empty map.
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                               [](std::int64_t t, const TempoSegment& s) { return t < s.tick; });
    return *(it - 1);
}

double MidiSchedule::secondsAtTick(std::int64_t tick) const {
    // A default-constructed schedule has no tempo map and zero ticks per quarter; this avoids both
    // the lookup and the division.
    if (tempo_.empty() || ppqn_ <= 0) {
        return 0.0;
    }
    const TempoSegment& s = segmentAt(tick);
    const double micros =
        static_cast<double>(s.startMicrosTimesPpqn + (tick - s.tick) * s.microsPerQuarter) / ppqn_;
    return micros / MICROS_PER_SECOND;
}

std::int64_t MidiSchedule::frameAtTick(std::int64_t tick, int rate) const {
    if (tempo_.empty() || ppqn_ <= 0) {
        return 0;
    }
    // frames = microsTimesPpqn * rate / (1e6 * ppqn), rounded half up, in
    // exact integer arithmetic so that a frame boundary never wobbles.
    const TempoSegment& s = segmentAt(tick);
    // 128 bits are needed because the doubled numerator can pass 64: ten hours at 960 ticks per
    // quarter and 192 kHz make about 1.3e19.
    const __int128 microsTimesPpqn = static_cast<__int128>(s.startMicrosTimesPpqn) +
                                     static_cast<__int128>(tick - s.tick) * s.microsPerQuarter;
    const __int128 numerator = microsTimesPpqn * rate;
    const __int128 denominator = static_cast<__int128>(MICROS_PER_SECOND) * ppqn_;
    // Adding half the divisor before the truncating division rounds to nearest. Tick 1 at 480
    // ticks per quarter, 120 BPM and 44100 Hz is 45.94 frames and gives 46.
    return static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
}

std::int64_t MidiSchedule::lastNoteOffTick() const {
    // The messages are sorted by tick, so the first note-off met from the back is the latest.
    for (auto it = messages_.rbegin(); it != messages_.rend(); ++it) {
        if (it->isNoteOff()) {
            return it->tick;
        }
    }
    return messages_.empty() ? 0 : messages_.back().tick;
}

double MidiSchedule::lastNoteOffSeconds() const {
    return secondsAtTick(lastNoteOffTick());
}

std::int64_t MidiSchedule::lastNoteOffFrame(int rate) const {
    return frameAtTick(lastNoteOffTick(), rate);
}

std::int64_t MidiSchedule::lastMessageFrame(int rate) const {
    return messages_.empty() ? -1 : frameAtTick(messages_.back().tick, rate);
}

void MidiSchedule::mapNotes(const std::array<int, 128>& to) {
    for (Message& m : messages_) {
        const int kind = m.bytes[0] & 0xF0;
        // Other kinds of message carry no note number in their second byte. The masks keep the
        // index inside the table and the result a valid 7-bit data byte.
        if ((kind == 0x80 || kind == 0x90 || kind == 0xA0) && m.length == 3) {
            m.bytes[1] = static_cast<std::uint8_t>(to[m.bytes[1] & 0x7F] & 0x7F);
        }
    }
}

} // namespace orvik
