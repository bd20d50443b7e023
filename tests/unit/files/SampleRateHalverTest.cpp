// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Samples faster than the 16-bit rate field: the half-band filter's response and the halving
// steps.

#include "files/SampleRateHalver.h"
#include "files/SampleSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>

namespace orvik::test {
namespace {

constexpr double PI = 3.14159265358979323846;

// Gain of the filter at a frequency given as a fraction of the input rate.
double filterGainDb(double fraction) {
    const double* taps = halfBandTaps();
    std::complex<double> sum = 0.0;
    for (int i = 0; i < HALF_BAND_TAPS; ++i) {
        sum += taps[i] * std::polar(1.0, -2.0 * PI * fraction * i);
    }
    return 20.0 * std::log10(std::abs(sum));
}

TEST(SampleRateHalver, FilterIsFlatBelowAQuarterAndRejectsAboveTheNewNyquist) {
    double worstPass = 0.0;
    for (double f = 0.0; f <= 0.21; f += 0.001) {
        worstPass = std::max(worstPass, std::abs(filterGainDb(f)));
    }
    EXPECT_LT(worstPass, 0.01);
    double worstStop = -1000.0;
    for (double f = 0.275; f <= 0.5; f += 0.0005) {
        worstStop = std::max(worstStop, filterGainDb(f));
    }
    EXPECT_LT(worstStop, -60.0);
}

TEST(SampleRateHalver, HalvesUntilTheRateFits) {
    struct Case {
        std::uint32_t rate;
        std::uint32_t result;
        int frames;
        int resultFrames;
        int steps;
    };
    const Case cases[] = {
        {65535, 65535, 101, 101, 0}, {65536, 32768, 101, 51, 1}, {96000, 48000, 100, 50, 1},
        {176400, 44100, 101, 26, 2}, {192000, 48000, 8, 2, 2},   {96000, 48000, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        SampleSlot slot;
        slot.rate = c.rate;
        slot.bitsPerSample = 16;
        slot.channels = 1;
        slot.frameCount = c.frames;
        slot.loopStart = 10;
        slot.loopEnd = c.frames - 1;
        ASSERT_TRUE(slot.allocateFrames(static_cast<std::size_t>(c.frames) * 2));
        ASSERT_TRUE(fitSampleRate(slot));
        EXPECT_EQ(slot.rate, c.result);
        EXPECT_EQ(slot.frameCount, c.resultFrames);
        // Loop points follow their frames; the last frame stays the last.
        EXPECT_EQ(slot.loopStart, 10 >> c.steps);
        EXPECT_EQ(slot.loopEnd, c.resultFrames - 1);
        // The guard after the data is zero.
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(slot.frames);
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(bytes[c.resultFrames * 2 + i], 0);
        }
    }
}

} // namespace
} // namespace orvik::test
