// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/SampleShaper.h"
#include "ToolTestSupport.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace orvik {
namespace {

// Checks sample shaping on tones whose silence, length and level are known in advance. The first
// test runs a table in which each row sets options, shapes the same sox-made input into its own
// file, and checks the mono result by length and by peaks in chosen frame ranges. It then tries
// option values that must be refused. The second test goes through the command-line tool instead,
// and looks for the shaping messages and the sample's entry in its output.
std::vector<float> readMono(const std::string& path) {
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << path;
    // The expectation above does not stop the function; an empty result lets the caller's length
    // and level checks fail in turn.
    if (f == nullptr) {
        return {};
    }
    EXPECT_EQ(info.channels, 1);
    std::vector<float> x(static_cast<std::size_t>(info.frames));
    sf_readf_float(f, x.data(), info.frames);
    sf_close(f);
    return x;
}

// The range is half open and is cut at the end of x. A range that starts past the end gives 0, so
// a result that is too short fails a "greater than" check instead of being read out of bounds.
float peakOf(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float p = 0.0f;
    for (std::size_t i = from; i < to && i < x.size(); ++i) {
        p = std::max(p, std::fabs(x[i]));
    }
    return p;
}

// The fixture, from sox: 0.1 s of silence, 0.2 s of a 1 kHz sine at half
// scale, 0.3 s of silence; stereo, 24-bit, 44100 Hz.
TEST(SampleShaper, EachOptionShapesTheSample) {
    test::ScratchFolder dir;
    const std::string in = dir.file("in.wav");
    // At 44100 Hz this gives 26460 frames: silence up to 4410, the tone up to 13230, then silence.
    // The frame numbers in the table follow from these.
    test::runSox({"-n", "-r", "44100", "-b", "24", "-c", "2", in, "synth", "0.2", "sine", "1000",
                  "vol", "0.5", "pad", "0.1", "0.3"});
    const struct {
        const char* name;
        // Changes a default Options object, so a row tests just the options it names.
        std::function<void(SampleShaper::Options&)> set;
        std::function<void(const std::vector<float>&)> check;
    } cases[] = {
        {"trim", [](auto& o) { o.trimSilence = true; },
         [](const auto& x) {
             // The tone lasts 0.2 * 44100 = 8820 frames. A few may go at either end, because a
             // sine starts and stops near zero.
             EXPECT_NEAR(static_cast<double>(x.size()), 8820.0, 3.0);
             // Twenty frames are nearly half a cycle at 1 kHz, enough to reach a crest if the cut
             // sits right at the tone.
             EXPECT_GT(peakOf(x, 0, 20), 0.1f);
             EXPECT_GT(peakOf(x, x.size() - 20, x.size()), 0.1f);
         }},
        {"start-end",
         [](auto& o) {
             // Both times lie inside the tone, so 0.1 s or 4410 frames remain, and the first 50
             // frames already span a whole cycle.
             o.start = 0.15;
             o.end = 0.25;
         },
         [](const auto& x) {
             EXPECT_EQ(x.size(), 4410u);
             EXPECT_GT(peakOf(x, 0, 50), 0.45f);
         }},
        {"start only", [](auto& o) { o.start = 0.3; },
         [](const auto& x) {
             // Without an end the sample runs to its own end: 0.6 - 0.3 = 0.3 s, or 13230 frames
             // of the closing silence.
             EXPECT_EQ(x.size(), 13230u);
             EXPECT_LT(peakOf(x, 0, x.size()), 0.01f);
         }},
        {"reverse", [](auto& o) { o.reverse = true; },
         [](const auto& x) {
             EXPECT_EQ(x.size(), 26460u);
             EXPECT_LT(peakOf(x, 0, 13000), 0.01f); // the silence that ended it
             // Reversed, the tone lies between frames 13230 and 22050; the ranges checked stay
             // clear of both edges.
             EXPECT_GT(peakOf(x, 13300, 22000), 0.45f);
             EXPECT_LT(peakOf(x, 22100, x.size()), 0.01f);
         }},
        {"fade-out",
         [](auto& o) {
             // Ending at 0.3 s cuts exactly where the tone stops, so the 4410-frame fade works on
             // sound, from frame 8820 to 13230.
             o.end = 0.3;
             o.fadeOutMs = 100.0;
         },
         [](const auto& x) {
             EXPECT_EQ(x.size(), 13230u);
             EXPECT_GT(peakOf(x, 8820 - 300, 8820), 0.45f);                // before the fade
             // Half gain on a half-scale tone is 0.25. The window of 100 frames holds two full
             // cycles, so it contains a crest near the middle of the fade.
             EXPECT_NEAR(peakOf(x, 11025 - 50, 11025 + 50), 0.25f, 0.02f); // halfway
             // With 45 of 4410 frames to go the gain is about 0.01, which leaves some 0.005 of the
             // tone.
             EXPECT_LT(peakOf(x, 13230 - 45, 13230), 0.01f);               // last millisecond
             EXPECT_EQ(x.back(), 0.0f);
         }},
        {"normalize",
         [](auto& o) {
             o.normalize = true;
             o.normalizeDb = -6.0;
         },
         [](const auto& x) { EXPECT_NEAR(peakOf(x, 0, x.size()), std::pow(10.0, -0.3), 1e-4); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleShaper::Options o;
        c.set(o);
        const std::string out = dir.file(std::string(c.name) + ".wav");
        SampleShaper::shape(in, out, o);
        c.check(readMono(out));
    }

    SampleShaper::Options empty;
    // The file is 0.6 s long, so nothing lies after this start. That depends on the input, so it
    // is shape that is expected to throw.
    empty.start = 0.7;
    EXPECT_THROW(SampleShaper::shape(in, dir.file("x.wav"), empty), ToolError);
    SampleShaper::Options backwards;
    backwards.start = 0.2;
    backwards.end = 0.1;
    // An end before its start is wrong for any input, so check alone must refuse it, without a
    // file.
    EXPECT_THROW(backwards.check(), ToolError);
}

TEST(SampleShaper, KitCommandsShapeBeforeConverting) {
    test::ScratchFolder dir;
    const std::string in = dir.file("hit.flac");
    test::runSox({"-n", "-r", "48000", "-b", "24", "-c", "2", in, "synth", "0.2", "sine", "1000",
                  "vol", "0.25", "pad", "0.1", "0.3"});
    const test::RunResult made =
        test::run({ORVIK_TOOL_BINARY, "kit", "new", "-o", dir.file("kit.ovk"), "--pad", "1=" + in,
                   "--trim-silence", "--normalize", "-1"});
    // Fatal, because the listing below needs the kit this command writes.
    ASSERT_EQ(made.exitCode, 0) << made.output;
    EXPECT_NE(made.output.find("silence trimmed, normalised to -1 dBFS"), std::string::npos)
        << made.output;
    const test::RunResult shown =
        test::run({ORVIK_TOOL_BINARY, "kit", "show", dir.file("kit.ovk")});
    // The spaces are part of the match: they are the padding of the name column before the rate.
    EXPECT_NE(shown.output.find("hit                       48000 Hz"), std::string::npos)
        << shown.output;

    // A fade longer than the sample covers it all, and says so.
    const test::RunResult faded =
        test::run({ORVIK_TOOL_BINARY, "kit", "new", "-o", dir.file("kit.ovk"), "--pad", "1=" + in,
                   "--fade-out", "1e300"});
    ASSERT_EQ(faded.exitCode, 0) << faded.output;
    // The 600.0 ms are 0.1 + 0.2 + 0.3 s: this run does not trim, so the silence counts towards
    // the length.
    EXPECT_NE(faded.output.find("warning: --fade-out 1e+300 ms is longer than '" + in +
                                "' (600.0 ms); the fade covers the whole sample"),
              std::string::npos)
        << faded.output;
}

} // namespace
} // namespace orvik
