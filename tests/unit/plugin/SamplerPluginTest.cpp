// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// What cannot be seen through the binary's interface: the kit's busy flag
// around parameter writes and host calls, and the dispatcher reaching the
// plug-in's own editor.

#include "plugin/vst2/SamplerPlugin.h"

#include "editor/SamplerEditor.h"
#include "engine/SoundEngine.h"
#include "params/BusyGuard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace orvik {
namespace {

// A host callback that notes, for each call, whether the kit's flag was held.
struct Recorder {
    Kit* kit = nullptr;
    std::vector<VstInt32> opcodes;
    std::vector<bool> flagHeld;
    std::vector<std::pair<VstInt32, float>> automated;
};
Recorder* recorder = nullptr;

VstIntPtr VSTCALLBACK recordingHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                    float opt) {
    if (opcode == audioMasterVersion) {
        return 2400;
    }
    if (recorder != nullptr) {
        recorder->opcodes.push_back(opcode);
        recorder->flagHeld.push_back(recorder->kit && recorder->kit->isLocked());
        if (opcode == audioMasterAutomate) {
            recorder->automated.emplace_back(index, opt);
        }
    }
    return 1;
}

class SamplerPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        plugin = new SamplerPlugin(&recordingHost);
        rec.kit = plugin->getKit();
        recorder = &rec;
    }
    void TearDown() override {
        recorder = nullptr;
        plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
    }
    SamplerPlugin* plugin = nullptr;
    Recorder rec;
};

// An audio block holds the flag back to back while a host renders offline: a write (from the
// host, the editor or a MIDI controller) must land without it, and the next pass applies it.
TEST_F(SamplerPluginTest, ParameterWritesAndControllersDoNotWaitForTheBusyFlag) {
    Kit* kit = plugin->getKit();
    BusyGuard busy(kit, BusyGuard::Wait::Try);
    ASSERT_TRUE(busy.owns());
    std::atomic<bool> done{false};
    std::thread writer([&] {
        plugin->setParameter(12, 0.25f);
        VstMidiEvent cc{};
        cc.type = kVstMidiType;
        cc.byteSize = sizeof cc;
        cc.midiData[0] = static_cast<char>(0xB0); // channel 1: pad 0
        cc.midiData[1] = 75;                      // its first parameter
        cc.midiData[2] = 64;
        VstEvents events{};
        events.numEvents = 1;
        events.events[0] = reinterpret_cast<VstEvent*>(&cc);
        plugin->processEvents(&events);
        done = true;
    });
    // A generous bound that only a writer waiting for the flag reaches.
    for (int i = 0; i < 10000 && !done.load(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(done.load()) << "a parameter write waited for the busy flag";
    EXPECT_EQ(plugin->getParameter(12), 0.25f);
    EXPECT_EQ(plugin->getParameter(0), 64.0f * MIDI_CONTROL_SCALE);
    EXPECT_TRUE(kit->getProgram(0)->getParameter(12)->isMarked());
    busy.release();
    writer.join();
    EXPECT_FALSE(kit->isLocked());
}

TEST_F(SamplerPluginTest, FlagIsFreeWheneverTheHostIsCalled) {
    plugin->setProgram(0);
    plugin->resume();
    plugin->setSampleRate(48000.0f);
    plugin->setParameterAutomated(30, 0.5f);
    ASSERT_FALSE(rec.opcodes.empty());
    for (std::size_t i = 0; i < rec.opcodes.size(); ++i) {
        EXPECT_FALSE(rec.flagHeld[i]) << "opcode " << rec.opcodes[i];
    }
    ASSERT_EQ(rec.automated.size(), 1u);
    EXPECT_EQ(rec.automated[0].first, 30);
    EXPECT_EQ(rec.automated[0].second, 0.5f);
    EXPECT_EQ(plugin->getParameter(30), 0.5f);
}

TEST_F(SamplerPluginTest, DispatcherReachesTheBuiltInEditor) {
    SamplerEditor* editor = plugin->getSamplerEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(plugin->getAeffect()->flags & effFlagsHasEditor, 0);
    // The engine reaches it through the core's relay.
    EXPECT_EQ(plugin->getCore()->getEditor(), editor);

    EXPECT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, nullptr, 0.0f), 0);
    // The plug-in's own editor answers the panel's rectangle.
    ERect* r = nullptr;
    EXPECT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, &r, 0.0f), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->top, 0);
    EXPECT_EQ(r->left, 0);
    EXPECT_EQ(r->bottom, 550);
    EXPECT_EQ(r->right, 750);

    // The off-screen backend needs no parent window.
    EXPECT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
    EXPECT_TRUE(editor->isOpen());
    plugin->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(plugin->dispatcher(effEditKeyDown, 'a', 0, nullptr, 0.0f), -1);
    EXPECT_EQ(plugin->dispatcher(effEditKeyUp, 'a', 0, nullptr, 0.0f), -1);
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_FALSE(editor->isOpen());

    // Destroyed with the window open, the plug-in takes the editor and its window with it
    // (the sanitizer build sees a leak or a use after free otherwise).
    EXPECT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
}

} // namespace
} // namespace orvik
