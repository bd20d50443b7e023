// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// No audio block calls the allocator: not with notes, controllers and all-notes-off in it,
// and not while another thread saves and restores the kit, writes parameters and reads texts.

#include "AudioAllocationProbe.h"

#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace orvik {
namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

VstMidiEvent midi(int status, int data1, int data2, int delta) {
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = sizeof e;
    e.deltaFrames = delta;
    e.midiData[0] = static_cast<char>(status);
    e.midiData[1] = static_cast<char>(data1);
    e.midiData[2] = static_cast<char>(data2);
    return e;
}

TEST(AudioAllocations, NoBlockCallsTheAllocatorWhileOtherThreadsSaveRestoreAndWrite) {
    constexpr int frames = 128;
    auto* plugin = new SamplerPlugin(&quietHost);
    plugin->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    plugin->dispatcher(effSetBlockSize, 0, frames, nullptr, 0.0f);
    plugin->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    for (int pad = 0; pad < 4; ++pad) {
        SampleSlot slot;
        slot.rate = 44100;
        slot.bitsPerSample = 16;
        slot.channels = 1;
        slot.frameCount = 50000;
        slot.loopEnd = slot.frameCount - 1;
        slot.loopMode = 1;
        ASSERT_TRUE(slot.allocateFrames(slot.dataBytes()));
        for (int i = 0; i < slot.frameCount; ++i) {
            slot.frames[i] = static_cast<std::int16_t>((i * 97) % 16000 - 8000);
        }
        plugin->getEngine()->installPadSample(pad, slot);
    }
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, false);
    ASSERT_GT(size, 0);
    std::vector<std::uint8_t> image(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread other([&] {
        std::vector<std::uint8_t> spoilt(image.begin(), image.end() - 3);
        char text[64];
        for (int i = 0; !stop.load(); ++i) {
            void* chunk = nullptr;
            plugin->getChunk(&chunk, false);
            plugin->setChunk(image.data(), static_cast<VstInt32>(image.size()), false);
            plugin->setChunk(spoilt.data(), static_cast<VstInt32>(spoilt.size()), false);
            plugin->setParameter((i * 37) % 420, static_cast<float>(i % 7) / 6.0f);
            plugin->getParameterDisplay((i * 11) % 420, text);
            plugin->getEngine()->clearPadSample(5);
            rounds.fetch_add(1);
        }
    });

    std::vector<float> buffers(6 * frames);
    float* outputs[6];
    for (int k = 0; k < 6; ++k) {
        outputs[k] = &buffers[static_cast<std::size_t>(k) * frames];
    }
    // Notes in and beyond the block, controllers 7 and 80, and all-notes-off.
    VstMidiEvent events[] = {
        midi(0x90, 36, 100, 0),         midi(0x91, 37, 90, 17),    midi(0x90, 38, 80, frames),
        midi(0xB0, 7, 64, 3),           midi(0xB2, 80, 10, 5),     midi(0x80, 37, 0, 100),
        midi(0xB0, 123, 0, frames - 1), midi(0x90, 39, 127, 9000),
    };
    constexpr int eventCount = sizeof events / sizeof events[0];
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[eventCount];
    } list{};
    list.numEvents = eventCount;
    for (int i = 0; i < eventCount; ++i) {
        list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }

    test::markAudioThread(true);
    for (int block = 0; block < 2000 || (rounds.load() < 20 && block < 2000000); ++block) {
        plugin->processEvents(reinterpret_cast<VstEvents*>(&list));
        if (block % 2 == 0) {
            plugin->processReplacing(nullptr, outputs, frames);
        } else {
            plugin->process(nullptr, outputs, frames);
        }
    }
    test::markAudioThread(false);
    stop = true;
    other.join();

    EXPECT_GE(rounds.load(), 20);
    EXPECT_EQ(test::audioThreadAllocatorCalls(), 0u);
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
} // namespace orvik
