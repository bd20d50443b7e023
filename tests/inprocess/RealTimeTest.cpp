// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Host actions that must not disturb the sound, through the built binary: a save while a note
// holds, MIDI with frame offsets at or past the block's end, and a kit saved with Global on.

#include "host/PluginHost.h"
#include "tests/inprocess/LoadedPluginTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace orvik {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int BLOCK = 256;
constexpr int PAD_COUNT = 16;
constexpr int PARAMS_PER_PAD = 26;
constexpr int VCF_CUT = 12;
constexpr int GLOBAL = 419;

void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

// A kit image from its published layout: the given values, every pad a forward-looped square
// wave of `frames` 16-bit frames at 44100 Hz.
Bytes loopedKit(const Bytes& defaults, int frames) {
    const char magic[] = "ORVIK_01";
    Bytes b(defaults.begin(), defaults.begin() + 8 + 4 * 420);
    for (int p = 0; p < PAD_COUNT; ++p) {
        put32(b, static_cast<std::uint32_t>(frames) * 2);
    }
    for (int p = 0; p < PAD_COUNT; ++p) {
        Bytes record(256 + 21, 0);
        record[256] = 0x44; // 44100
        record[257] = 0xAC;
        record[258] = 16;
        record[259] = 1;
        std::memcpy(&record[260], &frames, 4);
        const std::int32_t loopEnd = frames - 1;
        std::memcpy(&record[269], &loopEnd, 4);
        record[273] = 1; // forward loop
        b.insert(b.end(), record.begin(), record.end());
        const std::size_t at = b.size();
        b.resize(at + static_cast<std::size_t>(frames) * 2);
        for (int i = 0; i < frames; ++i) {
            const std::int16_t s = (i / 50) % 2 == 0 ? 12000 : -12000;
            std::memcpy(&b[at + 2 * static_cast<std::size_t>(i)], &s, 2);
        }
    }
    b.insert(b.end(), magic, magic + 8);
    return b;
}

class RealTimeTest : public LoadedPluginTest {
protected:
    RealTimeTest() : LoadedPluginTest(BLOCK) {}
    void SetUp() override {
        LoadedPluginTest::SetUp();
        host.prepareBuffers(BLOCK);
    }

    Bytes chunk() {
        Bytes data;
        host.getChunk(data);
        return data;
    }
    // Loudest sample of one output in the last block.
    float peak(int channel) {
        float m = 0.0f;
        for (int i = 0; i < BLOCK; ++i) {
            m = std::fmax(m, std::fabs(host.output(channel)[static_cast<std::size_t>(i)]));
        }
        return m;
    }
};

TEST_F(RealTimeTest, AHeldNoteSoundsInEveryBlockWhileAnotherThreadSavesA48MegabyteKit) {
    const Bytes kit = loopedKit(chunk(), 1536 * 1024); // 16 pads of 3 MB
    ASSERT_EQ(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), 0);
    host.processEvents({{0x90, 36, 127, 0}});

    // One save alone, timed, to pace the blocks below.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(chunk().size(), kit.size());
    const auto pace = std::max<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(1), 3 * (std::chrono::steady_clock::now() - before) / 400);

    std::atomic<bool> stop{false};
    std::atomic<int> saves{0};
    AEffect* effect = host.effect();
    std::thread saver([&] {
        while (!stop.load()) {
            void* data = nullptr;
            const VstIntPtr size = effect->dispatcher(effect, effGetChunk, 0, 0, &data, 0.0f);
            EXPECT_EQ(size, static_cast<VstIntPtr>(kit.size()));
            saves.fetch_add(1);
        }
    });
    // About two seconds of sound (the note's decay is longer), paced like a host's blocks
    // and spread over the time of about three saves, so that several saves overlap them
    // however long a save takes here (much longer under a sanitizer or a loaded machine).
    int silent = 0;
    int firstSilent = -1;
    for (int block = 0; block < 400; ++block) {
        host.processReplacing(BLOCK);
        if (peak(0) == 0.0f) {
            firstSilent = firstSilent < 0 ? block : firstSilent;
            ++silent;
        }
        std::this_thread::sleep_for(pace);
    }
    stop = true;
    saver.join();
    EXPECT_GE(saves.load(), 2);
    EXPECT_EQ(silent, 0) << "the first at block " << firstSilent;
    EXPECT_EQ(chunk(), kit);
}

// A note at the block's length or beyond is played at the first frame of the next block, and
// what comes after it plays as usual.
TEST_F(RealTimeTest, NotesAfterOneWithAnOffsetAtOrBeyondTheBlockStillSound) {
    Bytes kit = loopedKit(chunk(), 4000);
    // Pad 11 to mono output 1.
    const float output1 = 0.25f;
    std::memcpy(&kit[8 + 4 * (PARAMS_PER_PAD * 11)], &output1, 4);
    ASSERT_EQ(host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())), 0);

    for (const std::int32_t late : {BLOCK, BLOCK + 1, 100000}) {
        SCOPED_TRACE(late);
        host.suspend();
        host.resume();
        host.processEvents({{0x90, 36, 127, late}});
        host.processReplacing(BLOCK);
        host.processEvents({{0x90, 47, 127, 0}});
        host.processReplacing(BLOCK);
        EXPECT_GT(peak(0), 0.0f) << "the late note";
        EXPECT_GT(peak(2), 0.0f) << "the note after it";
        host.processEvents({{0x80, 36, 0, 0}, {0x80, 47, 0, 0}});
        host.processReplacing(BLOCK);
    }
}

TEST_F(RealTimeTest, AKitSavedWithGlobalOnAndOnePadAutomatedAloneComesBackAsSaved) {
    const int cut4 = PARAMS_PER_PAD * 4 + VCF_CUT;
    host.setParameter(GLOBAL, 1.0f);
    host.processReplacing(BLOCK);
    host.setParameter(cut4, 0.25f);
    host.processReplacing(BLOCK);
    const Bytes saved = chunk();
    ASSERT_EQ(host.getParameter(cut4), 0.25f);

    for (int reopen = 0; reopen < 2; ++reopen) {
        SCOPED_TRACE(reopen == 0 ? "same instance" : "new instance");
        if (reopen == 1) {
            host.unload();
            SetUp();
        }
        ASSERT_EQ(host.setChunk(saved.data(), static_cast<VstIntPtr>(saved.size())), 0);
        host.processReplacing(BLOCK);
        EXPECT_EQ(host.getParameter(cut4), 0.25f);
        EXPECT_EQ(host.getParameter(GLOBAL), 1.0f);
        EXPECT_EQ(chunk(), saved);
    }
}

} // namespace
} // namespace orvik
