// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/kit/SampleConverter.h"
#include "ToolTestSupport.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace orvik {
namespace {

// Makes source sound files with sox, converts them, and reads source and result back through
// libsndfile to compare them sample by sample. A table of cases drives one parameterised test:
// each row gives the sox output options and the rate and exactness expected of the result. Where
// the rate is kept, the result is held against the channel mean of the source; where it changes,
// duration and peak level are compared instead. A separate test gives the converter unreadable
// sources and looks at what remains in the folder.
struct Audio {
    SF_INFO info = {};
    std::vector<double> samples; // interleaved, full scale +-1
};

Audio readAudio(const std::string& path) {
    Audio a;
    // libsndfile wants the format field zeroed before opening for reading, which the member's
    // initialiser in Audio does.
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &a.info);
    EXPECT_NE(f, nullptr) << path << ": " << sf_strerror(nullptr);
    // EXPECT_NE records the failure but does not stop the function, so the null handle must be
    // caught here.
    if (!f) {
        return a;
    }
    // The read below counts frames, not samples, so the buffer needs frames times channels: 0.25 s
    // of stereo at 48000 Hz is 12000 frames and 24000 doubles.
    a.samples.resize(static_cast<std::size_t>(a.info.frames * a.info.channels));
    sf_readf_double(f, a.samples.data(), a.info.frames);
    sf_close(f);
    return a;
}

std::string bytesOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct ConvertCase {
    const char* name;
    std::vector<std::string> soxOutputArgs; // what sox writes: format, rate, channels
    const char* file;
    int expectedRate;
    // True when the source is already 16-bit mono at a kept rate: the samples must then match with
    // no tolerance and the report must say no dither was added.
    bool exactCopy;
};

// sox makes the sources: two different tones, one per channel, so a wrong
// downmix (one channel only, or a sum) shows.
class SampleConverterCases : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(SampleConverterCases, GivesSixteenBitMonoAtTheRightRateAndLevel) {
    const ConvertCase& c = GetParam();
    test::ScratchFolder dir;
    const std::string source = dir.file(c.file);
    // With -R sox's own random numbers repeat from run to run, and -n stands in for an input file,
    // since synth makes the signal.
    std::vector<std::string> args{"-R", "-n"};
    // Format options apply to the file name after them, so they must come before the source path.
    args.insert(args.end(), c.soxOutputArgs.begin(), c.soxOutputArgs.end());
    args.insert(args.end(), {source, "synth", "0.25", "sine", "440", "sine", "1000", "gain", "-3"});
    test::runSox(args);

    const std::string out = dir.file("out.wav");
    const SampleConverter::Report r = SampleConverter::convert(source, out);
    const Audio in = readAudio(source);
    const Audio got = readAudio(out);

    EXPECT_EQ(got.info.channels, 1);
    EXPECT_EQ(got.info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(got.info.samplerate, c.expectedRate);
    EXPECT_EQ(r.rate, c.expectedRate);
    EXPECT_EQ(r.frames, got.info.frames);
    EXPECT_EQ(r.dithered, !c.exactCopy);

    const int ch = in.info.channels;
    if (c.expectedRate == in.info.samplerate) {
        // Fatal on a mismatch, because the loop below indexes the result by the source's frame
        // count.
        ASSERT_EQ(got.info.frames, in.info.frames);
        // Each frame is the channel mean, within rounding plus TPDF dither (< 1.5 steps).
        const double tolerance = c.exactCopy ? 0.0 : 1.5;
        double worst = 0.0;
        for (sf_count_t f = 0; f < in.info.frames; ++f) {
            double mean = 0.0;
            for (int k = 0; k < ch; ++k) {
                // Samples are interleaved: in stereo, frame 2 of channel 1 is at index 2 * 2 + 1 =
                // 5.
                mean += in.samples[static_cast<std::size_t>(f * ch + k)];
            }
            mean /= ch;
            // Scaling by 32768 turns a full-scale difference into 16-bit steps, the unit of the
            // tolerance.
            worst = std::max(worst,
                             std::fabs(got.samples[static_cast<std::size_t>(f)] - mean) * 32768.0);
        }
        EXPECT_LE(worst, tolerance);
    } else {
        // Resampled: the same duration, and the level of the mix is kept.
        const double ratio = static_cast<double>(c.expectedRate) / in.info.samplerate;
        EXPECT_NEAR(static_cast<double>(got.info.frames), in.info.frames * ratio, 2.0);
        auto peak = [](const std::vector<double>& v) {
            double p = 0.0;
            for (double x : v) {
                p = std::max(p, std::fabs(x));
            }
            return p;
        };
        // Comparing with the source's raw peak works because the resampled case is mono; with two
        // channels the mix could peak elsewhere.
        EXPECT_NEAR(peak(got.samples), peak(in.samples), 0.01);
    }

    // A fixed dither seed: converting again gives the same bytes.
    const std::string again = dir.file("again.wav");
    SampleConverter::convert(source, again);
    EXPECT_EQ(bytesOf(out), bytesOf(again));
    // Only the source and the two results are left; no temporary files.
    EXPECT_EQ(dir.entries().size(), 3u);
}

// The rows cover a stereo downmix at a kept rate, a halved rate and a plain copy. The row's name
// becomes part of the test name, so it must hold letters and digits without spaces.
INSTANTIATE_TEST_SUITE_P(
    Sources, SampleConverterCases,
    ::testing::Values(
        ConvertCase{
            "Stereo24bitWav", {"-r", "48000", "-b", "24", "-c", "2"}, "in.wav", 48000, false},
        ConvertCase{
            "StereoFlac96k", {"-r", "96000", "-b", "16", "-c", "2"}, "in.flac", 96000, false},
        ConvertCase{"MonoFloatAiff192k",
                    {"-r", "192000", "-e", "floating-point", "-b", "32", "-c", "1"},
                    "in.aiff",
                    96000,
                    false},
        ConvertCase{"Mono16bitWav", {"-r", "44100", "-b", "16", "-c", "1"}, "in.wav", 44100, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SampleConverter, RefusesWhatItCannotReadAndLeavesNothing) {
    test::ScratchFolder dir;
    const std::string text = dir.file("notes.txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // converter opens it.
    std::ofstream(text) << "not audio";
    for (const std::string& source : {dir.file("missing.wav"), text}) {
        EXPECT_THROW(SampleConverter::convert(source, dir.file("out.wav")), ToolError) << source;
    }
    // The missing source must not have been created, nor a partial out.wav left behind by either
    // attempt.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"notes.txt"});
}

} // namespace
} // namespace orvik
