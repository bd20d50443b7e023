// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// No audio block calls the allocator: not with notes, controllers and all-notes-off in it,
// and not while another thread saves and restores the kit, writes parameters and reads texts.
// No operation that takes the busy flag calls it while it holds the flag.

#include "AudioAllocationProbe.h"

#include "editor/SamplerEditor.h"
#include "engine/SoundEngine.h"
#include "files/SampleSlot.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orvik {
namespace {

// Two tests drive a whole plug-in through its host entry points and read the allocation probe's
// two counters. The first marks its own thread as the audio thread and renders blocks while a
// second thread works on the same kit. The second runs a table of operations in turn, watching the
// busy flag around each. Samples, chunk images, buffers and event lists are built before counting
// starts, because building them allocates. Both tests use `quietHost`, which answers the version
// query with 2400 and all other opcodes with 0.
VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The offset is passed on unchecked, so a caller can place an event past the end of its block.
// Status bytes such as 0x90 may turn negative in a signed char, but their bits are kept.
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
    // Pads 0 to 3 get samples because the notes below are 36 to 39, and note 36 plays pad 0.
    for (int pad = 0; pad < 4; ++pad) {
        SampleSlot slot;
        slot.rate = 44100;
        slot.bitsPerSample = 16;
        slot.channels = 1;
        slot.frameCount = 50000;
        // The loop end is the index of the last frame, here 49999, not the frame count.
        slot.loopEnd = slot.frameCount - 1;
        slot.loopMode = 1;
        ASSERT_TRUE(slot.allocateFrames(slot.dataBytes()));
        for (int i = 0; i < slot.frameCount; ++i) {
            // A sawtooth between -8000 and 7999: frame 164 gives 7908 and frame 165 wraps to
            // -7995.
            slot.frames[i] = static_cast<std::int16_t>((i * 97) % 16000 - 8000);
        }
        plugin->getEngine()->swapPadSample(pad, slot);
    }
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, false);
    ASSERT_GT(size, 0);
    // The test keeps its own copy, since the other thread calls `getChunk` again and the image
    // must not depend on the plug-in's buffer.
    std::vector<std::uint8_t> image(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread other([&] {
        // Three bytes short, so the plug-in refuses it and the refusal path runs against the audio
        // thread too.
        std::vector<std::uint8_t> spoilt(image.begin(), image.end() - 3);
        char text[64];
        for (int i = 0; !stop.load(); ++i) {
            void* chunk = nullptr;
            plugin->getChunk(&chunk, false);
            plugin->setChunk(image.data(), static_cast<VstInt32>(image.size()), false);
            plugin->setChunk(spoilt.data(), static_cast<VstInt32>(spoilt.size()), false);
            // 37 shares no factor with 420, so 420 rounds reach each index from 0 to 419 once. The
            // values step from 0 to 1 in sixths.
            plugin->setParameter((i * 37) % 420, static_cast<float>(i % 7) / 6.0f);
            plugin->getParameterDisplay((i * 11) % 420, text);
            // Pad 5 has no sample from the setup and none of the notes play it, so clearing it
            // leaves the sounding pads alone.
            plugin->getEngine()->clearPadSample(5);
            rounds.fetch_add(1);
        }
    });

    std::vector<float> buffers(6 * frames);
    float* outputs[6];
    for (int k = 0; k < 6; ++k) {
        // The six channels lie end to end in one vector: channel 2 starts at float 256 of 768.
        outputs[k] = &buffers[static_cast<std::size_t>(k) * frames];
    }
    // Notes in and beyond the block, controllers 7 and 80, and all-notes-off.
    VstMidiEvent events[] = {
        midi(0x90, 36, 100, 0),         midi(0x91, 37, 90, 17),    midi(0x90, 38, 80, frames),
        midi(0xB0, 7, 64, 3),           midi(0xB2, 80, 10, 5),     midi(0x80, 37, 0, 100),
        midi(0xB0, 123, 0, frames - 1), midi(0x90, 39, 127, 9000),
    };
    constexpr int eventCount = sizeof events / sizeof events[0];
    // `VstEvents` declares room for two pointers only, so this struct repeats its leading fields
    // with space for all the events and is cast when passed.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[eventCount];
    } list{};
    list.numEvents = eventCount;
    for (int i = 0; i < eventCount; ++i) {
        // `VstMidiEvent` starts with the same fields as `VstEvent`, and the receiver tells them
        // apart by `type`.
        list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }

    // The mark is per thread, so the other thread may allocate freely. It is taken off before the
    // join and the checks, which are not audio work.
    test::markAudioThread(true);
    // At least 2000 blocks run, and more until the other thread has finished 20 rounds. The cap of
    // 2000000 ends the loop if that thread stalls, and the round check below then fails.
    for (int block = 0; block < 2000 || (rounds.load() < 20 && block < 2000000); ++block) {
        plugin->processEvents(reinterpret_cast<VstEvents*>(&list));
        if (block % 2 == 0) {
            plugin->processReplacing(nullptr, outputs, frames);
        } else {
            // `process` adds to what the buffers hold. The replacing call on even blocks
            // overwrites them, so the sum never builds up over the run.
            plugin->process(nullptr, outputs, frames);
        }
    }
    test::markAudioThread(false);
    stop = true;
    other.join();

    // Without this, a zero count could come from a run in which the other thread hardly did
    // anything.
    EXPECT_GE(rounds.load(), 20);
    EXPECT_EQ(test::audioThreadAllocatorCalls(), 0u);
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

// Appends the low `bytes` bytes of `v`, lowest first: 44100 is 0xAC44, so four bytes give 44 AC 00
// 00. `bytes` must not exceed 4, as a shift by 32 is undefined.
void putLe(std::vector<char>& out, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xffu));
    }
}

// A 16-bit mono 44100 Hz WAV file of a short tone, written byte by byte.
void writeWave(const std::string& path, int frames) {
    std::vector<char> b;
    const std::uint32_t data = static_cast<std::uint32_t>(frames) * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out the first 8 bytes of the file: 3000 frames are 6000 data bytes, so
    // 6036 is stored and the file has 6044.
    putLe(b, 36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLe(b, 16, 4);
    putLe(b, 1, 2);         // PCM
    putLe(b, 1, 2);         // mono
    putLe(b, 44100, 4);     // rate
    putLe(b, 44100 * 2, 4); // bytes per second
    putLe(b, 2, 2);         // block align
    putLe(b, 16, 2);        // bits
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    putLe(b, data, 4);
    for (int i = 0; i < frames; ++i) {
        // The mask keeps the 16-bit two's complement form of negative samples: -10000 becomes
        // 0xD8F0.
        putLe(b, static_cast<std::uint32_t>((i * 389) % 20000 - 10000) & 0xffffu, 2);
    }
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone opens it.
    std::ofstream(path, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

// Every operation that takes the busy flag, one at a time with no other thread running (so
// the probe counts exactly what the holder does): none calls the allocator while it holds
// the flag. The editor is open, so a kit load's calls into it under the flag count as well.
TEST(AudioAllocations, NoOperationCallsTheAllocatorUnderTheBusyFlag) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("orvik-flag-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string wave = (dir / "Tone.wav").string();
    const std::string notWave = (dir / "Text.wav").string();
    const std::string kitFile = (dir / "Kit.ovk").string();
    const std::string badKit = (dir / "Bad.ovk").string();
    writeWave(wave, 3000);
    std::ofstream(notWave) << "not a sample";
    std::ofstream(badKit) << "not a kit";

    auto* plugin = new SamplerPlugin(&quietHost);
    plugin->dispatcher(effOpen, 0, 0, nullptr, 0.0f);
    plugin->dispatcher(effSetBlockSize, 0, 64, nullptr, 0.0f);
    plugin->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
    SoundEngine& engine = *plugin->getEngine();
    char* padName = plugin->getSamplerEditor()->padName(1);
    engine.loadPadSampleFromPath(0, wave.c_str(), plugin->getSamplerEditor()->padName(0));
    // Shows that the wave file really loads; otherwise the sample cases below would only exercise
    // refusals.
    ASSERT_NE(engine.padSampleData[0], nullptr);
    // Saved after the load, so the kit file, like the chunk taken next, carries pad 0's sample.
    ASSERT_TRUE(engine.saveKitFile(kitFile.c_str()));
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, false);
    const std::vector<std::uint8_t> image(static_cast<const std::uint8_t*>(data),
                                          static_cast<const std::uint8_t*>(data) + size);
    const std::vector<std::uint8_t> spoilt(image.begin(), image.end() - 3);
    const std::vector<std::uint8_t> garbage(100, 0x41);

    std::vector<float> buffers(6 * 64);
    float* outputs[6];
    for (int k = 0; k < 6; ++k) {
        outputs[k] = &buffers[static_cast<std::size_t>(k) * 64];
    }
    VstMidiEvent events[] = {midi(0x90, 36, 100, 0), midi(0x90, 37, 90, 5), midi(0xB0, 123, 0, 10)};
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[3];
    } list{};
    list.numEvents = 3;
    for (int i = 0; i < 3; ++i) {
        list.events[i] = reinterpret_cast<VstEvent*>(&events[i]);
    }
    const auto setChunk = [&](const std::vector<std::uint8_t>& bytes) {
        // `setChunk` needs writable bytes, hence the copy. It is made before the plug-in is
        // called, so its allocation does not fall under the flag.
        std::vector<std::uint8_t> copy = bytes;
        plugin->setChunk(copy.data(), static_cast<VstInt32>(copy.size()), false);
    };
    const auto setRate = [&](float rate) {
        plugin->dispatcher(effSetSampleRate, 0, 0, nullptr, rate);
    };

    struct Case {
        const char* what;
        std::function<void()> run;
    };
    // The order matters. The refused rates leave the engine not ready until the change to 44100 Hz
    // succeeds, and the repeated rate and the audition rely on that. Pad 0 is auditioned before it
    // is cleared, and the kit file then brings its sample back.
    const Case cases[] = {
        {"audio blocks, notes, all notes off",
         [&] {
             plugin->processEvents(reinterpret_cast<VstEvents*>(&list));
             plugin->processReplacing(nullptr, outputs, 64);
             plugin->process(nullptr, outputs, 64);
         }},
        {"parameter write and its text",
         [&] {
             char text[64];
             plugin->setParameter(PARAM_SELECTOR, 1.0f);
             // Asking for the text first applies the pending write, so this one case covers the
             // parameter pass as well.
             plugin->getParameterDisplay(PARAM_SELECTOR, text);
         }},
        {"program change", [&] { plugin->dispatcher(effSetProgram, 0, 0, nullptr, 0.0f); }},
        {"suspend and resume",
         [&] {
             plugin->dispatcher(effMainsChanged, 0, 0, nullptr, 0.0f);
             plugin->dispatcher(effMainsChanged, 0, 1, nullptr, 0.0f);
         }},
        {"rate change to 48000 Hz", [&] { setRate(48000.0f); }},
        {"refused rate 32000 Hz", [&] { setRate(32000.0f); }},
        {"refused rate 22050 Hz", [&] { setRate(22050.0f); }},
        {"rate change to 44100 Hz", [&] { setRate(44100.0f); }},
        {"same rate again", [&] { setRate(44100.0f); }},
        {"audition",
         [&] {
             engine.auditionPad(0);
             engine.releasePad(0);
         }},
        {"chunk", [&] { setChunk(image); }},
        {"spoilt chunk", [&] { setChunk(spoilt); }},
        {"not a kit image", [&] { setChunk(garbage); }},
        {"sample load", [&] { engine.loadPadSampleFromPath(1, wave.c_str(), padName); }},
        {"refused sample", [&] { engine.loadPadSampleFromPath(1, notWave.c_str(), padName); }},
        {"clear", [&] { engine.clearPadSample(0); }},
        {"kit file", [&] { engine.loadKitFile(kitFile.c_str()); }},
        {"refused kit file", [&] { engine.loadKitFile(badKit.c_str()); }},
        {"kit file not taken", [&] { engine.loadKitFile(wave.c_str()); }},
    };
    for (const Case& c : cases) {
        // Starting a watch also sets the count to zero, so each case is judged alone and named by
        // `what` if it fails.
        test::watchBusyFlag(plugin->getKit());
        c.run();
        EXPECT_EQ(test::callsUnderBusyFlag(), 0u) << c.what;
        // The probe reads the watched kit on every allocator call, so its pointer must be dropped
        // before `effClose` ends the plug-in's use.
        test::watchBusyFlag(nullptr);
    }
    // A refused rate had made the engine not ready, so this confirms that it recovered and that
    // the later refused files and chunks left it ready.
    EXPECT_TRUE(engine.isReady());
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
    fs::remove_all(dir);
}

} // namespace
} // namespace orvik
