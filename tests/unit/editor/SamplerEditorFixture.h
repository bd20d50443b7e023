// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#pragma once

// The real plug-in with its editor open on the off-screen backend: clicks go
// through the toolkit's mouse handling, values through the plug-in's
// parameters, exactly as in a host.

#include "editor/SamplerEditor.h"
#include "editor/TextDisplay.h"
#include "editor/ValueKnob.h"
#include "engine/SoundEngine.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/offscreen/OffscreenWindow.h"
#include "plugin/vst2/SamplerPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace orvik::test {

// Parameter writes the plug-in reported to the host as automation, and its display updates.
inline std::vector<std::pair<int, float>>* automationLog = nullptr;
inline int displayUpdates = 0;

inline VstIntPtr VSTCALLBACK editorTestHost(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr,
                                            void*, float opt) {
    if (opcode == audioMasterVersion) {
        return 2400;
    }
    if (opcode == audioMasterAutomate && automationLog != nullptr) {
        automationLog->emplace_back(index, opt);
    }
    if (opcode == audioMasterUpdateDisplay) {
        ++displayUpdates;
    }
    return 0;
}

class EditorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        automationLog = &automated;
        plugin = new SamplerPlugin(&editorTestHost);
        editor = plugin->getSamplerEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
        idle();
    }
    void TearDown() override {
        plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
        automationLog = nullptr;
    }

    void idle() { plugin->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f); }
    OffscreenWindow& window() {
        return *static_cast<OffscreenWindow*>(editor->getFrame()->getPlatformWindow());
    }
    CControl* control(int tag) { return editor->controlForTag(tag); }
    // A left click in the middle of the control with this tag.
    void click(int tag, int buttons = kLButton) {
        CControl* c = control(tag);
        ASSERT_NE(c, nullptr) << "tag " << tag;
        const CRect& r = c->getViewSize();
        window().press(CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2), buttons);
        idle();
    }
    float param(int index) { return plugin->getParameter(index); }
    // One MIDI message through the plug-in's event intake.
    void midi(int status, int data1, int data2) {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = kVstMidiEventByteSize;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        VstEvents list{};
        list.numEvents = 1;
        list.events[0] = reinterpret_cast<VstEvent*>(&event);
        plugin->processEvents(&list);
    }
    // The loudest sample of one block on any output.
    float renderPeak(int frames = 512) {
        std::vector<std::vector<float>> buffers(6, std::vector<float>(std::size_t(frames)));
        float* outs[6];
        for (int i = 0; i < 6; ++i) {
            outs[i] = buffers[std::size_t(i)].data();
        }
        plugin->processReplacing(nullptr, outs, frames);
        float peak = 0.0f;
        for (const auto& b : buffers) {
            for (float v : b) {
                peak = std::max(peak, v < 0 ? -v : v);
            }
        }
        return peak;
    }
    int selected() { return editor->selectedPad(); }

    SamplerPlugin* plugin = nullptr;
    SamplerEditor* editor = nullptr;
    std::vector<std::pair<int, float>> automated;
};

constexpr int padParam(int pad, int kind) {
    return PARAMS_PER_PAD * pad + kind;
}

} // namespace orvik::test
