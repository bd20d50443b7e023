// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/MidiSchedule.h"

#include "tools/orvik/common/ToolError.h"

#include <smf.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace orvik {

namespace {

constexpr std::int64_t MICROS_PER_SECOND = 1000000;
constexpr std::int64_t DEFAULT_MICROS_PER_QUARTER = 500000; // 120 BPM
constexpr const char* SMF_LOG_DOMAIN = "libsmf";

// libsmf reports its parse errors through glib's log; keep the last one for
// our own message instead of letting it print.
std::string lastSmfMessage;

void captureSmfLog(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
    lastSmfMessage = message ? message : "";
}

struct SmfDeleter {
    void operator()(smf_t* smf) const { smf_delete(smf); }
};

} // namespace

MidiSchedule MidiSchedule::load(const std::string& path) {
    // libsmf reads the file itself; look first, so that a missing file gets
    // the system's reason and a file that is plainly no MIDI file never
    // reaches libsmf (which leaks its song object on that error path).
    std::FILE* probe = std::fopen(path.c_str(), "rb");
    if (!probe) {
        throw ToolError("cannot read MIDI file '" + path + "': " + std::strerror(errno));
    }
    char magic[4] = {};
    const std::size_t got = std::fread(magic, 1, sizeof magic, probe);
    std::fclose(probe);
    if (got != sizeof magic || std::memcmp(magic, "MThd", sizeof magic) != 0) {
        throw ToolError("cannot read MIDI file '" + path +
                        "': not a Standard MIDI File (no MThd header)");
    }

    lastSmfMessage.clear();
    const guint handler = g_log_set_handler(
        SMF_LOG_DOMAIN, static_cast<GLogLevelFlags>(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL),
        captureSmfLog, nullptr);
    std::unique_ptr<smf_t, SmfDeleter> smf(smf_load(path.c_str()));
    g_log_remove_handler(SMF_LOG_DOMAIN, handler);
    if (!smf) {
        std::string reason = lastSmfMessage.empty() ? "not a Standard MIDI File" : lastSmfMessage;
        throw ToolError("cannot read MIDI file '" + path + "': " + reason);
    }
    if (smf->ppqn <= 0) {
        throw ToolError("MIDI file '" + path + "' uses SMPTE time, which is not supported");
    }
    if (smf->format != 0 && smf->format != 1) {
        throw ToolError("MIDI file '" + path + "' is format " + std::to_string(smf->format) +
                        "; only formats 0 and 1 are supported");
    }

    MidiSchedule schedule;
    schedule.format_ = smf->format;
    schedule.ppqn_ = smf->ppqn;
    schedule.trackCount_ = smf->number_of_tracks;

    // Tempo map from libsmf's list (it merges the tempo events of all tracks
    // and starts with 120 BPM when the file sets no tempo at tick 0).
    for (int n = 0;; ++n) {
        const smf_tempo_t* t = smf_get_tempo_by_number(smf.get(), n);
        if (!t) {
            break;
        }
        TempoSegment seg;
        seg.tick = t->time_pulses;
        seg.microsPerQuarter = t->microseconds_per_quarter_note;
        if (!schedule.tempo_.empty() && schedule.tempo_.back().tick == seg.tick) {
            schedule.tempo_.back().microsPerQuarter = seg.microsPerQuarter;
        } else {
            schedule.tempo_.push_back(seg);
        }
    }
    if (schedule.tempo_.empty() || schedule.tempo_.front().tick != 0) {
        schedule.tempo_.insert(schedule.tempo_.begin(),
                               TempoSegment{0, DEFAULT_MICROS_PER_QUARTER, 0});
    }
    for (std::size_t i = 1; i < schedule.tempo_.size(); ++i) {
        const TempoSegment& prev = schedule.tempo_[i - 1];
        schedule.tempo_[i].startMicrosTimesPpqn =
            prev.startMicrosTimesPpqn +
            (schedule.tempo_[i].tick - prev.tick) * prev.microsPerQuarter;
    }

    // Track by track, each in file order; then a stable sort by tick keeps
    // the file's order for simultaneous messages (a note-off before a
    // retrigger of the same note stays before it).
    for (int tr = 1; tr <= smf->number_of_tracks; ++tr) {
        smf_track_t* track = smf_get_track_by_number(smf.get(), tr);
        if (!track) {
            continue;
        }
        for (int e = 1; e <= track->number_of_events; ++e) {
            const smf_event_t* ev = smf_track_get_event_by_number(track, e);
            if (!ev || ev->midi_buffer_length < 1 || !ev->midi_buffer) {
                continue;
            }
            const std::uint8_t status = ev->midi_buffer[0];
            if (status < 0x80 || status >= 0xF0) {
                continue; // meta, system exclusive, system common
            }
            Message m;
            m.tick = ev->time_pulses;
            m.track = tr - 1;
            m.length = std::min(ev->midi_buffer_length, 3);
            for (int b = 0; b < m.length; ++b) {
                m.bytes[b] = ev->midi_buffer[b];
            }
            schedule.messages_.push_back(m);
        }
    }
    std::stable_sort(schedule.messages_.begin(), schedule.messages_.end(),
                     [](const Message& a, const Message& b) { return a.tick < b.tick; });
    for (Message& m : schedule.messages_) {
        m.seconds = schedule.secondsAtTick(m.tick);
    }
    return schedule;
}

const MidiSchedule::TempoSegment& MidiSchedule::segmentAt(std::int64_t tick) const {
    auto it = std::upper_bound(tempo_.begin(), tempo_.end(), tick,
                               [](std::int64_t t, const TempoSegment& s) { return t < s.tick; });
    return *(it - 1);
}

double MidiSchedule::secondsAtTick(std::int64_t tick) const {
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
    const __int128 microsTimesPpqn = static_cast<__int128>(s.startMicrosTimesPpqn) +
                                     static_cast<__int128>(tick - s.tick) * s.microsPerQuarter;
    const __int128 numerator = microsTimesPpqn * rate;
    const __int128 denominator = static_cast<__int128>(MICROS_PER_SECOND) * ppqn_;
    return static_cast<std::int64_t>((2 * numerator + denominator) / (2 * denominator));
}

std::int64_t MidiSchedule::lastNoteOffTick() const {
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
        if ((kind == 0x80 || kind == 0x90 || kind == 0xA0) && m.length == 3) {
            m.bytes[1] = static_cast<std::uint8_t>(to[m.bytes[1] & 0x7F] & 0x7F);
        }
    }
}

} // namespace orvik
