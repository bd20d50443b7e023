// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// `orvik render` with note maps, the count of notes that play no pad,
// --strict, pad stems, and float WAVs that sox reads without a warning.

#include "ToolTestSupport.h"
#include "tools/orvik/render/RenderCommand.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace orvik {
namespace {

// Notes 35, 38, 53, 57 and 59 (a General MIDI groove's kick, snare, ride
// bell, crash 2 and ride 2), one every half second at 120 BPM.
constexpr const char* GM_NOTES = R"PY(
t = mido.MidiTrack()
for i, n in enumerate([35, 38, 53, 57, 59]):
    t.append(mido.Message('note_on', channel=9, note=n, velocity=127, time=0 if i == 0 else 420))
    t.append(mido.Message('note_off', channel=9, note=n, velocity=0, time=60))
mid = mido.MidiFile(type=0, ticks_per_beat=480)
mid.tracks.append(t)
mid.save(path)
)PY";

// The default state, no channels and no samples, is what readAudio() returns when a file cannot be
// opened.
struct Audio {
    int channels = 0;
    std::vector<float> samples; // interleaved
    // There is no range check, so callers must stay below frames(). In a stereo file frame 3 of
    // channel 1 is sample 3 * 2 + 1 = 7.
    float at(long frame, int channel) const {
        return samples[static_cast<std::size_t>(frame * channels + channel)];
    }
    // The test for zero channels avoids a division by zero on an Audio that was never filled.
    long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
};

Audio readAudio(const std::string& path) {
    Audio a;
    // libsndfile wants the format field to be zero before a file is opened for reading.
    SF_INFO info{};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(f, nullptr) << path;
    // ASSERT_NE cannot be used in a function that returns a value, so the null handle needs its
    // own way out before it is used.
    if (f == nullptr) {
        return a;
    }
    a.channels = info.channels;
    a.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    // The readf form counts frames, not single samples, so the buffer must hold frames * channels
    // floats.
    sf_readf_float(f, a.samples.data(), info.frames);
    sf_close(f);
    return a;
}

// Which of the five half-second slots hold sound on the left channel.
std::vector<bool> slotsSounding(const Audio& a) {
    std::vector<bool> slots;
    for (int s = 0; s < 5; ++s) {
        float peak = 0.0f;
        // At 44100 Hz a slot starts every 22050 frames, and its first 4410 frames (0.1 s) cover
        // the 50 ms click. The check against frames() makes slots past the end of a short or empty
        // file count as silent.
        for (long i = s * 22050L; i < s * 22050L + 4410 && i < a.frames(); ++i) {
            peak = std::max(peak, std::fabs(a.at(i, 0)));
        }
        slots.push_back(peak > 0.01f);
    }
    return slots;
}

class RenderOptions : public ::testing::Test {
protected:
    test::ScratchFolder dir;
    std::string kit;
    void SetUp() override {
        // 50 ms clicks on the kick, snare, crash and ride pads.
        test::runSox({"-n", "-r", "44100", "-b", "16", "-c", "1", dir.file("click.wav"), "synth",
                      "0.05", "square", "500", "vol", "0.5"});
        kit = dir.file("kit.ovk");
        const std::string click = dir.file("click.wav");
        // Note 36 is pad 1, so these pads answer to notes 36, 38, 49 and 51, and pad 2 stays empty
        // for the tests that need it. A fatal failure here keeps the test body from running.
        ASSERT_EQ(test::run({ORVIK_TOOL_BINARY, "kit", "new", "-o", kit, "--pad", "1=" + click,
                             "--pad", "3=" + click, "--pad", "14=" + click, "--pad", "16=" + click})
                      .exitCode,
                  0);
        test::writeMidiWithMido(dir.file("gm.mid"), 0, GM_NOTES);
    }
    // Each call writes to the same out.wav, so a test must delete that file before it can conclude
    // anything from its absence.
    test::RunResult render(std::vector<std::string> extra) {
        std::vector<std::string> argv{ORVIK_TOOL_BINARY,  "render", kit,
                                      dir.file("gm.mid"), "-o",     dir.file("out.wav")};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return test::run(argv);
    }
};

TEST_F(RenderOptions, NotesOutsideThePadsWarnOrFailAndTheDrumMapPlaysThem) {
    const test::RunResult plain = render({});
    ASSERT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_NE(plain.output.find("warning: 4 notes outside 36-51 played no pad (notes 35, 53, 57, "
                                "59)"),
              std::string::npos)
        << plain.output;
    // Only note 38 lies within 36-51, and it is the second of the five notes.
    EXPECT_EQ(slotsSounding(readAudio(dir.file("out.wav"))),
              (std::vector<bool>{false, true, false, false, false}));

    // Otherwise the file left by the plain render would still be there for the check below.
    std::filesystem::remove(dir.file("out.wav"));
    const test::RunResult strict = render({"--strict"});
    EXPECT_NE(strict.exitCode, 0);
    EXPECT_NE(strict.output.find("4 notes outside 36-51"), std::string::npos) << strict.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));

    // The drum map folds all of them onto pads; an explicit entry wins over it
    // (59 to the empty pad 2 leaves that slot silent, with a warning, or with
    // --strict an error).
    const test::RunResult emptyStrict = render({"--map", "59=37", "--map", "gm", "--strict"});
    // The explicit entry stands before "gm" on the command line and still wins, so precedence does
    // not come from a later option replacing an earlier one.
    EXPECT_EQ(emptyStrict.exitCode, 3);
    EXPECT_NE(emptyStrict.output.find("1 note played pads that hold no sample (pad 2)"),
              std::string::npos)
        << emptyStrict.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
    const test::RunResult gm = render({"--map", "59=37", "--map", "gm"});
    ASSERT_EQ(gm.exitCode, 0) << gm.output;
    EXPECT_NE(gm.output.find("warning: 1 note played pads that hold no sample (pad 2)"),
              std::string::npos)
        << gm.output;
    EXPECT_EQ(gm.output.find("outside 36-51"), std::string::npos) << gm.output;
    // Notes 35, 53 and 57 are now mapped to pads with clicks, while 59 goes to 37, the empty pad
    // 2.
    EXPECT_EQ(slotsSounding(readAudio(dir.file("out.wav"))),
              (std::vector<bool>{true, true, true, true, false}));

    // No note reaches a pad with a sample: an error, unless a length is asked for.
    std::filesystem::remove(dir.file("out.wav"));
    // 38 was the one note that sounded without a map. Sent to 37 it meets the empty pad, and the
    // other four are still out of range.
    const test::RunResult none = render({"--map", "38=37"});
    EXPECT_EQ(none.exitCode, 3);
    EXPECT_NE(none.output.find("has no note that plays a pad with a sample"), std::string::npos)
        << none.output;
    EXPECT_FALSE(std::filesystem::exists(dir.file("out.wav")));
    EXPECT_EQ(render({"--map", "38=37", "--seconds", "1"}).exitCode, 0);
    std::filesystem::remove(dir.file("out.wav"));
    // Leaves a fresh file for the two readers below, as the previous one has just been removed.
    ASSERT_EQ(render({"--map", "gm"}).exitCode, 0);

    // sox reads the float file without a word.
    const test::RunResult sox = test::run({ORVIK_TEST_SOX, dir.file("out.wav"), "-n"});
    EXPECT_EQ(sox.exitCode, 0);
    // Warnings would appear in the captured output, so it has to be empty as well as the exit code
    // 0.
    EXPECT_EQ(sox.output, "");
    SF_INFO info{};
    SNDFILE* f = sf_open(dir.file("out.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    sf_close(f);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
}

TEST_F(RenderOptions, PadStemsAreNamedAfterThePadsAndAddUpToTheMix) {
    // The name with slashes and dots tests the file naming, and the mono output takes the crash
    // out of the stereo mix. The two pans make left and right differ, so swapped channels would
    // show in the sum.
    ASSERT_EQ(test::run({ORVIK_TOOL_BINARY, "kit", "set", kit, "--name", "1=Kick/../One", "--set",
                         "14Output=mono2", "--set", "3Pan=L50", "--set", "16Pan=R80"})
                  .exitCode,
              0);
    const test::RunResult r = render({"--map", "gm", "--pad-stems", dir.file("stems")});
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string stems = dir.file("stems");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(stems)) {
        names.push_back(e.path().filename().string());
    }
    // directory_iterator gives entries in no particular order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"01-Kick_.._One.wav", "03-click.wav", "14-click.wav",
                                               "16-click.wav"}));

    const Audio mix = readAudio(dir.file("out.wav"));
    const Audio crash = readAudio(stems + "/14-click.wav");
    EXPECT_EQ(crash.channels, 1); // on a mono output, so not in the mix
    std::vector<Audio> stereo;
    for (const char* n : {"/01-Kick_.._One.wav", "/03-click.wav", "/16-click.wav"}) {
        stereo.push_back(readAudio(stems + n));
        ASSERT_EQ(stereo.back().channels, 2);
        // Fatal, because the loop below indexes every stem by the frame count of the mix and at()
        // does not check.
        ASSERT_EQ(stereo.back().frames(), mix.frames());
    }
    double worst = 0.0;
    for (long i = 0; i < mix.frames(); ++i) {
        for (int c = 0; c < 2; ++c) {
            float sum = 0.0f;
            for (const Audio& s : stereo) {
                sum += s.at(i, c);
            }
            // Keeps the largest deviation, so a mismatch gives one failure at the end instead of
            // one for each sample.
            worst = std::max(worst, static_cast<double>(std::fabs(sum - mix.at(i, c))));
        }
    }
    EXPECT_LT(worst, 1e-6);
}

TEST(RenderCommand, PadStemNamesKeepToPlainCharacters) {
    // The pad index counts from 0 but the file number from 1, padded to two digits. Quotes and
    // slashes turn into underscores while dots, spaces and parentheses stay, and an empty name
    // drops the hyphen too.
    EXPECT_EQ(RenderCommand::padStemName(0, "Kick (Tama 22\")"), "01-Kick (Tama 22_).wav");
    EXPECT_EQ(RenderCommand::padStemName(15, "../../etc/x"), "16-.._.._etc_x.wav");
    EXPECT_EQ(RenderCommand::padStemName(9, ""), "10.wav");
}

} // namespace
} // namespace orvik
