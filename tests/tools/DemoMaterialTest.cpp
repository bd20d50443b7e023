// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "ToolTestSupport.h"
#include "tools/drumsynth/DrumSynth.h"
#include "tools/drumsynth/SynthConstants.h"
#include "tools/orvik/render/MidiSchedule.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace orvik {
namespace {

const std::string EXAMPLES = ORVIK_EXAMPLES_DIR;

// The committed samples are what the synthesiser makes today (within one
// step, for libm differences between machines), in the format the plug-in
// accepts: 16-bit mono at 44100 Hz, 0.1-1.5 s long.
TEST(DemoMaterial, CommittedSamplesMatchTheSynthesiser) {
    for (const DrumSynth::Sound& s : DrumSynth::sounds()) {
        SCOPED_TRACE(s.file);
        const std::string path = EXAMPLES + "/samples/" + s.file;
        SF_INFO info = {};
        SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
        const bool aiff = s.file.ends_with(".aif");
        EXPECT_EQ(info.format, (aiff ? SF_FORMAT_AIFF : SF_FORMAT_WAV) | SF_FORMAT_PCM_16);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.samplerate, SYNTH_RATE);
        EXPECT_GE(info.frames, SYNTH_RATE / 10);
        EXPECT_LE(info.frames, SYNTH_RATE * 3 / 2);
        std::vector<short> stored(static_cast<std::size_t>(info.frames));
        sf_readf_short(f, stored.data(), info.frames);
        sf_close(f);

        const std::vector<std::int16_t> made = DrumSynth::render(s.pad);
        ASSERT_EQ(made.size(), stored.size());
        int worst = 0;
        for (std::size_t i = 0; i < made.size(); ++i) {
            worst = std::max(worst, std::abs(made[i] - stored[i]));
        }
        EXPECT_LE(worst, 1) << "re-make the samples (examples/README.md)";
    }
}

TEST(DemoMaterial, GroovePlaysEveryPadThroughATempoChange) {
    const MidiSchedule s = MidiSchedule::load(EXAMPLES + "/demo-groove.mid");
    std::set<int> notes;
    for (const auto& m : s.messages()) {
        if (m.isNoteOn()) {
            notes.insert(m.bytes[1]);
        }
    }
    std::set<int> pads;
    for (int n = 36; n <= 51; ++n) {
        pads.insert(n);
    }
    EXPECT_EQ(notes, pads);
    EXPECT_EQ(s.format(), 1);
    // Two bars of 4/4 at 100 BPM (4.8 s), then two and a bit at 108 BPM.
    EXPECT_DOUBLE_EQ(s.secondsAtTick(2 * 4 * 480), 4.8);
    EXPECT_NEAR(s.secondsAtTick(4 * 4 * 480) - 4.8, 8 * 60.0 / 108, 1e-5);
}

// The demo kit keeps every pad on the stereo mix, spread across it, the two
// hats (and only they) in choke group 1, and the groove peaks near -3 dBFS
// with every pad heard.
TEST(DemoMaterial, DemoKitIsStereoAndPlaysEveryPad) {
    const test::RunResult shown =
        test::run({ORVIK_TOOL_BINARY, "kit", "show", EXAMPLES + "/demo-kit.ovk"});
    ASSERT_EQ(shown.exitCode, 0) << shown.output;
    EXPECT_EQ(shown.output.find("Output "), std::string::npos) << shown.output;
    int chokes = 0;
    for (std::size_t at = shown.output.find("Choke Group"); at != std::string::npos;
         at = shown.output.find("Choke Group", at + 1)) {
        ++chokes;
    }
    EXPECT_EQ(chokes, 2) << shown.output;
    for (const char* row : {"\n  7Choke Group     1 Group", "\n  11Choke Group    1 Group"}) {
        EXPECT_NE(shown.output.find(row), std::string::npos) << row << shown.output;
    }

    test::ScratchFolder dir;
    const test::RunResult r = test::run({ORVIK_TOOL_BINARY, "render", EXAMPLES + "/demo-kit.ovk",
                                         EXAMPLES + "/demo-groove.mid", "-o", dir.file("demo.wav"),
                                         "--strict", "--pad-stems", dir.file("pads")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    int stems = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.file("pads"))) {
        (void)e;
        ++stems;
    }
    EXPECT_EQ(stems, 16) << r.output;

    SF_INFO info = {};
    SNDFILE* f = sf_open(dir.file("demo.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    std::vector<float> x(static_cast<std::size_t>(info.frames * info.channels));
    sf_readf_float(f, x.data(), info.frames);
    sf_close(f);
    ASSERT_EQ(info.channels, 2);
    float peak = 0.0f;
    float sideDifference = 0.0f;
    for (std::size_t i = 0; i + 1 < x.size(); i += 2) {
        peak = std::max({peak, std::fabs(x[i]), std::fabs(x[i + 1])});
        sideDifference = std::max(sideDifference, std::fabs(x[i] - x[i + 1]));
    }
    EXPECT_NEAR(20.0 * std::log10(peak), -3.0, 1.0);
    EXPECT_GT(sideDifference, 0.1f) << "the mix is dual mono";
}

} // namespace
} // namespace orvik
