// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The reader against files written by sox, and against a few hand-built files for the
// layouts no writer produces.
#include "tests/support/SampleTestSupport.h"

#include "files/FileConstants.h"
#include "files/SampleFileReader.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

class SoxFiles : public ScratchTest {
protected:
    // Converts raw sample bytes into `name` with sox; rawFormat describes the raw input,
    // outArgs the output (before its name).
    std::string sox(const Bytes& raw, std::vector<std::string> rawFormat,
                    const std::vector<std::string>& outArgs, const std::string& name) {
        const std::string in = path("in.raw");
        writeFile(in, raw);
        std::vector<std::string> argv = {"sox", "-R", "-t", "raw"};
        argv.insert(argv.end(), rawFormat.begin(), rawFormat.end());
        argv.push_back(in);
        argv.insert(argv.end(), outArgs.begin(), outArgs.end());
        argv.push_back(path(name));
        EXPECT_EQ(runProgram(argv), 0) << "sox failed for " << name;
        return path(name);
    }
    static std::vector<std::string> raw(int rate, const char* encoding, int bits, int channels) {
        return {"-r", std::to_string(rate),     "-e", encoding, "-b", std::to_string(bits),
                "-c", std::to_string(channels), "-L"};
    }
};

TEST_F(SoxFiles, SixteenBitMonoAtEveryRate) {
    const unsigned rates[] = {8000, 11025, 22050, 44100, 48000, 96000};
    struct Format {
        const char* name;
        std::vector<std::string> args;
        int isWave;
    };
    // sox puts a COMT chunk before COMM unless the comment is empty: both must be found.
    const Format formats[] = {{"a.wav", {}, 1}, {"a.aif", {"--comment", ""}, 0}, {"b.aif", {}, 0}};
    unsigned seed = 1;
    for (const unsigned rate : rates) {
        for (const Format& f : formats) {
            SCOPED_TRACE(std::string(f.name) + " at " + std::to_string(rate));
            const Bytes data = signal16(301, seed++);
            const std::string file =
                sox(data, raw(static_cast<int>(rate), "signed", 16, 1), f.args, f.name);
            SampleSlot slot;
            ASSERT_EQ(readInto(slot, file, f.isWave), READ_OK);
            expectSlot(slot, {rate, 16, 1, data});
        }
    }
}

TEST_F(SoxFiles, DepthsChannelsAndFormatChunks) {
    struct Case {
        const char* name;
        std::vector<std::string> rawFormat;
        std::vector<std::string> outArgs;
        int isWave;
        int code;
        int bits;
        int channels;
    };
    const Case cases[] = {
        // 8-bit WAV data is unsigned and kept as raw bytes.
        {"u8.wav", raw(22050, "unsigned", 8, 1), {}, 1, READ_OK, 8, 1},
        {"s16.wav", raw(44100, "signed", 16, 2), {}, 1, READ_OK, 16, 2},
        // A 24-bit frame is three bytes per channel; stereo keeps the byte count even.
        {"s24.wav", raw(48000, "signed", 24, 2), {"-t", "wavpcm"}, 1, READ_OK, 24, 2},
        {"s8.aif", raw(22050, "signed", 8, 1), {"--comment", ""}, 0, READ_OK, 8, 1},
        {"s16st.aif", raw(44100, "signed", 16, 2), {"--comment", ""}, 0, READ_OK, 16, 2},
        // sox gives 24-bit WAV a 40-byte extensible format chunk and u-law an 18-byte one.
        {"ext24.wav", raw(48000, "signed", 24, 1), {}, 1, READ_BAD_FILE, 0, 0},
        {"ulaw.wav", raw(8000, "signed", 16, 1), {"-e", "u-law"}, 1, READ_BAD_FILE, 0, 0},
        {"c.aifc", raw(44100, "signed", 16, 1), {"-t", "aifc"}, 0, READ_BAD_AIFF, 0, 0},
        {"s24.aif", raw(44100, "signed", 24, 1), {}, 0, READ_BAD_AIFF, 0, 0},
        {"three.aif", raw(44100, "signed", 16, 3), {}, 0, READ_BAD_AIFF, 0, 0},
        // Read in the other format's mode.
        {"wave-as-aiff.wav", raw(44100, "signed", 16, 1), {}, 0, READ_BAD_FILE, 0, 0},
        {"aiff-as-wave.aif", raw(44100, "signed", 16, 1), {}, 1, READ_BAD_FILE, 0, 0},
    };
    unsigned seed = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes data = noiseBytes(12 * 97, seed++);
        const std::string file = sox(data, c.rawFormat, c.outArgs, c.name);
        SampleSlot slot;
        const int code = readInto(slot, file, c.isWave);
        ASSERT_EQ(code, c.code);
        if (code == READ_OK) {
            const auto rate = static_cast<unsigned>(std::stoul(c.rawFormat[1]));
            expectSlot(slot, {rate, c.bits, c.channels, data});
        } else {
            expectEmpty(slot);
        }
    }
}

TEST_F(SoxFiles, BrokenOuterStructure) {
    const Bytes data = signal16(64, 9);
    const Bytes wave = readFile(sox(data, raw(44100, "signed", 16, 1), {}, "ok.wav"));
    const Bytes aiff =
        readFile(sox(data, raw(44100, "signed", 16, 1), {"--comment", ""}, "ok.aif"));
    using Edit = std::function<void(Bytes&)>;
    struct Case {
        const char* name;
        bool wave;
        Edit edit;
        int code;
    };
    const auto addToSize = [](int delta) {
        return [delta](Bytes& b) {
            b[b[0] == 'R' ? 4 : 7] = static_cast<std::uint8_t>(b[b[0] == 'R' ? 4 : 7] + delta);
        };
    };
    const Case cases[] = {
        {"outer size one more", true, addToSize(1), READ_BAD_FILE},
        {"outer size one less", true, addToSize(-1), READ_BAD_FILE},
        {"extra byte after the chunk", true, [](Bytes& b) { b.push_back(0); }, READ_BAD_FILE},
        {"not RIFF", true, [](Bytes& b) { b[0] = 'X'; }, READ_BAD_FILE},
        {"not WAVE", true, [](Bytes& b) { b[11] = 'X'; }, READ_NOT_WAVE},
        {"empty", true, [](Bytes& b) { b.clear(); }, READ_BAD_FILE},
        {"AIFF outer size one more", false, addToSize(1), READ_BAD_FILE},
        {"AIFF outer size one less", false, addToSize(-1), READ_BAD_FILE},
        {"not FORM", false, [](Bytes& b) { b[0] = 'X'; }, READ_BAD_FILE},
        {"not AIFF", false, [](Bytes& b) { b[11] = 'X'; }, READ_BAD_AIFF},
        {"AIFF empty", false, [](Bytes& b) { b.clear(); }, READ_BAD_FILE},
        // Sample data cut short, outer size still matching: the data claims more than is left.
        {"data cut short", true,
         [](Bytes& b) {
             b.resize(b.size() - 2);
             b[4] = static_cast<std::uint8_t>(b[4] - 2);
         },
         READ_SHORT},
        {"AIFF data cut short", false,
         [](Bytes& b) {
             b.resize(b.size() - 2);
             b[7] = static_cast<std::uint8_t>(b[7] - 2);
         },
         READ_SHORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.wave ? wave : aiff;
        c.edit(bytes);
        writeFile(path("broken"), bytes);
        SampleSlot slot;
        EXPECT_EQ(readInto(slot, path("broken"), c.wave ? 1 : 0), c.code);
        expectEmpty(slot);
    }
    for (const int isWave : {1, 0}) {
        SampleSlot slot;
        EXPECT_EQ(readInto(slot, path("no such file.wav"), isWave), READ_CANNOT_OPEN);
        expectEmpty(slot);
    }
}

class BuiltFiles : public ScratchTest {
protected:
    int read(SampleSlot& slot, const Bytes& bytes, int isWave) {
        writeFile(path("built"), bytes);
        return readInto(slot, path("built"), isWave);
    }
};

TEST_F(BuiltFiles, ChunksInAnyOrderAndOnlyWholeFrames) {
    // An odd-sized chunk (with its pad byte) before the data and the format after it. Only
    // whole frames are kept, so the guard right after them is zero even when the data chunk
    // ends in a partial frame.
    struct Case {
        const char* name;
        int channels;
        int bits;
        Bytes data;
        Bytes kept;
    };
    const Bytes five = {0x11, 0x22, 0x33, 0x44, 0x55};
    const Case cases[] = {
        {"16-bit mono, odd last byte", 1, 16, five, {0x11, 0x22, 0x33, 0x44}},
        {"16-bit stereo, half a frame", 2, 16, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"8-bit stereo, half a frame", 2, 8, five, {0x11, 0x22, 0x33, 0x44}},
        {"24-bit mono, three whole frames",
         1,
         24,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int align = c.channels * c.bits / 8;
        const Bytes file =
            riff("WAVE", {chunk("junk", {1, 2, 3}, false), chunk("data", c.data, false),
                          chunk("fmt ", wavFormat(c.channels, 32000, align, c.bits), false)});
        SampleSlot slot;
        ASSERT_EQ(read(slot, file, 1), READ_OK);
        expectSlot(slot, {32000, c.bits, c.channels, c.kept});
    }
}

TEST_F(BuiltFiles, BlockAlignMustMatchTheFrameSize) {
    struct Case {
        int channels;
        int bits;
        int blockAlign;
        int code;
    };
    const Case cases[] = {
        {1, 16, 2, READ_OK},       {2, 8, 2, READ_OK},        {1, 24, 3, READ_OK},
        {1, 16, 0, READ_BAD_FILE}, // never divided by
        {1, 16, 1, READ_BAD_FILE}, // would claim twice the frames the buffer holds
        {1, 16, 4, READ_BAD_FILE}, {2, 16, 2, READ_BAD_FILE}, {1, 8, 2, READ_BAD_FILE},
        {1, 24, 2, READ_BAD_FILE}, // would claim 1.5 times the bytes the buffer holds
        {0, 16, 2, READ_BAD_FILE}, {1, 4, 1, READ_BAD_FILE},
    };
    const Bytes data = noiseBytes(48, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.channels << " ch, " << c.bits << " bits, align " << c.blockAlign);
        const Bytes file =
            riff("WAVE", {chunk("fmt ", wavFormat(c.channels, 22050, c.blockAlign, c.bits), false),
                          chunk("data", data, false)});
        SampleSlot slot;
        ASSERT_EQ(read(slot, file, 1), c.code);
        if (c.code == READ_OK) {
            expectSlot(slot, {22050, c.bits, c.channels, data});
        } else {
            expectEmpty(slot);
        }
    }
}

TEST_F(BuiltFiles, SizesBeyondTheFileAreRefusedBeforeAllocating) {
    Bytes hugeData = chunk("data", {1, 2, 3, 4}, false);
    hugeData[4] = 0xf0, hugeData[5] = hugeData[6] = hugeData[7] = 0xff; // 4 GB - 16
    Bytes shortFmt = chunk("fmt ", {1, 0, 1, 0}, false);
    shortFmt[4] = 16; // a format chunk that the file ends inside
    struct Case {
        const char* name;
        Bytes file;
        int isWave;
        int code;
    };
    const Case cases[] = {
        {"WAV data of 4 GB",
         riff("WAVE", {chunk("fmt ", wavFormat(1, 44100, 2, 16), false), hugeData}), 1, READ_SHORT},
        {"WAV format chunk cut short", riff("WAVE", {shortFmt}), 1, READ_SHORT},
        // 0xffffffff stereo 16-bit frames: about 16 GB.
        {"AIFF frames of 16 GB",
         form("AIFF", {chunk("COMM", aiffComm(2, 0xffffffffu, 16, 44100), true),
                       chunk("SSND", Bytes(12, 0), true)}),
         0, READ_SHORT},
        // 0x40000001 x 2 x 2 wraps to 4 in 32 bits, and 4 bytes are there.
        {"AIFF frames whose size wraps in 32 bits",
         form("AIFF", {chunk("COMM", aiffComm(2, 0x40000001u, 16, 44100), true),
                       chunk("SSND", Bytes(12, 0), true)}),
         0, READ_SHORT},
        // An SSND offset that points past the end of the file.
        {"AIFF offset past the end",
         form("AIFF", {chunk("COMM", aiffComm(1, 2, 16, 44100), true),
                       chunk("SSND", {0, 0, 0, 100, 0, 0, 0, 0, 1, 2, 3, 4}, true)}),
         0, READ_SHORT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SampleSlot slot;
        resetLargestArrayAllocation();
        EXPECT_EQ(read(slot, c.file, c.isWave), c.code);
        EXPECT_LT(largestArrayAllocation(), 2 * SAMPLE_STREAM_BUFFER_SIZE);
        expectEmpty(slot);
    }
}

TEST_F(BuiltFiles, AiffHeaderRefusals) {
    Bytes longComm = aiffComm(1, 2, 16, 44100);
    longComm.push_back(0), longComm.push_back(0);
    struct Case {
        const char* name;
        Bytes comm;
        int code;
    };
    const Case cases[] = {
        {"plain", aiffComm(1, 2, 16, 44100), READ_OK},
        {"no channels", aiffComm(0, 2, 16, 44100), READ_BAD_AIFF},
        {"three channels", aiffComm(3, 2, 16, 44100), READ_BAD_AIFF},
        {"12-bit", aiffComm(1, 2, 12, 44100), READ_BAD_AIFF},
        {"COMM of 20 bytes", longComm, READ_BAD_AIFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            form("AIFF", {chunk("COMM", c.comm, true),
                          chunk("SSND", {0, 0, 0, 0, 0, 0, 0, 0, 0x12, 0x34, 0x80, 0x01}, true)});
        SampleSlot slot;
        ASSERT_EQ(read(slot, file, 0), c.code);
        if (c.code == READ_OK) {
            expectSlot(slot, {44100, 16, 1, {0x34, 0x12, 0x01, 0x80}}); // byte-swapped words
        }
    }
    // Without SSND.
    SampleSlot slot;
    EXPECT_EQ(read(slot, form("AIFF", {chunk("COMM", aiffComm(1, 2, 16, 44100), true)}), 0),
              READ_BAD_FILE);
}

TEST(AiffSampleRate, ExtendedFloatConversion) {
    struct Case {
        std::uint8_t exponentLow;
        std::uint32_t mantissa;
        std::uint32_t rate;
    };
    const Case cases[] = {
        {0x0e, 0xac440000u, 44100}, {0x0d, 0xac440000u, 22050},       {0x0f, 0xbb800000u, 96000},
        {0x0b, 0xfa000000u, 8000},  {0x00, 0x80000000u, 2}, // 2^1
        {0x0e, 0xac44ffffu, 44101},                         // the last bit shifted out rounds up
        {0x0e, 0xac447fffu, 44100}, {0x1e, 0x12345678u, 0x12345678u}, // exponent 30: no shift
        {0xfe, 0x80000000u, 1}, // shift 32: only the rounding bit remains
        {0xc8, 0xffffffffu, 0}, // shift far beyond the word
    };
    for (const Case& c : cases) {
        const std::uint8_t bytes[10] = {0x40,
                                        c.exponentLow,
                                        static_cast<std::uint8_t>(c.mantissa >> 24),
                                        static_cast<std::uint8_t>(c.mantissa >> 16),
                                        static_cast<std::uint8_t>(c.mantissa >> 8),
                                        static_cast<std::uint8_t>(c.mantissa),
                                        0xff,
                                        0xff,
                                        0xff,
                                        0xff};
        EXPECT_EQ(aiffSampleRate(bytes), c.rate)
            << std::hex << int(c.exponentLow) << " " << c.mantissa;
    }
}

} // namespace
