// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The plug-in under concurrent use, as hosts call it: audio blocks on one thread while others
// write parameters (the Selector too), ask for display texts, switch programs and rates,
// audition pads and take and restore the chunk, with the editor open and idled on the thread
// that opened it.
// Under ThreadSanitizer (the linux-tsan preset) any unguarded access shows as a race report;
// in every build the calls must finish and leave a kit that round-trips through the chunk.

#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace orvik {
namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::vector<std::uint8_t> takeChunk(SamplerPlugin& plugin) {
    void* data = nullptr;
    const VstInt32 size = plugin.getChunk(&data, false);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    return bytes ? std::vector<std::uint8_t>(bytes, bytes + size) : std::vector<std::uint8_t>();
}

// A short sample on the pad, put in place before any other thread runs.
void putSample(SoundEngine& engine, int pad, int frames) {
    SampleSlot slot;
    slot.rate = 44100;
    slot.bitsPerSample = 16;
    slot.channels = 1;
    slot.frameCount = frames;
    slot.loopEnd = frames - 1;
    ASSERT_TRUE(slot.allocateFrames(static_cast<std::size_t>(frames) * 2));
    for (int i = 0; i < frames; ++i) {
        slot.frames[i] = static_cast<std::int16_t>((i * 611) % 20000 - 10000);
    }
    engine.swapPadSample(pad, slot);
}

TEST(KitThreads, HostCallsFromManyThreadsFinishAndLeaveAWholeKit) {
    auto* plugin = new SamplerPlugin(&quietHost);
    plugin->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    plugin->dispatcher(effSetSampleRate, 0, 0, nullptr, 44100.0f);
    plugin->dispatcher(effSetBlockSize, 0, 64, nullptr, 0.0f);
    plugin->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    putSample(*plugin->getEngine(), 0, 2000);
    putSample(*plugin->getEngine(), 9, 300);
    const std::vector<std::uint8_t> withSamples = takeChunk(*plugin);
    ASSERT_GT(withSamples.size(), 6192u);
    // This thread is the window thread from here on: it opens the editor and idles it.
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);

    constexpr int rounds = 1000;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        std::vector<float> buffers(6 * 64);
        float* outputs[6];
        for (int k = 0; k < 6; ++k) {
            outputs[k] = &buffers[static_cast<std::size_t>(k) * 64];
        }
        // Notes for the pads with samples, as the host delivers them before each block.
        VstMidiEvent notes[2] = {};
        for (VstMidiEvent& n : notes) {
            n.type = kVstMidiType;
            n.byteSize = sizeof n;
        }
        VstEvents events{};
        events.numEvents = 2;
        events.events[0] = reinterpret_cast<VstEvent*>(&notes[0]);
        events.events[1] = reinterpret_cast<VstEvent*>(&notes[1]);
        for (int block = 0; !stop.load(); ++block) {
            const bool on = block % 4 == 0;
            for (int n = 0; n < 2; ++n) {
                notes[n].deltaFrames = 10 * n;
                notes[n].midiData[0] = static_cast<char>(on ? 0x90 : 0x80);
                notes[n].midiData[1] = static_cast<char>(36 + 9 * n);
                notes[n].midiData[2] = 100;
            }
            plugin->processEvents(&events);
            plugin->processReplacing(nullptr, outputs, 64);
            plugin->process(nullptr, outputs, 64);
            // A host's audio thread waits for its next block.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    std::atomic<int> running{4};
    std::thread parameters([&] {
        char text[64];
        for (int i = 0; i < rounds; ++i) {
            const int index = (i * 131) % 420;
            plugin->setParameter(index, static_cast<float>((i % 11) / 10.0));
            plugin->getParameterDisplay((index + 7) % 420, text);
            // A new selection, applied by the display request's pass while kits load.
            plugin->setParameter(PARAM_SELECTOR, static_cast<float>(i % 16) / 15.0f);
            plugin->getParameterDisplay(PARAM_SELECTOR, text);
        }
        --running;
    });
    std::thread programs([&] {
        for (int i = 0; i < rounds / 4; ++i) {
            plugin->setProgram(0);
            // Now and then a rate change: its tables are built while the audio runs.
            if (i % 25 == 0) {
                plugin->setSampleRate(i % 50 == 0 ? 48000.0f : 44100.0f);
            }
        }
        plugin->setSampleRate(44100.0f);
        --running;
    });
    std::thread auditions([&] {
        for (int i = 0; i < rounds / 4; ++i) {
            plugin->getEngine()->auditionPad(i % 2 == 0 ? 0 : 9);
            plugin->getEngine()->releasePad(i % 2 == 0 ? 0 : 9);
        }
        --running;
    });
    std::thread chunks([&] {
        for (int i = 0; i < rounds / 4; ++i) {
            std::vector<std::uint8_t> image = (i % 2 == 0) ? withSamples : takeChunk(*plugin);
            EXPECT_EQ(plugin->setChunk(image.data(), static_cast<VstInt32>(image.size()), false),
                      0);
            // A spoilt copy is refused and changes nothing.
            image.resize(image.size() - 3);
            EXPECT_EQ(plugin->setChunk(image.data(), static_cast<VstInt32>(image.size()), false),
                      70);
        }
        --running;
    });
    while (running.load() > 0) {
        plugin->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    parameters.join();
    programs.join();
    auditions.join();
    chunks.join();
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    stop = true;
    audio.join();

    const std::vector<std::uint8_t> left = takeChunk(*plugin);
    ASSERT_GE(left.size(), withSamples.size());
    EXPECT_EQ(left.size(), withSamples.size()); // the samples are still there
    ASSERT_EQ(plugin->setChunk(const_cast<std::uint8_t*>(left.data()),
                               static_cast<VstInt32>(left.size()), false),
              0);
    EXPECT_EQ(takeChunk(*plugin), left);
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

// A failed rate change leaves the voices unusable; no sample or kit operation finishing on
// another thread at the same moment may make the engine ready again.
TEST(KitThreads, AFailedRateChangeIsNeverUndoneByAKitOperationOnAnotherThread) {
    auto* plugin = new SamplerPlugin(&quietHost);
    plugin->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    putSample(*plugin->getEngine(), 2, 500);
    const std::vector<std::uint8_t> image = takeChunk(*plugin);

    constexpr int rounds = 200;
    std::thread kitOperations([&] {
        std::vector<std::uint8_t> copy = image;
        for (int i = 0; i < rounds; ++i) {
            plugin->getEngine()->clearPadSample(2);
            plugin->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
        }
    });
    for (int i = 0; i < rounds; ++i) {
        plugin->setSampleRate(i % 2 == 0 ? 32000.0f : 44100.0f); // 32000 Hz is refused
    }
    plugin->setSampleRate(32000.0f);
    kitOperations.join();
    EXPECT_FALSE(plugin->getEngine()->isReady());
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
} // namespace orvik
