// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/MidiFileReader.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds the 14-byte header chunk. The length field is fixed at 6, the format goes in the low byte
// only, and track count and division are split high byte first, so a division of 480 (0x01E0) is
// written as 0x01, 0xE0.
Bytes header(int format, int tracks, int division) {
    return {'M',
            'T',
            'h',
            'd',
            0,
            0,
            0,
            6,
            0,
            static_cast<std::uint8_t>(format),
            static_cast<std::uint8_t>(tracks >> 8),
            static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8),
            static_cast<std::uint8_t>(division)};
}

// A track chunk whose length field says `length` (by default the body's size).
Bytes chunk(const char* id, const Bytes& body, long length = -1) {
    // A negative length means "use the body's real size". Passing one explicitly makes the field
    // disagree with the body, as in the 400 declared over four bytes.
    const auto n = static_cast<std::uint32_t>(length < 0 ? static_cast<long>(body.size()) : length);
    // The length is stored high byte first: 400 is 0x190 and becomes 0, 0, 0x01, 0x90. The id must
    // hold at least four characters, since four are read from it.
    Bytes c = {static_cast<std::uint8_t>(id[0]),   static_cast<std::uint8_t>(id[1]),
               static_cast<std::uint8_t>(id[2]),   static_cast<std::uint8_t>(id[3]),
               static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
               static_cast<std::uint8_t>(n >> 8),  static_cast<std::uint8_t>(n)};
    c.insert(c.end(), body.begin(), body.end());
    return c;
}

// Parts are laid end to end in argument order with no padding, so an offset in the result is the
// sum of the sizes before it.
Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) {
        all.insert(all.end(), p.begin(), p.end());
    }
    return all;
}

// Delta-time 0, then meta event 0x2F with a length of 0.
const Bytes END_OF_TRACK = {0x00, 0xFF, 0x2F, 0x00};

// Takes the events by value because the marker is appended to them before the chunk is sized, so
// the length field counts those four bytes too. An empty list gives a 12-byte chunk. Cases that
// need a track without the marker call chunk() directly.
Bytes track(Bytes events) {
    events.insert(events.end(), END_OF_TRACK.begin(), END_OF_TRACK.end());
    return chunk("MTrk", events);
}

struct BrokenFile {
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    // Changing a byte before the fault moves the offset in the message. CutInsideAnEvent has 14
    // header bytes, 8 of track header and 3 of event, so its error stands at byte 25, the end of
    // the file.
    Bytes bytes;
    const char* message; // "at byte N: ..." as the error begins
};

// Offsets: the header chunk is bytes 0-13, the first track's header 14-21,
// its first event at 22.
const BrokenFile BROKEN[] = {
    {"NoHeader", {'M', 'T', 'r', 'k', 0, 0, 0, 0}, "at byte 0: not a Standard MIDI File"},
    {"SmpteDivision", join({header(0, 1, 0xE728), track({})}), "at byte 12: SMPTE time division"},
    {"Format2", join({header(2, 1, 96), track({})}), "at byte 8: format 2"},
    {"TrackPastTheEnd", join({header(0, 1, 96), chunk("MTrk", {0x00, 0x90, 36, 100}, 400)}),
     "at byte 18: chunk length 400 runs past the end of the file (4 bytes left)"},
    {"MissingTrack", join({header(1, 2, 96), track({})}),
     "at byte 26: the file ends after 1 of 2 tracks"},
    {"CutInsideAnEvent", join({header(0, 1, 96), chunk("MTrk", {0x00, 0x90, 36})}),
     "at byte 25: track 1 ends inside a channel message"},
    {"RunningStatusAtTrackStart", join({header(0, 1, 96), track({0x00, 36, 100})}),
     "at byte 23: data byte 0x24 with no status before it"},
    {"RunningStatusAfterMeta",
     join({header(0, 1, 96), track({0x00, 0xFF, 0x01, 0x01, 'x', 0x00, 36, 100})}),
     "at byte 28: data byte 0x24 with no status before it"},
    {"DeltaLongerThanFourBytes",
     join({header(0, 1, 96), track({0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 36, 100})}),
     "at byte 22: a delta-time longer than four bytes"},
    {"TempoZero", join({header(0, 1, 96), track({0x00, 0xFF, 0x51, 0x03, 0, 0, 0})}),
     "at byte 23: tempo of 0 microseconds per quarter note"},
    {"TempoOfTwoBytes", join({header(0, 1, 96), track({0x00, 0xFF, 0x51, 0x02, 7, 0})}),
     "at byte 23: tempo event of 2 bytes"},
    {"SysexPastTheTrack", join({header(0, 1, 96), chunk("MTrk", {0x00, 0xF0, 0x7F, 1, 2})}),
     "at byte 25: a system exclusive message of 127 bytes runs past the end of track 1"},
    {"StatusInsideAMessage", join({header(0, 1, 96), track({0x00, 0x90, 36, 0x90})}),
     "at byte 25: byte 0x90 inside a channel message"},
    {"SystemCommonInAFile", join({header(0, 1, 96), track({0x00, 0xF2, 0, 0})}),
     "at byte 23: status byte 0xF2 is not allowed"},
};

class MidiFileReaderBroken : public ::testing::TestWithParam<BrokenFile> {};

TEST_P(MidiFileReaderBroken, IsAWordedErrorNamingTheOffset) {
    const BrokenFile& f = GetParam();
    // Every shorter prefix must fail cleanly too (no read past what is there).
    for (std::size_t size = 0; size <= f.bytes.size(); ++size) {
        // Each prefix gets a buffer of its own instead of a smaller size over the full one, so the
        // bytes after the cut are not there to be read by mistake.
        Bytes prefix(f.bytes.begin(), f.bytes.begin() + static_cast<long>(size));
        // The loop runs from the empty input, where data() may be null, up to and including the
        // whole file.
        EXPECT_THROW((void)MidiFileReader::read(prefix.data(), prefix.size()), ToolError) << size;
    }
    // The whole file is read again because EXPECT_THROW does not hand over the exception. A read
    // that does not throw has already failed in the last round of the loop above.
    try {
        (void)MidiFileReader::read(f.bytes.data(), f.bytes.size());
    } catch (const ToolError& e) {
        // rfind with position 0 can match only at the start, so this is a prefix test and the
        // error may go on with more text.
        EXPECT_EQ(std::string(e.what()).rfind(f.message, 0), 0u) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, MidiFileReaderBroken, ::testing::ValuesIn(BROKEN),
                         [](const auto& p) { return std::string(p.param.name); });

// What a valid file may hold besides notes: an F7 escape and a SysEx skipped
// by their lengths, a chunk of unknown kind, running status across messages
// of one kind, a track with no End of Track, bytes after an End of Track.
TEST(MidiFileReader, SkipsWhatItDoesNotPlayAndKeepsEveryMessage) {
    // The header announces two tracks though three chunks follow: a chunk of unknown kind must not
    // count as a track. The escape carries 0x90 0x40 0x7F, which would show up as an extra note if
    // it were parsed.
    const Bytes file = join({
        header(1, 2, 480),
        chunk("XFIH", {1, 2, 3}),
        track({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, // 120 BPM
               0x00, 0xF7, 0x03, 0x90, 0x40, 0x7F,       // escape: raw bytes, skipped
               0x00, 0xF0, 0x02, 0x01, 0xF7,             // SysEx
               0x83, 0x60, 0x99, 36,   100,  0x60, 38,   90, 0x10, 36, 0, // running status
               0x00, 0xC9, 5}),
        chunk("MTrk", {0x00, 0xB0, 7, 100, 0x00, 0xFF, 0x2F, 0x00, 0x55, 0x66}),
    });
    const MidiFileReader::Contents c = MidiFileReader::read(file.data(), file.size());
    EXPECT_EQ(c.format, 1);
    EXPECT_EQ(c.ticksPerQuarter, 480);
    EXPECT_EQ(c.trackCount, 2);
    ASSERT_EQ(c.tempos.size(), 1u);
    // The tempo bytes 0x07 0xA1 0x20 are read high byte first: 0x07A120 is 500000.
    EXPECT_EQ(c.tempos[0].microsPerQuarter, 500000);

    struct Want {
        std::int64_t tick;
        int track;
        Bytes bytes;
    };
    // Ticks are running sums of the deltas within one track. 0x83 0x60 is 3 * 128 + 96 = 480, then
    // 0x60 adds 96 for 576 and 0x10 adds 16 for 592. The second track starts again at 0 and still
    // comes last, because messages are listed track by track and not sorted by time.
    const Want want[] = {{480, 0, {0x99, 36, 100}},
                         {576, 0, {0x99, 38, 90}},
                         {592, 0, {0x99, 36, 0}},
                         {592, 0, {0xC9, 5}},
                         {0, 1, {0xB0, 7, 100}}};
    // Must be fatal, since the loop indexes c.messages by the size of the wanted list.
    ASSERT_EQ(c.messages.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        const auto& m = c.messages[i];
        EXPECT_EQ(m.tick, want[i].tick);
        EXPECT_EQ(m.track, want[i].track);
        // Compares just the first m.length bytes, so the two-byte program change is not held to a
        // third byte.
        EXPECT_EQ(Bytes(m.bytes, m.bytes + m.length), want[i].bytes);
    }
}

// Two thousand tracks of one note each: every track read, in track order.
TEST(MidiFileReader, ReadsEveryTrackOfAManyTrackFile) {
    // Above 255, so the count needs both bytes of the header field: 2001 is 0x07D1.
    constexpr int TRACKS = 2001;
    Bytes file = header(1, TRACKS, 96);
    for (int t = 0; t < TRACKS; ++t) {
        const Bytes one = track({0x00, 0x99, static_cast<std::uint8_t>(36 + t % 16), 100});
        file.insert(file.end(), one.begin(), one.end());
    }
    const MidiFileReader::Contents c = MidiFileReader::read(file.data(), file.size());
    // Fatal, because back() on an empty list is undefined.
    ASSERT_EQ(c.messages.size(), static_cast<std::size_t>(TRACKS));
    EXPECT_EQ(c.messages.back().track, TRACKS - 1);
    EXPECT_EQ(c.messages.back().bytes[1], 36 + (TRACKS - 1) % 16);
}

} // namespace
} // namespace orvik
