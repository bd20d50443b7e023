// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The core's editor relay, as the LV2 UI uses it: an editor attached and detached over and
// over on one thread while the audio thread's MIDI lights pads and writes parameters through
// it, and the pad names stay with the kit whether an editor is attached or not. Under
// ThreadSanitizer (the linux-tsan preset) an unguarded access shows as a race report.

#include "editor/SamplerEditor.h"
#include "engine/SoundEngine.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace orvik {
namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

TEST(EditorRelay, AttachAndDetachWhileTheAudioThreadCallsIn) {
    auto* plugin = new SamplerPlugin(&quietHost);
    InstrumentCore& core = *plugin->getCore();
    SamplerEditor* editor = plugin->getSamplerEditor();
    ASSERT_TRUE(editor->open(nullptr));
    std::strcpy(editor->padName(3), "snare");

    std::atomic<bool> done{false};
    std::thread audio([&] {
        const MidiEvent events[] = {
            {0, 0x90, 36, 100}, {1, 0xB0, 7, 90}, {2, 0x80, 36, 0}, {3, 0xB3, 97, 40}};
        float left[64] = {};
        float* outputs[OUTPUT_COUNT] = {left, left, left, left, left, left};
        while (!done.load()) {
            core.processMidi(events, 4);
            core.render(outputs, 64, false);
        }
    });
    for (int round = 0; round < 2000; ++round) {
        core.attachEditor(nullptr);
        // Detached, the relay holds the names: a save carries them.
        ASSERT_STREQ(plugin->getEngine()->editor->padName(3), "snare");
        core.attachEditor(editor);
        editor->idle();
    }
    done.store(true);
    audio.join();
    EXPECT_STREQ(editor->padName(3), "snare");
    EXPECT_EQ(core.getEditor(), editor);
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
}

} // namespace
} // namespace orvik
