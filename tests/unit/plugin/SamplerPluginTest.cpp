// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// What cannot be seen through the binary's interface: the kit's busy flag
// around parameter writes and host calls, and the base classes' editor
// forwarding and ownership.

#include "plugin/SamplerPlugin.h"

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

TEST_F(SamplerPluginTest, ParameterWriteWaitsForTheBusyFlag) {
    Kit* kit = plugin->getKit();
    ASSERT_TRUE(kit->tryLock());
    std::atomic<bool> done{false};
    std::thread writer([&] {
        plugin->setParameter(12, 0.25f);
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done.load());
    EXPECT_EQ(plugin->getParameter(12), 1.0f);
    kit->unlock();
    writer.join();
    EXPECT_EQ(plugin->getParameter(12), 0.25f);
    EXPECT_EQ(kit->getProgram(0)->getParameter(12)->changed, 1);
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

// An editor that counts what the dispatcher forwards to it.
class CountingEditor : public AEffEditor {
public:
    explicit CountingEditor(AudioEffect* e, int* destroyed)
        : AEffEditor(e), destroyed_(destroyed) {}
    ~CountingEditor() override { ++*destroyed_; }
    bool getRect(ERect** r) override {
        *r = &rect;
        return true;
    }
    bool open(void* parent) override {
        opened = parent;
        return true;
    }
    void close() override { ++closes; }
    void idle() override { ++idles; }

    ERect rect{0, 0, 550, 750};
    void* opened = nullptr;
    int closes = 0;
    int idles = 0;

private:
    int* destroyed_;
};

TEST_F(SamplerPluginTest, EditorRequestsReachAnInstalledEditor) {
    EXPECT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, nullptr, 0.0f), 0);
    // The plug-in's own editor answers the panel's rectangle.
    ERect* r = nullptr;
    EXPECT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, &r, 0.0f), 1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->right - r->left, 750);
    EXPECT_EQ(r->bottom - r->top, 550);
    // Replaced for this test; the plug-in then owns only the replacement.
    AEffEditor* own = plugin->getEditor();

    int destroyed = 0;
    auto* editor = new CountingEditor(plugin, &destroyed);
    plugin->setEditor(editor);
    EXPECT_NE(plugin->getAeffect()->flags & effFlagsHasEditor, 0);
    EXPECT_EQ(editor->getEffect(), plugin);

    EXPECT_EQ(plugin->dispatcher(effEditGetRect, 0, 0, &r, 0.0f), 1);
    EXPECT_EQ(r, &editor->rect);
    int parent = 0;
    EXPECT_EQ(plugin->dispatcher(effEditOpen, 0, 0, &parent, 0.0f), 1);
    EXPECT_EQ(editor->opened, &parent);
    plugin->dispatcher(effEditIdle, 0, 0, nullptr, 0.0f);
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(editor->idles, 1);
    EXPECT_EQ(editor->closes, 1);
    EXPECT_EQ(plugin->dispatcher(effEditKeyDown, 'a', 0, nullptr, 0.0f), -1);
    EXPECT_EQ(plugin->dispatcher(effEditKeyUp, 'a', 0, nullptr, 0.0f), -1);

    // The plug-in owns its editor and destroys it with itself.
    rec.kit = nullptr;
    plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(destroyed, 1);
    delete own;
    plugin = new SamplerPlugin(&recordingHost);
}

} // namespace
} // namespace orvik
