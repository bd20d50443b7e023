// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/drumsynth/DrumSynth.h"
#include "tools/drumsynth/SynthConstants.h"
#include "tools/orvik/MidiSchedule.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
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

} // namespace
} // namespace orvik
