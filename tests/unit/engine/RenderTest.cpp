// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/unit/engine/EngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

constexpr double MASTER_DEFAULT_INDEX = 2048; // MasterVol 0.5
constexpr int ATTACK_1MS = 44;                // 1 ms at 44100 Hz, rounded

// A sample with no two neighbours alike, so a frame read from the wrong
// place shows.
std::vector<std::int16_t> knownSample(int frames) {
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        s[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(((i * 37) % 2001 - 1000) * 16);
    }
    return s;
}

// Value of a default voice's frame n after its start (1 ms attack, then held
// at full level), for one side at centre pan, after master volume.
double defaultFrame(const std::vector<std::int16_t>& s, int n) {
    const double env = n < ATTACK_1MS ? n / double(ATTACK_1MS) : 1.0;
    const int index = static_cast<int>(std::nearbyint(env * 4096));
    return expectedGain(static_cast<int>(MASTER_DEFAULT_INDEX)) * expectedGain(index) *
           s[static_cast<std::size_t>(n)] * 0.5 / 32768.0;
}

} // namespace

TEST(Render, DefaultPadPlaysItsSampleThroughAttackLevelPanAndMaster) {
    EngineRig rig;
    const auto sample = knownSample(120);
    rig.load(0, sample);
    rig.note(36, 100);
    const auto out = rig.block(128);
    for (int n = 0; n < 128; ++n) {
        const double want = n < 120 ? defaultFrame(sample, n) : 0.0;
        ASSERT_NEAR(out[n][0], want, 1e-9) << "frame " << n;
        ASSERT_EQ(out[n][0], out[n][1]) << "frame " << n;
        for (int k = 2; k < FRAME_CHANNELS; ++k) {
            ASSERT_EQ(out[n][k], 0.0);
        }
    }
    // The last frame was still heard; the voice then went back to the free list.
    EXPECT_TRUE(rig.padVoices(0).empty());
    EXPECT_EQ(rig.engine->freeList.size(), VOICE_COUNT);
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
}

TEST(Render, NotesStartAtTheirFrameAndLateEventsWaitForALaterBlock) {
    EngineRig rig;
    const auto sample = knownSample(300);
    for (int pad = 0; pad < 3; ++pad) {
        rig.load(pad, sample);
    }
    rig.note(36, 100, 10);
    rig.note(37, 100, 64); // at the block length: waits for a frame index of 64
    rig.note(38, 100, 0);  // queued behind it, so it waits too
    auto out = rig.block(64);
    for (int n = 0; n < 64; ++n) {
        const double want = n < 10 ? 0.0 : defaultFrame(sample, n - 10);
        ASSERT_NEAR(out[n][0], want, 1e-9) << "frame " << n;
    }
    EXPECT_NE(out[11][0], 0.0);

    rig.block(32);
    EXPECT_TRUE(rig.padVoices(1).empty());
    EXPECT_TRUE(rig.padVoices(2).empty());

    rig.block(128);
    // Both started at frame 64 of this block and have played 64 frames since.
    for (int pad = 1; pad < 3; ++pad) {
        ASSERT_EQ(rig.padVoices(pad).size(), 1u) << pad;
        const SamplePlayer& p = rig.voice(rig.padVoices(pad)[0]).player;
        EXPECT_EQ(p.chunkBase + (p.position >> 12), 64u) << pad;
    }
}

TEST(Render, TransposeAndSampleRateSetHowFastTheSampleEnds) {
    struct Case {
        float transpose; // VSO Trn value
        std::uint32_t sampleRate;
        int endsAfter; // frames until the voice retires
    };
    const Case cases[] = {
        {0.5f, 44100, 400},  {0.75f, 44100, 200}, // +12 semitones: twice as fast
        {0.25f, 44100, 800},                      // -12 semitones
        {0.5f, 22050, 800},                       // half-rate sample plays at its own pitch
        {0.75f, 22050, 400},
    };
    for (const Case& c : cases) {
        EngineRig rig;
        rig.load(0, knownSample(400), c.sampleRate);
        rig.setPad(0, KIND_VSO_TRN, c.transpose);
        rig.block(1);
        rig.note(36);
        rig.block(c.endsAfter - 1);
        EXPECT_EQ(rig.padVoices(0).size(), 1u) << c.transpose << " " << c.sampleRate;
        rig.block(1);
        EXPECT_TRUE(rig.padVoices(0).empty()) << c.transpose << " " << c.sampleRate;
    }
}

TEST(Render, CrunchAndDriveShapeThePadSum) {
    struct Case {
        float crunch; // normalised; 1.0 is off
        float drive;  // normalised; 0.0 is off
        std::int16_t sample;
    };
    const Case cases[] = {
        {0.0f, 0.0f, 13107},                         // 1 bit: 0.39999 -> 0
        {0.0f, 0.0f, 19661},                         // 1 bit: 0.60001 -> 1
        {0.0f, 0.0f, -19661},                        // -> -1
        {2.0f / 32, 0.0f, 9830},                     // 3 bits: 0.29999 -> 0.25
        {1.0f, 1.0f, 1638},                          // drive 10: u = 0.49988 -> 2u - u^2
        {1.0f, 1.0f, -1638},     {1.0f, 1.0f, 6554}, // u above 1 -> 1
        {1.0f, 0.5f, 3000},                          // drive 10^0.5
    };
    for (const Case& c : cases) {
        EngineRig rig;
        rig.load(0, std::vector<std::int16_t>(200, c.sample));
        rig.setPad(0, KIND_PAN, 0.0f); // hard left: the pad sum is sample / 32768
        rig.setPad(0, KIND_CRUNCH, c.crunch);
        rig.setPad(0, KIND_DRIVE, c.drive);
        rig.set(PARAM_MASTER_VOL, 1.0f);
        rig.note(36);
        const auto out = rig.block(100);
        double v = c.sample / 32768.0;
        if (c.crunch < 1.0f) {
            const double scale = std::ldexp(1.0, static_cast<int>(std::nearbyint(c.crunch * 32)));
            v = std::nearbyint(v * scale) / scale;
        }
        if (c.drive > 0.0f) {
            const double u = std::pow(10.0, static_cast<double>(c.drive)) * v;
            v = u >= 1.0 ? 1.0 : (u <= -1.0 ? -1.0 : 2 * u - u * std::fabs(u));
        }
        EXPECT_NEAR(out[90][0], v, 1e-9) << c.crunch << " " << c.drive << " " << c.sample;
        EXPECT_EQ(out[90][1], 0.0);
    }
}

TEST(Render, WidestCrunchSaturatesAPadSumBeyondFullScale) {
    EngineRig rig;
    rig.load(0, std::vector<std::int16_t>(200, 32767));
    rig.setPad(0, KIND_POLY_MODE, POLY);
    rig.setPad(0, KIND_PAN, 0.0f);
    rig.setPad(0, KIND_CRUNCH, 31.0f / 32); // 32 bits: scale 2^31
    rig.set(PARAM_MASTER_VOL, 1.0f);
    rig.block(1);
    rig.note(36);
    rig.note(36);
    rig.midi({{0xB0, 7, 127}}); // no writer: ignored safely
    const auto out = rig.block(100);
    // Two full-scale voices sum to almost 2.0; the loudest the 32-bit crunch
    // can give is just below 1.0, with the sign kept.
    EXPECT_DOUBLE_EQ(out[90][0], 2147483647.0 / 2147483648.0);
    EXPECT_EQ(out[90][1], 0.0);
}

TEST(Render, MutedPadKeepsItsVoicesPlaying) {
    const auto sample = knownSample(100);
    EngineRig rig;
    rig.load(0, sample);
    rig.setPad(0, KIND_MUTE, 1.0f);
    rig.note(36);
    auto out = rig.block(50);
    for (const Frame& f : out) {
        ASSERT_EQ(f[0], 0.0);
    }
    EXPECT_EQ(rig.padVoices(0).size(), 1u);
    rig.setPad(0, KIND_MUTE, 0.0f);
    out = rig.block(60);
    for (int n = 0; n < 60; ++n) {
        const double want = n < 50 ? defaultFrame(sample, 50 + n) : 0.0;
        ASSERT_NEAR(out[n][0], want, 1e-9) << "frame " << 50 + n;
    }
    EXPECT_TRUE(rig.padVoices(0).empty());
}

TEST(Render, MonoOutputsIgnorePan) {
    const auto sample = knownSample(100);
    EngineRig rig;
    rig.load(0, sample);
    rig.setPad(0, KIND_OUTPUT, 0.5f); // mono output 2 = frame index 3
    rig.setPad(0, KIND_PAN, 0.0f);
    rig.note(36);
    const auto out = rig.block(100);
    for (int n = 0; n < 100; ++n) {
        // The full voice value: twice one side of a centred stereo voice.
        ASSERT_NEAR(out[n][3], 2 * defaultFrame(sample, n), 1e-9) << "frame " << n;
        ASSERT_EQ(out[n][0] + out[n][1] + out[n][2] + out[n][4] + out[n][5], 0.0);
    }
}

TEST(Render, SoundingVoicePicksUpAChangedCutoffAtTheNextBlock) {
    const auto sample = knownSample(400);
    EngineRig plain;
    plain.load(0, sample);
    plain.note(36);
    const auto reference = plain.block(200);

    EngineRig rig;
    rig.load(0, sample);
    rig.note(36);
    auto out = rig.block(100);
    for (int n = 0; n < 100; ++n) {
        ASSERT_EQ(out[n][0], reference[n][0]) << "frame " << n; // fully open: no filter
    }
    rig.setPad(0, KIND_VCF_CUT, 0.5f);
    out = rig.block(100);
    const Voice& v = rig.voice(rig.padVoices(0).at(0));
    EXPECT_EQ(v.filterOn, 1);
    EXPECT_EQ(v.cutoff, 248);
    EXPECT_EQ(v.filterA.cutoffIndex, 248);
    EXPECT_EQ(v.filterB.cutoffIndex, 248);
    EXPECT_NE(out[0][0], reference[100][0]);

    // The same filter as a plain two-section chain from this block's first frame.
    FilterStage a = v.filterA;
    FilterStage b = v.filterB;
    a.reset();
    b.reset();
    double gain = expectedGain(4096) * expectedGain(2048) * 0.5 / 32768.0;
    for (int n = 0; n < 100; ++n) {
        const double want = b.process(a.process(sample[100 + static_cast<std::size_t>(n)])) * gain;
        ASSERT_NEAR(out[n][0], want, 1e-9) << "frame " << 100 + n;
    }
}
