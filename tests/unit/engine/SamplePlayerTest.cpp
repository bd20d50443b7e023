// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/SamplePlayer.h"
#include "engine/EngineConstants.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using namespace orvik;

namespace {

// The engine's two curves, built here the same way: fractions i/4096 and
// the period multiplier 2^((19200 - k) / 1200).
struct Curves {
    std::vector<float> fractions;
    std::vector<float> pitch;
    Curves() : fractions(4096), pitch(38400) {
        for (int i = 0; i < 4096; ++i) {
            fractions[i] = static_cast<float>(i / 4096.0);
        }
        for (int k = 0; k < 38400; ++k) {
            pitch[k] = static_cast<float>(std::pow(2.0, (19200 - k) / 1200.0));
        }
    }
};

const Curves& curves() {
    static const Curves c;
    return c;
}

// A pad sample as loading leaves it: an exactly sized heap buffer of the
// frames followed by 16 zero bytes, so AddressSanitizer sees any read beyond.
struct PadSample {
    std::int32_t frameCount;
    std::unique_ptr<std::int16_t[]> frames;
    explicit PadSample(std::int32_t n, std::int16_t (*value)(int) = nullptr)
        : frameCount(n), frames(new std::int16_t[n + 8]()) {
        for (int i = 0; i < n; ++i) {
            frames[i] = value != nullptr ? value(i) : static_cast<std::int16_t>(i % 30000 + 1);
        }
    }
};

// A player set up as a voice does, then bound to the sample at a pitch.
SamplePlayer playerFor(const PadSample& s, std::uint32_t sampleRate, int cents,
                       int hostRate = 44100) {
    SamplePlayer p;
    SampleSource source;
    source.playbackRate = hostRate;
    source.length = 1;
    source.fractions = curves().fractions.data();
    EXPECT_EQ(p.setup(hostRate, source), 0);
    const double rateFactor = p.assignSample(s.frames.get(), s.frameCount, sampleRate);
    p.setPitch(rateFactor, curves().pitch.data(), cents);
    return p;
}

int ticksUntilStopped(SamplePlayer& p, int limit) {
    int n = 0;
    while (p.playing == 1 && n < limit) {
        p.tick();
        ++n;
    }
    return n;
}

} // namespace

TEST(SamplePlayer, SetupAndConfigureCodes) {
    SampleSource good;
    good.playbackRate = 44100;
    good.length = 10;
    good.fractions = curves().fractions.data();
    SamplePlayer p;
    EXPECT_EQ(p.setup(32000, good), RESULT_BAD_RATE);
    EXPECT_EQ(p.initialised, 0);
    EXPECT_EQ(p.setup(44100, good), 0);
    EXPECT_EQ(p.initialised, 1);
    EXPECT_EQ(p.step, 4096);

    struct Case {
        double rate;
        std::int32_t length;
        bool fractions;
        int code;
    };
    const Case cases[] = {
        {0.0, 20, true, RESULT_BAD_PLAYBACK_RATE},
        {-5.0, 20, true, RESULT_BAD_PLAYBACK_RATE},
        {std::nan(""), 20, true, RESULT_BAD_PLAYBACK_RATE},
        {22050, 0, true, RESULT_BAD_LENGTH},
        {22050, 20, false, RESULT_NO_FRACTIONS},
    };
    for (const Case& c : cases) {
        SampleSource bad;
        bad.playbackRate = c.rate;
        bad.length = c.length;
        bad.fractions = c.fractions ? curves().fractions.data() : nullptr;
        EXPECT_EQ(p.configure(bad), c.code);
        EXPECT_EQ(p.playbackRate, 44100.0);
        EXPECT_EQ(p.length, 10);
        EXPECT_EQ(p.fractions, curves().fractions.data());
        EXPECT_EQ(p.step, 4096);
    }
}

TEST(SamplePlayer, StepFollowsSampleRateAndCents) {
    struct Case {
        std::uint32_t sampleRate;
        int cents, hostRate, step;
    };
    const Case cases[] = {
        {22050, 0, 44100, 2048},     {22050, 1200, 44100, 4096}, {22050, -1200, 44100, 1024},
        {44100, 0, 44100, 4096},     {48000, 0, 48000, 4096},    {44100, 0, 96000, 1881},
        {44100, 2400, 44100, 16384},
    };
    const PadSample s(100);
    for (const Case& c : cases) {
        const SamplePlayer p = playerFor(s, c.sampleRate, c.cents, c.hostRate);
        EXPECT_EQ(p.step, c.step) << c.sampleRate << " " << c.cents << " " << c.hostRate;
    }
}

TEST(SamplePlayer, StepIsTruncatedNotRounded) {
    SamplePlayer p;
    SampleSource source;
    source.playbackRate = 44100.0 * 4096.0 / 2047.9;
    source.length = 10;
    source.fractions = curves().fractions.data();
    ASSERT_EQ(p.setup(44100, source), 0);
    EXPECT_EQ(p.step, 2047);
}

TEST(SamplePlayer, HalfSpeedInterpolatesBetweenFrames) {
    const PadSample s(64, [](int i) { return static_cast<std::int16_t>(i * 8); });
    SamplePlayer p = playerFor(s, 22050, 0);
    p.restart();
    for (int t = 0; t < 100; ++t) {
        ASSERT_DOUBLE_EQ(p.tick(), 4.0 * t) << t;
    }
}

TEST(SamplePlayer, ChunkBoundaries) {
    // 4096 frames fit one last chunk; 4097 move on to a second chunk of one
    // frame. Played at the sample's pitch, every frame comes out in turn.
    for (std::int32_t n : {4096, 4097, 3 * 4096 + 5}) {
        SCOPED_TRACE(n);
        const PadSample s(n);
        SamplePlayer p = playerFor(s, 44100, 0);
        p.restart();
        EXPECT_EQ(p.chunkEnd, 16777216u);
        EXPECT_EQ(p.lastChunk, n <= 4096 ? 1 : 0);
        for (int t = 0; t < n; ++t) {
            if (t == 4096) {
                EXPECT_EQ(p.chunkBase, 4096);
                EXPECT_EQ(p.position, 0u);
                if (n == 4097) {
                    EXPECT_EQ(p.lastChunk, 1);
                    EXPECT_EQ(p.chunkEnd, 4096u);
                }
            }
            ASSERT_EQ(p.playing, 1) << t;
            ASSERT_EQ(p.tick(), s.frames[t]) << t;
        }
        EXPECT_EQ(p.playing, 0);
    }
}

TEST(SamplePlayer, LastFrameFadesTowardTheZeroGuardThenStaysSilent) {
    const PadSample s(3, [](int) { return std::int16_t{1000}; });
    SamplePlayer p = playerFor(s, 22050, 0);
    p.restart();
    const double expected[6] = {1000, 1000, 1000, 1000, 1000, 500};
    for (double e : expected) {
        EXPECT_EQ(p.playing, 1);
        EXPECT_DOUBLE_EQ(p.tick(), e);
    }
    EXPECT_EQ(p.playing, 0);
    for (int t = 0; t < 10; ++t) {
        EXPECT_EQ(p.tick(), 0.0);
    }
    // A restart plays it again from the first frame.
    p.restart();
    EXPECT_EQ(p.tick(), 1000.0);
}

TEST(SamplePlayer, PhaseCarriedPastAShortLastChunkEndsTheSample) {
    // 4097 frames played four octaves up from 48000 Hz on 44100 Hz: the step
    // is 71331 (17.4 frames), so the phase crosses the first chunk 13.9
    // frames into the one-frame last chunk, beyond the data and its guard.
    const PadSample s(4097);
    SamplePlayer p = playerFor(s, 48000, 4800);
    ASSERT_EQ(p.step, 71331);
    p.restart();
    const int expectedTicks = (16777216 + 71331 - 1) / 71331; // 236, the crossing tick
    EXPECT_EQ(ticksUntilStopped(p, 1000), expectedTicks);
    EXPECT_EQ(p.playing, 0);
    EXPECT_EQ(p.tick(), 0.0);
}

TEST(SamplePlayer, StepsLongerThanAChunkStayInsideTheData) {
    // Past the pitch range a voice uses, a step can span several chunks.
    const PadSample s(5 * 4096 + 100);
    SamplePlayer p = playerFor(s, 48000, 4800);
    p.step = 4096 * 5000;
    p.restart();
    EXPECT_EQ(ticksUntilStopped(p, 100), 5);
}

TEST(SamplePlayer, UnplayableSampleEndsSilentlyAtOnce) {
    // A stored rate of 0, missing frames or no length: one silent frame at
    // the host rate, so the voice finishes instead of hanging or reading
    // nothing. The sample's own frames are never read.
    const PadSample s(100, [](int) { return std::int16_t{12345}; });
    struct Case {
        const std::int16_t* frames;
        std::int32_t length;
        std::uint32_t rate;
    };
    const Case cases[] = {
        {s.frames.get(), 100, 0}, {nullptr, 100, 44100}, {s.frames.get(), 0, 44100}};
    for (const Case& c : cases) {
        SamplePlayer p = playerFor(s, 44100, 0);
        const double rateFactor = p.assignSample(c.frames, c.length, c.rate);
        EXPECT_EQ(rateFactor, 44100.0);
        for (int cents : {-4900, 0, 4900}) {
            p.setPitch(rateFactor, curves().pitch.data(), cents);
            p.restart();
            double sum = 0.0;
            int n = 0;
            while (p.playing == 1 && n < 100) {
                sum += std::fabs(p.tick());
                ++n;
            }
            EXPECT_LE(n, 17) << cents;
            EXPECT_EQ(sum, 0.0);
        }
    }
}

TEST(SamplePlayer, PlayerThatWasNeverSetUpStaysStopped) {
    const PadSample s(10);
    SampleSource source;
    source.playbackRate = 44100;
    source.length = s.frameCount;
    source.frames = s.frames.get();
    source.fractions = curves().fractions.data();
    SamplePlayer p;
    EXPECT_EQ(p.configure(source), 0); // no host rate or chunk size yet
    p.restart();
    EXPECT_EQ(p.playing, 0);
    EXPECT_EQ(p.tick(), 0.0);
}
