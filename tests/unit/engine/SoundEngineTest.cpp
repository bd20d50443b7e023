// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/SoundEngine.h"

#include "engine/Rounding.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

using namespace orvik;

namespace {

// Checks the engine's rounding, lookup tables, voice pool setup, event timing and pad output stage
// without playing a sample. Tests build a kit from the parameter templates, hand its address to an
// engine and call init before anything else, except where the missing init is the point. Tests of
// the pool and of events then call setSampleRate, which fills the free list and makes the engine
// ready. Event tests replace the handler with one that only records, so queued notes can be
// followed through rendered blocks while no voice starts.
struct EngineFixture {
    // Must stay declared before the kit: members are initialised in declaration order, and the
    // kit's initialiser calls table() on this one.
    ParameterTemplates templates;
    Kit kit{PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()};
};

// Records which events reach handleEvent, and at which frame.
class RecordingEngine : public SoundEngine {
public:
    using SoundEngine::SoundEngine;

    struct Handled {
        int block;
        int frame;
        NoteEvent event;
    };

    // The base handler is not called, so a note-on is recorded but starts no voice and the output
    // stays as the caller left it.
    void handleEvent(const NoteEvent& event) override { handled.push_back({block, frame, event}); }

    void renderBlock(int frames, double* out) {
        // The loop counts in the member, not in a local, because handleEvent reads it to stamp the
        // event being handed over.
        for (frame = 0; frame < frames; ++frame) {
            renderFrame(frame, out);
        }
        ++block;
    }

    std::vector<Handled> handled;
    int block = 0;
    int frame = 0;
};

} // namespace

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    struct Case {
        double in;
        double out;
    };
    // Ties go to the even side, so 1.5 and 2.5 both give 2. 4503599627370497 is 2^52 + 1, where
    // doubles have no fraction bits left; adding 0.5 there would itself round up to the next even
    // integer.
    const Case cases[] = {
        {0.5, 0.0},
        {1.5, 2.0},
        {2.5, 2.0},
        {-0.5, -0.0},
        {-1.5, -2.0},
        {-2.5, -2.0},
        {0.49999999999999994, 0.0}, // floor(x + 0.5) gets this one wrong
        {2.4999999, 2.0},
        {2.5000001, 3.0},
        {-3.7, -4.0},
        {4503599627370497.0, 4503599627370497.0},
        {1e300, 1e300},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
        // -0.0 and 0.0 compare equal, so the sign needs its own check: -0.5 must round to negative
        // zero.
        EXPECT_EQ(std::signbit(roundHalfEven(c.in)), std::signbit(c.out)) << c.in;
    }
    EXPECT_EQ(roundHalfEvenToInt(32.5), 32);
    EXPECT_EQ(roundHalfEvenToInt(-7.5), -8);
    // Out of range saturates instead of wrapping; NaN is 0.
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
    // Just above the maximum but still nearest to it, so this is the last value reached by
    // rounding; 3e9 is the one that needs saturation.
    EXPECT_EQ(roundHalfEvenToInt(2147483647.4), MAX);
    EXPECT_EQ(roundHalfEvenToInt(3e9), MAX);
    EXPECT_EQ(roundHalfEvenToInt(-3e9), MIN);
    EXPECT_EQ(roundHalfEvenToInt(std::nan("")), 0);
}

TEST(SoundEngine, CurvesHoldTheirExactEntries) {
    EngineFixture f;
    auto engine = std::make_unique<SoundEngine>(&f.kit);
    ASSERT_EQ(engine->init(44100), RESULT_OK);
    const float* gain = engine->getGainCurve();
    const float* pitch = engine->getPitchCurve();
    const float* fraction = engine->getFractionTable();

    EXPECT_EQ(gain[0], 0.0f);
    EXPECT_EQ(gain[4096], 1.0f);
    // dB values of the curve: -2.17, -9.05, -30.9, -99.9.
    EXPECT_NEAR(gain[3072], 0.7789, 5e-5);
    EXPECT_NEAR(gain[2048], 0.3528, 5e-5);
    EXPECT_NEAR(gain[1024], 0.02864, 5e-6);
    EXPECT_NEAR(gain[1], 1.013e-5, 5e-9);
    // A strict rise over the whole curve means that no two neighbouring levels share a gain, even
    // near silence where the steps are tiny.
    for (int i = 1; i <= GAIN_CURVE_TOP; ++i) {
        ASSERT_GT(gain[i], gain[i - 1]) << i;
    }

    // Index 19200 is zero cents and the index falls as pitch value rises: entry 0 is 2^(19200 /
    // 1200) = 2^16 = 65536.
    EXPECT_EQ(pitch[19200], 1.0f);
    EXPECT_EQ(pitch[0], 65536.0f);
    EXPECT_FLOAT_EQ(pitch[38399], static_cast<float>(std::pow(2.0, -19199.0 / 1200.0)));
    EXPECT_FLOAT_EQ(pitch[19200 - 1200], 2.0f); // one octave of cents up doubles the period
    EXPECT_FLOAT_EQ(pitch[19200 + 1200], 0.5f);

    // Entry i is i / 4096, which a float holds exactly, so these comparisons need no tolerance.
    EXPECT_EQ(fraction[0], 0.0f);
    EXPECT_EQ(fraction[2048], 0.5f);
    EXPECT_EQ(fraction[4095], 4095.0f / 4096.0f);
}

TEST(SoundEngine, SampleRateCodesAndVoicePool) {
    struct Case {
        int rate;
        int code;
    };
    const Case cases[] = {{32000, RESULT_BAD_RATE},
                          {48000, RESULT_OK},
                          {44100, RESULT_OK},
                          {96000, RESULT_OK},
                          {88200, RESULT_OK},
                          {176400, RESULT_OK},
                          {192000, RESULT_OK},
                          {44099, RESULT_BAD_RATE},
                          {192001, RESULT_BAD_RATE},
                          {0, RESULT_BAD_RATE},
                          // Rates the voices accept but whose Nyquist frequency lies below
                          // the filter's top cutoff.
                          {22050, RESULT_FILTER_TABLE},
                          {11025, RESULT_FILTER_TABLE}};
    for (const Case& c : cases) {
        EngineFixture f;
        auto engine = std::make_unique<SoundEngine>(&f.kit);
        ASSERT_EQ(engine->init(44100), RESULT_OK);
        // Set between init and setSampleRate because the latter builds the free list from it: ten
        // voices here.
        engine->voiceLimit = 10;
        EXPECT_EQ(engine->setSampleRate(c.rate), c.code) << c.rate;
        EXPECT_EQ(engine->isReady(), c.code == RESULT_OK) << c.rate;
        // The pad and note lists must come out empty even when the rate is refused.
        for (int p = 0; p < PAD_COUNT; ++p) {
            EXPECT_TRUE(engine->padLists[p].isEmpty());
        }
        for (int n = 0; n < MIDI_NOTE_COUNT; ++n) {
            EXPECT_TRUE(engine->noteLists[n].isEmpty());
        }
        // On failure the free list holds the voices appended before the failing
        // one: voice 0 fails at once.
        const int expectedFree = c.code == RESULT_OK ? 10 : 1;
        EXPECT_EQ(engine->freeList.size(), expectedFree) << c.rate;
        int expectedVoice = 0;
        // The free list is threaded through link pair 0 and runs in voice order from 0. After a
        // failure this loop sees voice 0 alone.
        for (VoiceNode* n = engine->freeList.head; n != nullptr; n = n->next[0]) {
            EXPECT_EQ(n->voice, expectedVoice++);
            EXPECT_EQ(n->pad, -1);
            EXPECT_EQ(n->note, -1);
        }
    }
}

TEST(SoundEngine, EngineWithoutInitIsLeftAlone) {
    EngineFixture f;
    auto engine = std::make_unique<SoundEngine>(&f.kit);
    EXPECT_FALSE(engine->isInitialised());
    engine->selectProgram(0);
    EXPECT_EQ(engine->params, nullptr);
    engine->applyParameterChanges(true);
    // The change flag survives, so the forced update was skipped and not consumed.
    EXPECT_EQ(f.kit.getProgramParams(0)[0]->changed, 1);
    EXPECT_STREQ(f.kit.getProgramParams(0)[0]->display, "");
    EXPECT_NE(engine->setSampleRate(44100), RESULT_OK);
    EXPECT_FALSE(engine->isReady());
}

// Events are handed over at the frame their delta names; one beyond the block
// waits for a later block, and those queued behind it wait with it.
TEST(SoundEngine, EventsAreHandledAtTheirFrame) {
    EngineFixture f;
    auto engine = std::make_unique<RecordingEngine>(&f.kit);
    ASSERT_EQ(engine->init(44100), RESULT_OK);
    ASSERT_EQ(engine->setSampleRate(44100), RESULT_OK);

    ASSERT_TRUE(engine->queueEvent(EVENT_NOTE_ON, 36, 100, 0));
    ASSERT_TRUE(engine->queueEvent(EVENT_NOTE_ON, 37, 90, 10));
    ASSERT_TRUE(engine->queueEvent(EVENT_NOTE_OFF, 36, 0, 10));
    ASSERT_TRUE(engine->queueEvent(EVENT_NOTE_ON, 38, 80, 20)); // beyond a 16-frame block
    ASSERT_TRUE(engine->queueEvent(EVENT_NOTE_OFF, 37, 0, 5));  // held behind it

    // The nonzero start values would reveal a render that overwrites the buffer instead of adding
    // to it.
    double out[FRAME_CHANNELS] = {0.25, -0.5, 1.0, 0.0, 2.0, -1.0};
    engine->renderBlock(16, out);
    // The waiting event's delta is not reduced by the 16 frames gone by: it still names frame 20
    // of whichever block is long enough, so it comes out at frame 20 of block 2, not at frame 4 of
    // block 1.
    engine->renderBlock(16, out); // still ahead: frame 20 is not reached
    engine->renderBlock(32, out);

    struct Expected {
        int block;
        int frame;
        int type;
        int note;
    };
    // The last note-off asked for frame 5 but was queued behind the event for frame 20. Queue
    // order wins over delta, so it follows in that same frame.
    const Expected expected[] = {
        {0, 0, EVENT_NOTE_ON, 36},  {0, 10, EVENT_NOTE_ON, 37},  {0, 10, EVENT_NOTE_OFF, 36},
        {2, 20, EVENT_NOTE_ON, 38}, {2, 20, EVENT_NOTE_OFF, 37},
    };
    ASSERT_EQ(engine->handled.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& h = engine->handled[i];
        EXPECT_EQ(h.block, expected[i].block) << i;
        EXPECT_EQ(h.frame, expected[i].frame) << i;
        EXPECT_EQ(h.event.type, expected[i].type) << i;
        EXPECT_EQ(h.event.note, expected[i].note) << i;
        // The delta has been used up by the time an event is handed over.
        EXPECT_EQ(h.event.deltaFrames, 0) << i;
    }
    EXPECT_EQ(engine->pendingEvent.type, EVENT_NONE);
    // With no voice sounding nothing is added to what the caller put there.
    const double before[FRAME_CHANNELS] = {0.25, -0.5, 1.0, 0.0, 2.0, -1.0};
    for (int k = 0; k < FRAME_CHANNELS; ++k) {
        EXPECT_EQ(out[k], before[k]);
    }
}

TEST(SoundEngine, PadOutputStageCrunchesThenDrives) {
    EngineFixture f;
    auto engine = std::make_unique<SoundEngine>(&f.kit);
    ASSERT_EQ(engine->init(44100), RESULT_OK);
    struct Case {
        int bits;     // 0 = no crunch
        double drive; // 0 = no drive
        double in;
        double out;
    };
    // Crunch scales up, rounds half to even and scales back: with 3 bits, 0.3 * 4 = 1.2 becomes 1,
    // then 0.25. The drive results follow y * (2 - |y|) with y = input * gain, held at 1 in
    // magnitude once |y| passes 1: 0.05 * 10 = 0.5 gives 0.75.
    const Case cases[] = {
        {1, 0, 0.4, 0.0},
        {1, 0, 0.6, 1.0},
        {1, 0, 0.5, 0.0},
        {1, 0, 1.5, 2.0},
        {1, 0, -0.6, -1.0},
        {3, 0, 0.3, 0.25},
        {0, 10, 0.05, 0.75},
        {0, 10, 0.2, 1.0},
        {0, 10, -0.05, -0.75},
        {0, 10, -0.1, -1.0},
        {0, 0, 0.3, 0.3},
        // Crunch comes first: 0.3 -> 0.5, then drive 1.2 gives 0.84.
        {2, 1.2, 0.3, 0.84},
        // The widest crunch saturates in its 32-bit integer instead of wrapping.
        {32, 0, 2.0, 2147483647.0 / 2147483648.0},
        {32, 0, -2.0, -1.0},
    };
    for (const Case& c : cases) {
        // One pad serves all cases, so both switches are rewritten each time; otherwise a crunch
        // case would leak into the drive cases.
        engine->padCrunchOn[7] = c.bits > 0 ? 1 : 0;
        // The pair is the scale and its inverse. For 32 bits the scale is 2^31, so an input of 2.0
        // reaches 2^32 and is held at 2147483647 before being scaled back.
        engine->padCrunch[7] = {std::ldexp(1.0, c.bits - 1), std::ldexp(1.0, 1 - c.bits)};
        engine->padDriveOn[7] = c.drive > 0 ? 1 : 0;
        engine->padDrive[7].gain = c.drive;
        EXPECT_NEAR(engine->padOutputStage(7, c.in), c.out, 1e-12)
            << "bits " << c.bits << " drive " << c.drive << " in " << c.in;
    }
}

// The drive gain comes from a table and a short series, not from libm.
TEST(SoundEngine, PowerOfTenMatchesTheLibrary) {
    EngineFixture f;
    auto engine = std::make_unique<SoundEngine>(&f.kit);
    ASSERT_EQ(engine->init(44100), RESULT_OK);
    // The end of the range and its midpoint must match exactly, with no tolerance.
    EXPECT_EQ(engine->powerOfTen(1.0), 10.0);
    EXPECT_EQ(engine->powerOfTen(0.5), std::pow(10.0, 0.5));
    for (int i = 0; i <= 100000; ++i) {
        // The exponent passes through float first, and both sides then use that same widened
        // value, so the float rounding cannot show up as an error.
        const double x = static_cast<float>(i / 100000.0);
        const double expected = std::pow(10.0, x);
        // The tolerance is relative, about four to five times the double epsilon, so it stays
        // equally strict from 1 up to 10.
        ASSERT_NEAR(engine->powerOfTen(x), expected, expected * 1e-15) << x;
    }
}
