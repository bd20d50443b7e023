// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The tool and the plug-in together, as a user runs them: a kit made with
// `orvik kit new` from a sample sox wrote, shown by `orvik kit show`, and a
// MIDI file mido wrote rendered through the built plug-in binary, with every
// note heard from its frame through a tempo change.

#include "ToolTestSupport.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

namespace orvik {
namespace {

// Ticks at 480 per beat: 120 BPM up to tick 960 (1.0 s), then 80 BPM.
// Notes 36 and 37 play pads 1 and 2; pad 2 is routed to mono output 1.
constexpr const char* GROOVE = R"PY(
t = mido.MidiTrack()
events = [(0, mido.MetaMessage('set_tempo', tempo=500000)),
          (0, mido.Message('note_on', channel=9, note=36, velocity=127)),
          (120, mido.Message('note_on', channel=9, note=36, velocity=0)),
          (480, mido.Message('note_on', channel=9, note=36, velocity=127)),
          (600, mido.Message('note_off', channel=9, note=36, velocity=0)),
          (960, mido.MetaMessage('set_tempo', tempo=750000)),
          (1440, mido.Message('note_on', channel=3, note=36, velocity=127)),
          (1500, mido.Message('note_on', channel=3, note=36, velocity=0)),
          (1920, mido.Message('note_on', channel=9, note=37, velocity=127)),
          (2000, mido.Message('note_on', channel=9, note=37, velocity=0))]
last = 0
for tick, msg in events:
    msg.time = tick - last
    last = tick
    t.append(msg)
mid = mido.MidiFile(type=0, ticks_per_beat=480)
mid.tracks.append(t)
mid.save(path)
)PY";

std::vector<float> readMono(const std::string& path, int channel, int* rate) {
    SF_INFO info{};
    const std::vector<float> all = test::readFrames(path, info);
    *rate = info.samplerate;
    std::vector<float> out;
    for (sf_count_t i = 0; i < info.frames; ++i) {
        out.push_back(all[static_cast<std::size_t>(i * info.channels + channel)]);
    }
    return out;
}

// Frames where sound starts after at least `gap` frames of exact silence.
std::vector<long> onsets(const std::vector<float>& x, long gap) {
    std::vector<long> found;
    long quiet = gap;
    for (long i = 0; i < static_cast<long>(x.size()); ++i) {
        if (x[static_cast<std::size_t>(i)] == 0.0f) {
            ++quiet;
            continue;
        }
        if (quiet >= gap) {
            found.push_back(i);
        }
        quiet = 0;
    }
    return found;
}

TEST(EndToEnd, KitNewShowAndRenderThroughThePlugin) {
    test::ScratchFolder dir;
    // 20 ms of a 1 kHz square at half scale: loud from its first frame.
    test::runSox({"-n", "-r", "44100", "-b", "16", "-c", "1", dir.file("click.wav"), "synth",
                  "0.02", "square", "1000", "vol", "0.5"});
    test::writeMidiWithMido(dir.file("groove.mid"), 0, GROOVE);

    const test::RunResult made =
        test::run({ORVIK_TOOL_BINARY, "kit", "new", "-o", dir.file("kit.ovk"), "--pad",
                   "1=" + dir.file("click.wav"), "--pad", "2=" + dir.file("click.wav"), "--set",
                   "2Output=mono1", "--set", "1VCA Decy=norm:0.5"});
    ASSERT_EQ(made.exitCode, 0) << made.output;

    const test::RunResult shown =
        test::run({ORVIK_TOOL_BINARY, "kit", "show", dir.file("kit.ovk")});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_NE(shown.output.find("click"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("882 frames"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("2Output"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("1VCA Decy"), std::string::npos) << shown.output;
    EXPECT_NE(shown.output.find("1251"), std::string::npos) << shown.output; // ms of 0.5

    // Blocks of 100 frames, so no onset falls on a block boundary.
    const test::RunResult rendered =
        test::run({ORVIK_TOOL_BINARY, "render", dir.file("kit.ovk"), dir.file("groove.mid"), "-o",
                   dir.file("out.wav"), "--stems", "--block", "100"});
    ASSERT_EQ(rendered.exitCode, 0) << rendered.output;

    int rate = 0;
    const std::vector<float> left = readMono(dir.file("out.wav"), 0, &rate);
    const std::vector<float> right = readMono(dir.file("out.wav"), 1, &rate);
    ASSERT_EQ(rate, 44100);
    // Pad 1 on the stereo mix at 0 s, 0.5 s and 1.75 s (after the tempo change).
    // The attack starts from zero, so the first sound is the frame after the note's.
    const std::vector<long> expectedMix{0 + 1, 22050 + 1, 77175 + 1};
    EXPECT_EQ(onsets(left, 1000), expectedMix);
    EXPECT_EQ(onsets(right, 1000), expectedMix);
    // Pad 2 on mono output 1 (host output 3) at 2.5 s; nothing of it in the mix.
    const std::vector<float> mono = readMono(dir.file("out-3.wav"), 0, &rate);
    EXPECT_EQ(onsets(mono, 1000), std::vector<long>{110250 + 1});
}

} // namespace
} // namespace orvik
