// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// A host's three threads on one instance at once for a bounded number of calls: audio with
// notes and a controller now and then, automation with text reads, and saving and restoring
// the kit. Under ThreadSanitizer this shows any unguarded sharing; everywhere it shows that
// no call corrupts another's state.

#include "tests/torture/TortureSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

namespace orvik::torture {
namespace {

constexpr VstInt32 AUDIO_FRAMES = 64;
constexpr int MIN_AUDIO_BLOCKS = 200;
constexpr int MAX_AUDIO_BLOCKS = 4000;
constexpr int NOTE_EVERY = 8;
constexpr int CONTROLLER_EVERY = 32;
constexpr int AUTOMATION_WRITES = 300;
constexpr int DISPLAY_EVERY = 10;
constexpr int CHUNK_ROUNDS = 30;

TEST(Threads, ChunksAutomationAndAudioAtOnce) {
    PluginHost host;
    ASSERT_TRUE(startWithKit(host));
    host.prepareBuffers(AUDIO_FRAMES);
    const Bytes kitA = playableKit();
    std::vector<KitPad> pads(PAD_COUNT);
    pads[1] = namedPad("Other", tone(5000, 25));
    pads[9] = namedPad("Short", tone(33, 4));
    const Bytes kitB = kitImage(defaultValues(), pads);
    const Bytes garbage(1000, 0x41);

    std::atomic<int> othersRunning{2};
    std::atomic<int> audioFaults{0};
    std::atomic<int> automationFaults{0};
    std::atomic<int> chunkFaults{0};

    std::thread audio([&] {
        for (int b = 0; b < MAX_AUDIO_BLOCKS && (b < MIN_AUDIO_BLOCKS || othersRunning > 0); ++b) {
            if (b % NOTE_EVERY == 0) {
                const auto note = static_cast<std::uint8_t>(FIRST_PAD_NOTE + (b / NOTE_EVERY) % 4);
                host.processEvents({{0x90, note, 120, 3}, {0x80, note, 0, AUDIO_FRAMES - 1}});
            }
            if (b % CONTROLLER_EVERY == 0) {
                host.processEvents({{0xB0, 7, static_cast<std::uint8_t>(b % 128), 0}});
            }
            host.processReplacing(AUDIO_FRAMES);
            if (!outputsFinite(host, AUDIO_FRAMES)) {
                ++audioFaults;
            }
            std::this_thread::yield();
        }
    });
    std::thread automation([&] {
        std::mt19937 rng(3);
        for (int w = 0; w < AUTOMATION_WRITES; ++w) {
            // Global stays off: the chunk thread's restores are then exact.
            const int index = static_cast<int>(rng() % PARAM_GLOBAL);
            host.setParameter(index, static_cast<float>(rng() % 1001) / 1000.0f);
            const float v = host.getParameter(index);
            if (!(v >= 0.0f && v <= 1.0f)) {
                ++automationFaults;
            }
            if (w % DISPLAY_EVERY == 0 &&
                !textFault(host, effGetParamDisplay, index, DISPLAY_LIMIT).empty()) {
                ++automationFaults;
            }
        }
        --othersRunning;
    });
    std::thread chunks([&] {
        for (int r = 0; r < CHUNK_ROUNDS; ++r) {
            const Bytes& kit = r % 2 ? kitB : kitA;
            if (host.setChunk(kit.data(), static_cast<VstIntPtr>(kit.size())) != CHUNK_APPLIED ||
                host.setChunk(garbage.data(), static_cast<VstIntPtr>(garbage.size())) !=
                    CHUNK_REFUSED) {
                ++chunkFaults;
            }
            Bytes saved;
            host.getChunk(saved);
            // Automation may have moved values since; the samples and the framing are the kit's.
            if (saved.size() != kit.size() ||
                !std::equal(saved.begin() + KIT_SIZES_OFFSET, saved.end(),
                            kit.begin() + KIT_SIZES_OFFSET)) {
                ++chunkFaults;
            }
        }
        --othersRunning;
    });
    audio.join();
    automation.join();
    chunks.join();
    EXPECT_EQ(audioFaults.load(), 0) << "blocks with samples that are not finite";
    EXPECT_EQ(automationFaults.load(), 0) << "values out of range or texts ill formed";
    EXPECT_EQ(chunkFaults.load(), 0) << "chunks refused, taken or saved wrongly";

    expectRoundTripExact(host);
    ASSERT_EQ(host.setChunk(kitA.data(), static_cast<VstIntPtr>(kitA.size())), CHUNK_APPLIED);
    host.prepareBuffers(BLOCK);
    EXPECT_TRUE(padSounds(host));
}

} // namespace
} // namespace orvik::torture
