// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// A sample faster than the 16-bit rate field loads at half its rate (or less) with its tone
// kept and its ultrasonics gone; a rate of zero is a bad file.

#include "tests/unit/engine/PadLoadingSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <initializer_list>
#include <utility>

namespace orvik::test {
namespace {

constexpr double PI = 3.14159265358979323846;

// Amplitude of one frequency in 16-bit frames (a single-bin DFT over whole periods).
double amplitudeAt(const std::int16_t* frames, int count, double frequency, double rate) {
    std::complex<double> sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += static_cast<double>(frames[i]) * std::polar(1.0, -2.0 * PI * frequency * i / rate);
    }
    return 2.0 * std::abs(sum) / count;
}

std::vector<std::int16_t> tones(int frames, double rate,
                                std::initializer_list<std::pair<double, double>> parts) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        double v = 0.0;
        for (const auto& [frequency, amplitude] : parts) {
            v += amplitude * std::sin(2.0 * PI * frequency * i / rate);
        }
        out[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v));
    }
    return out;
}

class HighRateFile : public ScratchTest {};

TEST_F(HighRateFile, A96kHzFileLoadsAt48kHzWithItsToneAndWithoutUltrasonics) {
    struct Case {
        double tone;  // kept, in Hz
        double ultra; // above 24 kHz, removed
        double alias; // where the ultrasonic tone would fold to at 48 kHz
    };
    const Case cases[] = {{1000.0, 30000.0, 18000.0}, {20000.0, 27000.0, 21000.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tone);
        constexpr int frames = 96000;
        writeSampleFile(path("hi.wav"),
                        tones(frames, 96000.0, {{c.tone, 12000.0}, {c.ultra, 12000.0}}), 96000);
        EngineRig rig;
        char name[PAD_NAME_SIZE] = {};
        rig.engine->loadPadSampleFromPath(0, path("hi.wav").c_str(), name);
        ASSERT_STREQ(name, "hi");
        const SampleSlot& slot = rig.engine->sampleSlots[0];
        EXPECT_EQ(slot.rate, 48000u);
        ASSERT_EQ(slot.frameCount, frames / 2);
        // Away from the edges, where the filter sees silence beyond the sample.
        const std::int16_t* middle = slot.frames + 1000;
        const int count = 46000;
        const double level = amplitudeAt(middle, count, c.tone, 48000.0);
        EXPECT_NEAR(20.0 * std::log10(level / 12000.0), 0.0, 0.05);
        const double folded = amplitudeAt(middle, count, c.alias, 48000.0);
        EXPECT_LT(20.0 * std::log10(folded / 12000.0), -60.0);
    }
}

TEST_F(HighRateFile, ASampleRateOfZeroIsABadFile) {
    writeFile(path("zero.wav"), riff("WAVE", {chunk("fmt ", wavFormat(1, 0, 2, 16), false),
                                              chunk("data", signal16(64, 1), false)}));
    EngineRig rig;
    char name[PAD_NAME_SIZE] = {};
    rig.engine->loadPadSampleFromPath(0, path("zero.wav").c_str(), name);
    EXPECT_STREQ(name, "Bad File!");
    EXPECT_EQ(rig.engine->padSampleData[0], nullptr);
}

} // namespace
} // namespace orvik::test
