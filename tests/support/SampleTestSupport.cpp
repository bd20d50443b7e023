// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/support/SampleTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

// Builds the byte-exact inputs and the checks that sample reader tests share. Small put functions
// append integers in either byte order; chunk() and outer() stack them into whole RIFF or FORM
// files, which a test writes with writeFile() and loads through readInto(). The loaded slot then
// goes to expectSlot() or expectEmpty(). Generated data depends on its arguments alone, so a test
// can rebuild the expected bytes instead of storing them.
extern char** environ;

namespace orvik::test {

void ScratchTest::SetUp() {
    // mkdtemp() replaces the six X's inside this very string, so folder may be set only
    // afterwards. If it fails, the assertion leaves SetUp() with folder still empty.
    std::string pattern = ::testing::TempDir() + "orvik_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder = pattern;
}

void ScratchTest::TearDown() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Needs at least one element, since the first names the program. Returns -1 when the program
// cannot be started, cannot be waited for or dies by a signal, so -1 never clashes with a real
// status of 0 to 255.
int runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) {
        // These pointers borrow the strings in argv, which must stay alive and unchanged until the
        // spawn.
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // The assertion returns from this function only; the calling test goes on with a failure
    // recorded.
    ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened gives an empty vector, not a failure.
Bytes readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes signal16(int samples, unsigned seed) {
    Bytes out;
    std::uint32_t x = seed * 2654435761u + 1u;
    for (int i = 0; i < samples; ++i) {
        // Unsigned arithmetic wraps modulo 2^32 by definition, which keeps the sequence the same
        // on each machine. With seed 0 the first x is 1015568748, whose upper half 0x3C88 becomes
        // the bytes 88 3C.
        x = x * 1664525u + 1013904223u;
        std::uint32_t v = x >> 16;
        if (i == 1) {
            v = 0x8000; // most negative
        } else if (i == 2) {
            v = 0x7fff; // most positive
        }
        putLe16(out, v);
    }
    return out;
}

Bytes noiseBytes(int count, unsigned seed) {
    Bytes out;
    std::uint32_t x = seed + 7u;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        // The shift leaves nine bits and the cast drops the highest. Seed 0 gives 408 first,
        // stored as 152.
        out.push_back(static_cast<std::uint8_t>(x >> 23));
    }
    return out;
}

void putLe16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void putLe32(Bytes& out, std::uint32_t v) {
    putLe16(out, v & 0xffffu);
    putLe16(out, v >> 16);
}

void putBe16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void putBe32(Bytes& out, std::uint32_t v) {
    putBe16(out, v >> 16);
    putBe16(out, v & 0xffffu);
}

Bytes chunk(const char* id, const Bytes& payload, bool bigEndian) {
    Bytes out(id, id + 4);
    // The size field counts the payload without its pad byte: three bytes of payload store size 3
    // but take 12 bytes in all.
    const auto size = static_cast<std::uint32_t>(payload.size());
    bigEndian ? putBe32(out, size) : putLe32(out, size);
    out.insert(out.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) {
        out.push_back(0);
    }
    return out;
}

static Bytes outer(const char* id, const char* formType, std::initializer_list<Bytes> chunks,
                   bool bigEndian) {
    Bytes body(formType, formType + 4);
    for (const Bytes& c : chunks) {
        body.insert(body.end(), c.begin(), c.end());
    }
    Bytes out = chunk(id, body, bigEndian);
    // chunk() pads an odd body; cutting back to header plus body removes that byte again, so the
    // odd length survives into the file.
    out.resize(8 + body.size()); // the body is even unless a test made it odd on purpose
    return out;
}

Bytes riff(const char* formType, std::initializer_list<Bytes> chunks) {
    return outer("RIFF", formType, chunks, false);
}

Bytes form(const char* formType, std::initializer_list<Bytes> chunks) {
    return outer("FORM", formType, chunks, true);
}

Bytes wavFormat(int channels, std::uint32_t rate, int blockAlign, int bits) {
    Bytes out;
    putLe16(out, 1);
    putLe16(out, static_cast<std::uint32_t>(channels));
    putLe32(out, rate);
    // Bytes per second follow from the arguments as given, with no check against channels or bits:
    // 44100 with blockAlign 4 gives 176400.
    putLe32(out, rate * static_cast<std::uint32_t>(blockAlign));
    putLe16(out, static_cast<std::uint32_t>(blockAlign));
    putLe16(out, static_cast<std::uint32_t>(bits));
    return out;
}

Bytes aiffComm(int channels, std::uint32_t frames, int bits, std::uint32_t rate) {
    Bytes out;
    putBe16(out, static_cast<std::uint32_t>(channels));
    putBe32(out, frames);
    putBe16(out, static_cast<std::uint32_t>(bits));
    // 80-bit extended: exponent 16383 + e where the mantissa's top bit is bit e of the rate.
    int e = 31;
    // For 44100 the loop stops at e = 15, giving exponent 16398 and upper mantissa 0xAC440000. The
    // bound at 0 ends the search for a zero rate, which is then written as all zeros.
    while (e > 0 && (rate >> e) == 0) {
        --e;
    }
    putBe16(out, rate == 0 ? 0 : static_cast<std::uint32_t>(16383 + e));
    putBe32(out, rate == 0 ? 0 : rate << (31 - e));
    putBe32(out, 0);
    return out;
}

int readInto(SampleSlot& slot, const std::string& path, int isWave) {
    slot.releaseSlot();
    slot.prepareSlot();
    return readSampleFile(slot, path.c_str(), isWave);
}

void expectSlot(const SampleSlot& slot, const Expected& e) {
    ASSERT_NE(slot.frames, nullptr);
    EXPECT_EQ(slot.rate, e.rate);
    EXPECT_EQ(slot.bitsPerSample, e.bits);
    EXPECT_EQ(slot.channels, e.channels);
    // Expected must have at least 8 bits and one channel, or the division below is by zero. 16-bit
    // stereo gives 4, so 400 data bytes mean 100 frames.
    const std::size_t frameBytes = static_cast<std::size_t>(e.bits / 8 * e.channels);
    ASSERT_EQ(static_cast<std::size_t>(slot.frameCount), e.data.size() / frameBytes);
    // Fatal on purpose: the byte loops below index by the expected size and may only run once the
    // slot is known to be that long.
    ASSERT_EQ(slot.dataBytes(), e.data.size());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(slot.frames);
    for (std::size_t i = 0; i < e.data.size(); ++i) {
        ASSERT_EQ(bytes[i], e.data[i]) << "data byte " << i;
    }
    for (std::size_t i = 0; i < SAMPLE_GUARD_BYTES; ++i) {
        ASSERT_EQ(bytes[e.data.size() + i], 0) << "guard byte " << i;
    }
    EXPECT_EQ(slot.rootNote, e.rootNote);
    EXPECT_EQ(slot.loopStart, e.loopStart);
    // Only values below -1 are replaced, so a test can still expect a literal -1.
    EXPECT_EQ(slot.loopEnd, e.loopEnd < -1 ? slot.frameCount - 1 : e.loopEnd);
    EXPECT_EQ(slot.loopMode, e.loopMode);
}

void expectEmpty(const SampleSlot& slot) {
    EXPECT_EQ(slot.frames, nullptr);
    EXPECT_EQ(slot.rate, 0u);
    EXPECT_EQ(slot.bitsPerSample, 0);
    EXPECT_EQ(slot.channels, 0);
    EXPECT_EQ(slot.frameCount, 0);
    EXPECT_EQ(slot.rootNote, 0);
    EXPECT_EQ(slot.loopStart, 0);
    EXPECT_EQ(slot.loopEnd, 0);
    EXPECT_EQ(slot.loopMode, 0);
}

} // namespace orvik::test
