// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Values no control would send, written to every parameter while notes sound: each is read
// back as a number in range, every text stays a short printable string, and the audio stays
// finite.

#include "tests/torture/TortureSupport.h"
#include "tests/torture/Workouts.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace orvik::torture {
namespace {

struct Value {
    const char* what;
    float value;
};

const Value VALUES[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"negative NaN", -std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
    {"-1", -1.0f},
    {"2", 2.0f},
    {"smallest denormal", std::numeric_limits<float>::denorm_min()},
    {"negative denormal", -std::numeric_limits<float>::denorm_min()},
    {"largest denormal", FLT_MIN - std::numeric_limits<float>::denorm_min()},
    {"FLT_MAX", FLT_MAX},
    {"-FLT_MAX", -FLT_MAX},
    {"-0", -0.0f},
    {"just below 1", 1.0f - FLT_EPSILON / 2.0f},
    {"half", 0.5f},
};

const VstInt32 OUTSIDE[] = {-1, PARAM_COUNT, PARAM_COUNT + 1, std::numeric_limits<VstInt32>::max(),
                            std::numeric_limits<VstInt32>::min()};

constexpr int BLOCKS_PER_VALUE = 3;

} // namespace

void writeExtremeValues(PluginHost& host) {
    for (const Value& v : VALUES) {
        SCOPED_TRACE(v.what);
        host.processEvents({{0x90, FIRST_PAD_NOTE, 127, 0},
                            {0x90, FIRST_PAD_NOTE + 2, 64, 100},
                            {0x80, FIRST_PAD_NOTE + 1, 0, 0}});
        for (int i = 0; i < PARAM_COUNT; ++i) {
            host.setParameter(i, v.value);
            const float back = host.getParameter(i);
            EXPECT_TRUE(back >= 0.0f && back <= 1.0f) << "parameter " << i << " reads " << back;
        }
        for (VstInt32 i : OUTSIDE) {
            host.setParameter(i, v.value);
            EXPECT_EQ(host.getParameter(i), 0.0f) << "parameter " << i;
        }
        expectTextsWellFormed(host);
        EXPECT_TRUE(renderFinite(host, BLOCKS_PER_VALUE));
    }
}

namespace {

TEST(Parameters, ExtremeWritesLeaveValuesTextsAndAudioSound) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    writeExtremeValues(host);
    // Global off, so the load's forced pass leaves every pad's own values as they are.
    host.setParameter(PARAM_GLOBAL, 0.0f);
    expectRoundTripExact(host);
}

} // namespace
} // namespace orvik::torture
