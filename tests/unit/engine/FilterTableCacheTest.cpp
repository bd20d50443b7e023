// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/unit/engine/EngineRig.h"

#include "engine/FilterSpec.h"
#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <gtest/gtest.h>

using namespace orvik;

// The tables are built by the rate change for its rate, once: every voice shares them, the
// same rate again keeps them, and a rate the top cutoff does not fit leaves none.
TEST(FilterTableCache, BuiltOncePerRateAndRebuiltAfterARateChange) {
    ParameterTemplates templates;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table());
    SoundEngine engine(&kit);
    ASSERT_EQ(engine.init(44100), 0);
    ASSERT_EQ(engine.setSampleRate(44100), 0);
    const float* lp = engine.filterTableFor(FILTER_LOW_PASS);
    const float* hp = engine.filterTableFor(FILTER_HIGH_PASS);
    ASSERT_NE(lp, nullptr);
    ASSERT_NE(hp, nullptr);
    EXPECT_NE(lp, hp);
    EXPECT_EQ(engine.filterTableRate[0], 44100);
    for (const Voice& v : engine.voices) {
        EXPECT_EQ(v.filterTable[0], lp);
        EXPECT_EQ(v.filterTable[1], hp);
    }
    ASSERT_EQ(engine.setSampleRate(44100), 0);
    EXPECT_EQ(engine.filterTableFor(FILTER_LOW_PASS), lp);
    EXPECT_EQ(engine.filterTableFor(FILTER_HIGH_PASS), hp);
    const float lpFirst44 = lp[0];

    ASSERT_EQ(engine.setSampleRate(48000), 0);
    const float* lp48 = engine.filterTableFor(FILTER_LOW_PASS);
    ASSERT_NE(lp48, nullptr);
    EXPECT_EQ(engine.filterTableRate[0], 48000);
    EXPECT_NE(lp48[0], lpFirst44); // coefficients of the new rate

    // The top cutoff lies above this rate's Nyquist frequency.
    EXPECT_EQ(engine.setSampleRate(22050), RESULT_FILTER_TABLE);
    EXPECT_EQ(engine.filterTableFor(FILTER_LOW_PASS), nullptr);
    EXPECT_EQ(engine.filterTableRate[0], 0);
    EXPECT_EQ(engine.filterTableFor(2), nullptr);
    EXPECT_EQ(engine.filterTableFor(-1), nullptr);
}

TEST(FilterTableCache, AFailedRateChangeSilencesTheEngineUntilARateWorks) {
    ParameterTemplates templates;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table());
    SoundEngine engine(&kit);
    ASSERT_EQ(engine.init(44100), 0);
    ASSERT_EQ(engine.setSampleRate(44100), 0);
    ASSERT_TRUE(engine.isReady());
    // The 44100 tables go and no new ones can be built; the voices still hold the old
    // pointers, so the engine must not render.
    EXPECT_EQ(engine.setSampleRate(22050), RESULT_FILTER_TABLE);
    EXPECT_FALSE(engine.isReady());
    EXPECT_EQ(engine.setSampleRate(48000), 0);
    EXPECT_TRUE(engine.isReady());
    for (const Voice& v : engine.voices) {
        EXPECT_EQ(v.filterTable[0], engine.filterTables[0].get());
        EXPECT_EQ(v.filterTable[1], engine.filterTables[1].get());
    }
}

TEST(FilterTableCache, NothingPlaysOnVoicesLeftByAFailedRateChange) {
    test::EngineRig rig;
    SoundEngine& engine = *rig.engine;
    rig.load(0, std::vector<std::int16_t>(64, 1000));
    ASSERT_EQ(engine.setSampleRate(22050), RESULT_FILTER_TABLE);

    // Clearing another pad ends with the usual pool reset and "ready again";
    // the voices still point at the freed tables, so the engine stays silent,
    // and neither an audition nor a queued note takes one of them.
    engine.clearPadSample(5);
    EXPECT_FALSE(engine.isReady());
    engine.auditionPad(0);
    rig.note(36);
    double out[FRAME_CHANNELS] = {};
    engine.renderFrame(0, out);
    EXPECT_TRUE(engine.padLists[0].isEmpty());

    ASSERT_EQ(engine.setSampleRate(48000), RESULT_OK);
    EXPECT_TRUE(engine.isReady());
    engine.auditionPad(0);
    EXPECT_EQ(test::EngineRig::voicesOf(engine.padLists[0]).size(), 1u);
}
