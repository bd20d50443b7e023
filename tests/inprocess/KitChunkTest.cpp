// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The kit as the host keeps it in its project: a chunk built here is taken as it is and comes
// back byte for byte, and a truncated or corrupt chunk is refused without changing the kit.

#include "host/PluginHost.h"
#include "tests/inprocess/LoadedPluginTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace orvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

struct Pad {
    std::string name;
    std::uint16_t rate = 0;
    int rootNote = 0;
    std::int32_t loopStart = 0, loopEnd = 0, loopMode = 0;
    std::vector<std::int16_t> frames;
};

// A kit image written from its published layout, independently of the plug-in's code.
Bytes kitImage(const std::vector<float>& values, const std::vector<Pad>& pads) {
    const char magic[] = "ORVIK_01";
    Bytes b(magic, magic + 8);
    for (float v : values) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &v, 4);
        put32(b, bits);
    }
    for (const Pad& p : pads) {
        put32(b, static_cast<std::uint32_t>(p.frames.size() * 2));
    }
    for (const Pad& p : pads) {
        Bytes name(256, 0);
        std::memcpy(name.data(), p.name.data(), p.name.size());
        b.insert(b.end(), name.begin(), name.end());
        const bool has = !p.frames.empty();
        b.push_back(static_cast<std::uint8_t>(p.rate));
        b.push_back(static_cast<std::uint8_t>(p.rate >> 8));
        b.push_back(has ? 16 : 0);
        b.push_back(has ? 1 : 0);
        put32(b, static_cast<std::uint32_t>(p.frames.size()));
        b.push_back(static_cast<std::uint8_t>(p.rootNote));
        put32(b, static_cast<std::uint32_t>(p.loopStart));
        put32(b, static_cast<std::uint32_t>(p.loopEnd));
        put32(b, static_cast<std::uint32_t>(p.loopMode));
        for (std::int16_t s : p.frames) {
            b.push_back(static_cast<std::uint8_t>(s));
            b.push_back(static_cast<std::uint8_t>(static_cast<std::uint16_t>(s) >> 8));
        }
    }
    b.insert(b.end(), magic, magic + 8);
    return b;
}

std::vector<std::int16_t> sine(int frames, double cycles) {
    std::vector<std::int16_t> out;
    for (int i = 0; i < frames; ++i) {
        out.push_back(static_cast<std::int16_t>(
            std::lround(20000.0 * std::sin(6.283185307179586 * cycles * i / frames))));
    }
    return out;
}

class KitChunkTest : public LoadedPluginTest {
protected:
    // Values a user might have set: every parameter away from its default.
    std::vector<float> values() {
        std::vector<float> v;
        for (int i = 0; i < 420; ++i) {
            v.push_back(static_cast<float>((i * 53 % 97) / 96.0));
        }
        v[416] = 1.0f; // all 64 voices
        v[419] = 0.0f; // Global off, so every pad keeps its own values
        return v;
    }
    std::vector<Pad> pads() {
        std::vector<Pad> p(16);
        p[0] = {"Kick 01", 44100, 36, 0, 999, 0, sine(1000, 5)};
        p[4] = {"Snare 50%", 22050, 38, 100, 400, 1, sine(512, 17)};
        p[11] = {"Open Hat", 48000, 42, 10, 20, 3, sine(77, 3)};
        p[7].name = "no sample";
        return p;
    }
    Bytes chunk() {
        Bytes data;
        const VstIntPtr size = host.getChunk(data);
        EXPECT_EQ(size, static_cast<VstIntPtr>(data.size()));
        return data;
    }
};

TEST_F(KitChunkTest, AChunkSetByTheHostComesBackByteForByte) {
    // A fresh plug-in answers the image of an empty kit.
    EXPECT_EQ(chunk().size(), 6192u);

    const std::vector<float> v = values();
    const Bytes image = kitImage(v, pads());
    ASSERT_EQ(host.setChunk(image.data(), static_cast<VstIntPtr>(image.size())), 0);
    EXPECT_EQ(chunk(), image);
    for (int i = 0; i < 420; ++i) {
        EXPECT_EQ(host.getParameter(i), v[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_EQ(host.paramDisplay(417), "13"); // the stored selector: 82 / 96 * 15 = 12.8
    // Asked twice, the chunk is the same.
    EXPECT_EQ(chunk(), image);
}

TEST_F(KitChunkTest, TruncatedOrCorruptChunksAreRefusedAndChangeNothing) {
    const Bytes image = kitImage(values(), pads());
    ASSERT_EQ(host.setChunk(image.data(), static_cast<VstIntPtr>(image.size())), 0);

    std::vector<Pad> other = pads();
    other[4].frames = sine(300, 2);
    other[4].name = "Other";
    const Bytes spoilt = kitImage(std::vector<float>(420, 0.25f), other);
    const char wrongMagic[] = "ORVIK_02";
    Bytes badTail(spoilt.begin(), spoilt.end() - 8);
    badTail.insert(badTail.end(), wrongMagic, wrongMagic + 8);
    Bytes badHead(wrongMagic, wrongMagic + 8);
    badHead.insert(badHead.end(), spoilt.begin() + 8, spoilt.end());
    Bytes badSize = spoilt;
    badSize[1688 + 4 * 4 + 3] = 0x80; // pad 4's size negative
    struct Case {
        const char* what;
        Bytes data;
    };
    const Case cases[] = {
        {"cut inside the last sample", Bytes(spoilt.begin(), spoilt.end() - 20)},
        {"cut before the trailing magic", Bytes(spoilt.begin(), spoilt.end() - 8)},
        {"cut inside the values", Bytes(spoilt.begin(), spoilt.begin() + 100)},
        {"four bytes", Bytes(spoilt.begin(), spoilt.begin() + 4)},
        {"wrong trailing magic", badTail},
        {"wrong leading magic", badHead},
        {"negative data size", badSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(host.setChunk(c.data.data(), static_cast<VstIntPtr>(c.data.size())), 70);
        EXPECT_EQ(chunk(), image);
        EXPECT_EQ(host.getParameter(5), values()[5]);
    }
}

// Energy of one output over the last block.
double energy(PluginHost& host, int channel, int frames) {
    double sum = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double v = host.output(channel)[static_cast<std::size_t>(i)];
        sum += v * v;
    }
    return sum;
}

TEST_F(KitChunkTest, PadsOfAKitSetAsAChunkPlayFromMidi) {
    // The defaults, as a fresh plug-in writes them, with pad 11 routed to mono output 1.
    const Bytes fresh = chunk();
    std::vector<float> v(420);
    std::memcpy(v.data(), fresh.data() + 8, 420 * 4);
    v[26 * 11 + 0] = 0.25f;
    const Bytes image = kitImage(v, pads());
    ASSERT_EQ(host.setChunk(image.data(), static_cast<VstIntPtr>(image.size())), 0);

    constexpr int frames = 256;
    host.prepareBuffers(frames);
    struct Case {
        int note;
        int loudOutput; // -1: silence everywhere
    };
    // Pads 0 and 4 to the stereo mix, pad 11 to mono output 1, pad 7 has a name but no sample.
    const Case cases[] = {{36, 0}, {40, 0}, {47, 2}, {43, -1}, {50, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        host.processEvents({{0x90, static_cast<std::uint8_t>(c.note), 127, 0}});
        host.processReplacing(frames);
        for (int ch = 0; ch < 6; ++ch) {
            const bool loud = c.loudOutput == 0 ? ch < 2 : ch == c.loudOutput;
            if (loud) {
                EXPECT_GT(energy(host, ch, frames), 0.1) << "output " << ch;
            } else {
                EXPECT_EQ(energy(host, ch, frames), 0.0) << "output " << ch;
            }
        }
        host.processEvents({{0x80, static_cast<std::uint8_t>(c.note), 0, 0}});
        // Let the note end before the next one.
        for (int i = 0; i < 40; ++i) {
            host.processReplacing(frames);
        }
    }

    // An empty kit taken as the chunk leaves nothing to play.
    ASSERT_EQ(host.setChunk(fresh.data(), static_cast<VstIntPtr>(fresh.size())), 0);
    host.processEvents({{0x90, 36, 127, 0}});
    host.processReplacing(frames);
    EXPECT_EQ(energy(host, 0, frames), 0.0);
}

} // namespace
} // namespace orvik
