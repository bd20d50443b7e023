// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/render/MidiSchedule.h"
#include "ToolTestSupport.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace orvik {
namespace {

// 480 ticks per quarter; 120 BPM until tick 960 (1.0 s), then 80 BPM
// (750000 us per quarter, 1562.5 us per tick). Notes are written in runs of
// the same status, so mido stores them with running status; offs are partly
// note-on with velocity 0. In format 1 the tempo map has its own track and a
// second note track plays on channel 2.
const char* GROOVE = R"PY(
def track(events):
    t = mido.MidiTrack()
    now = 0
    for tick, msg in events:
        t.append(msg.copy(time=tick - now))
        now = tick
    return t

tempo = [(0, mido.MetaMessage('set_tempo', tempo=500000)),
         (960, mido.MetaMessage('set_tempo', tempo=750000))]
drums = [(0, mido.Message('note_on', channel=9, note=36, velocity=100)),
         (240, mido.Message('note_on', channel=9, note=36, velocity=0)),
         (480, mido.Message('note_on', channel=9, note=38, velocity=90)),
         (720, mido.Message('note_off', channel=9, note=38, velocity=64)),
         (960, mido.Message('note_on', channel=0, note=40, velocity=127)),
         (1200, mido.Message('note_on', channel=0, note=40, velocity=0)),
         (1440, mido.Message('control_change', channel=0, control=7, value=100)),
         (1920, mido.Message('note_on', channel=9, note=51, velocity=80)),
         (2400, mido.Message('note_on', channel=9, note=51, velocity=0))]
hats = [(480, mido.Message('note_on', channel=1, note=42, velocity=70)),
        (600, mido.Message('note_on', channel=1, note=42, velocity=0))]

mid = mido.MidiFile(type=fmt, ticks_per_beat=480)
if fmt == 0:
    merged = sorted(tempo + drums + hats, key=lambda e: e[0])
    mid.tracks.append(track(merged))
else:
    mid.tracks.append(track(tempo))
    mid.tracks.append(track(drums))
    mid.tracks.append(track(hats))
mid.save(path)
)PY";

struct Expected {
    std::uint8_t status;
    std::uint8_t note;
    std::uint8_t velocity;
    double seconds;
    std::int64_t frame44100; // halves round up
    std::int64_t frame48000;
};

// Simultaneous messages keep file order (format 0) or track order (format 1):
// the drum note on 38 comes before the hat at tick 480 either way.
const Expected EXPECTED[] = {
    {0x99, 36, 100, 0.0, 0, 0},          {0x99, 36, 0, 0.25, 11025, 12000},
    {0x99, 38, 90, 0.5, 22050, 24000},   {0x91, 42, 70, 0.5, 22050, 24000},
    {0x91, 42, 0, 0.625, 27563, 30000},  {0x89, 38, 64, 0.75, 33075, 36000},
    {0x90, 40, 127, 1.0, 44100, 48000},  {0x90, 40, 0, 1.375, 60638, 66000},
    {0xB0, 7, 100, 1.75, 77175, 84000},  {0x99, 51, 80, 2.5, 110250, 120000},
    {0x99, 51, 0, 3.25, 143325, 156000},
};

class MidiScheduleFormats : public ::testing::TestWithParam<int> {};

TEST_P(MidiScheduleFormats, EveryMessageLandsOnItsFrameThroughTheTempoChange) {
    const int fmt = GetParam();
    test::ScratchFolder dir;
    const std::string path = dir.file("groove.mid");
    test::writeMidiWithMido(path, fmt, GROOVE);

    // The file really uses running status: fewer 0x99 status bytes than
    // channel-10 messages (data bytes are below 0x80, the tempos hold no 0x99).
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_LT(std::count(bytes.begin(), bytes.end(), static_cast<char>(0x99)), 5);

    const MidiSchedule s = MidiSchedule::load(path);
    EXPECT_EQ(s.format(), fmt);
    ASSERT_EQ(s.messages().size(), std::size(EXPECTED));
    for (std::size_t i = 0; i < std::size(EXPECTED); ++i) {
        const auto& m = s.messages()[i];
        const Expected& e = EXPECTED[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(m.bytes[0], e.status);
        EXPECT_EQ(m.bytes[1], e.note);
        EXPECT_EQ(m.bytes[2], e.velocity);
        EXPECT_DOUBLE_EQ(m.seconds, e.seconds);
        EXPECT_EQ(s.frameOf(m, 44100), e.frame44100);
        EXPECT_EQ(s.frameOf(m, 48000), e.frame48000);
        EXPECT_EQ(s.frameOf(m, 96000), 2 * e.frame48000);
    }
    EXPECT_TRUE(s.messages()[1].isNoteOff()) << "note-on with velocity 0 is a note-off";
    EXPECT_FALSE(s.messages()[1].isNoteOn());
    EXPECT_DOUBLE_EQ(s.lastNoteOffSeconds(), 3.25);
    EXPECT_EQ(s.lastNoteOffFrame(44100), 143325);
}

INSTANTIATE_TEST_SUITE_P(Formats, MidiScheduleFormats, ::testing::Values(0, 1));

TEST(MidiSchedule, UnreadableFilesAreClearErrors) {
    test::ScratchFolder dir;
    const std::string junk = dir.file("junk.mid");
    std::ofstream(junk) << "this is not a MIDI file at all";
    for (const std::string& path : {dir.file("missing.mid"), junk}) {
        try {
            (void)MidiSchedule::load(path);
            ADD_FAILURE() << "loaded " << path;
        } catch (const ToolError& e) {
            EXPECT_NE(std::string(e.what()).find("cannot read MIDI file '" + path + "'"),
                      std::string::npos)
                << e.what();
        }
    }
}

} // namespace
} // namespace orvik
