// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "ToolTestSupport.h"
#include "tools/orvik/common/AudioFileWriter.h"
#include "tools/orvik/common/FileBytes.h"
#include "tools/orvik/common/ToolError.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <vector>

namespace orvik {
namespace {

// Checks that files come into being whole or not at all. AudioFileWriter must leave the folder
// empty while samples are being written and show the file after commit, which libsndfile then
// reads back for format and sample values. FileBytes must replace a file's content in one go and
// refuse bad reads and writes without leaving anything behind.
TEST(AudioFileWriter, FileAppearsOnlyOnCommitWithTheWrittenSamples) {
    test::ScratchFolder dir;
    const std::string path = dir.file("mix.wav");
    const float left[] = {0.0f, 0.5f, -0.25f, 1.5f};
    // 1/8388608 is one step of 24-bit audio, so it must come back as 1 and not be lost in
    // rounding.
    const float right[] = {1.0f / 8388608.0f, -1.0f, 0.125f, -2.0f};
    const float* planar[] = {left, right};
    {
        AudioFileWriter abandoned(path, 48000, 2, AudioFileWriter::Encoding::Pcm24);
        abandoned.writePlanar(planar, 4);
    }
    EXPECT_TRUE(dir.entries().empty()) << "an abandoned write left a file";

    AudioFileWriter w(path, 48000, 2, AudioFileWriter::Encoding::Pcm24);
    w.writePlanar(planar, 4);
    EXPECT_TRUE(dir.entries().empty()) << "the file under way has a name";
    w.commit();
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"mix.wav"});

    SF_INFO info = {};
    SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(info.samplerate, 48000);
    ASSERT_EQ(info.frames, 4);
    int got[8] = {};
    sf_readf_int(f, got, 4);
    sf_close(f);
    // 24-bit steps, interleaved; beyond full scale clips instead of wrapping.
    const int expected[8] = {0, 1, 4194304, -8388608, -2097152, 1048576, 8388607, -8388608};
    for (int i = 0; i < 8; ++i) {
        // libsndfile puts 24-bit samples in the top bits of an int, so the shift by 8 brings back
        // the stored steps: 0.5 is 0.5 * 8388608 = 4194304.
        EXPECT_EQ(got[i] >> 8, expected[i]) << i;
    }
}

TEST(FileBytes, ReplacingAFileIsAllOrNothing) {
    test::ScratchFolder dir;
    const std::string path = dir.file("kit.ovk");
    FileBytes::writeAtomically(path, {1, 2, 3});
    FileBytes::writeAtomically(path, {4, 5});
    EXPECT_EQ(FileBytes::read(path, "kit file", 100), (std::vector<std::uint8_t>{4, 5}));
    // The file holds two bytes, one more than this limit.
    EXPECT_THROW(FileBytes::read(path, "kit file", 1), ToolError) << "size limit";
    EXPECT_THROW(FileBytes::read(dir.path().string(), "kit file", 100), ToolError) << "a folder";
    EXPECT_THROW(FileBytes::writeAtomically(dir.file("no/such/folder.ovk"), {1}), ToolError);
    // The listing also shows that neither the replacement nor the failed write left a temporary
    // file.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"kit.ovk"});
}

} // namespace
} // namespace orvik
