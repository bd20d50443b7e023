// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The editor's file commands and kit loading: L and C on the pad strips, a
// second file command while a dialog is still open, and a kit arriving
// through the host's chunk while the window is open.

#include "tests/unit/editor/SamplerEditorFixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

using namespace orvik;
using namespace orvik::test;

namespace {

namespace fs = std::filesystem;

// A folder of its own with a sox-written 16-bit mono WAV and a stand-in dialog program on
// PATH. The stand-in logs each call; its first call waits until the file "go" exists.
class EditorFiles : public EditorFixture {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("orvik-editor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "bin");
        wav = dir / "Tom 7.wav";
        const std::string sox =
            "sox -R -n -r 44100 -b 16 -c 1 '" + wav.string() + "' synth 0.2 sine 300 vol 0.5";
        ASSERT_EQ(std::system(sox.c_str()), 0) << sox;
        const fs::path zenity = dir / "bin" / "zenity";
        {
            std::ofstream script(zenity);
            script << "#!/bin/sh\n"
                   << "log='" << (dir / "calls").string() << "'\n"
                   << "if [ ! -e \"$log\" ]; then\n"
                   << "  echo call >> \"$log\"\n"
                   << "  while [ ! -e '" << (dir / "go").string() << "' ]; do sleep 0.02; done\n"
                   << "else\n"
                   << "  echo call >> \"$log\"\n"
                   << "fi\n"
                   << "echo '" << wav.string() << "'\n";
        }
        fs::permissions(zenity, fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path != nullptr ? path : "";
        setenv("PATH", ((dir / "bin").string() + ":" + oldPath).c_str(), 1);
        const char* noDialogs = std::getenv("ORVIK_NO_DIALOGS");
        hadNoDialogs = noDialogs != nullptr;
        unsetenv("ORVIK_NO_DIALOGS");
        EditorFixture::SetUp();
    }
    void TearDown() override {
        EditorFixture::TearDown();
        setenv("PATH", oldPath.c_str(), 1);
        if (hadNoDialogs) {
            setenv("ORVIK_NO_DIALOGS", "1", 1);
        }
        fs::remove_all(dir);
    }
    int dialogCalls() {
        std::ifstream log(dir / "calls");
        int n = 0;
        for (std::string line; std::getline(log, line);) {
            ++n;
        }
        return n;
    }
    void letDialogsAnswer() { std::ofstream(dir / "go") << "go\n"; }

    fs::path dir, wav;
    std::string oldPath;
    bool hadNoDialogs = false;
};

} // namespace

TEST_F(EditorFiles, LoadAndClearShowTheNameAndSelectThePad) {
    letDialogsAnswer();
    click(TAG_PAD_LOAD + 6);
    EXPECT_EQ(dialogCalls(), 1);
    EXPECT_STREQ(editor->padName(6), "Tom 7");
    EXPECT_STREQ(editor->nameDisplay(6)->getText(), "Tom 7");
    EXPECT_EQ(selected(), 6);
    EXPECT_STREQ(editor->selectorDisplayControl()->getText(), "Tom 7");

    // The pad button now plays it; an empty pad's plays nothing.
    click(TAG_PAD_BUTTON + 6);
    EXPECT_GT(renderPeak(), 0.01f);
    renderPeak(44100 / 2); // let it end
    click(TAG_PAD_BUTTON + 1);
    EXPECT_EQ(renderPeak(), 0.0f);

    click(TAG_PAD_CLEAR + 6);
    EXPECT_STREQ(editor->padName(6), " ");
    EXPECT_STREQ(editor->nameDisplay(6)->getText(), " ");
    EXPECT_EQ(selected(), 6);
    click(TAG_PAD_BUTTON + 6);
    EXPECT_EQ(renderPeak(), 0.0f);
}

TEST_F(EditorFiles, NoSecondFileCommandWhileADialogIsOpen) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the dialog's hand-back goes through the file system, which the race "
                    "detector cannot see";
#endif
    // The first L press waits in its dialog; meanwhile further presses reach the editor, as
    // they do through a dialog's own message loop.
    std::thread first([&] { click(TAG_PAD_LOAD + 2); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!editor->isEditorBusy() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(editor->isEditorBusy());

    CDrawContext* context = editor->getFrame()->getContext();
    for (int tag : {TAG_PAD_LOAD + 3, TAG_KIT_LOAD, TAG_KIT_SAVE}) {
        control(tag)->setValue(1.0f);
        editor->valueChanged(context, control(tag));
        control(tag)->setValue(0.0f);
    }
    letDialogsAnswer();
    first.join();
    EXPECT_EQ(dialogCalls(), 1);
    EXPECT_FALSE(editor->isEditorBusy());
    EXPECT_STREQ(editor->padName(2), "Tom 7");
    EXPECT_STREQ(editor->padName(3), "");

    // Once it has ended, L works again.
    click(TAG_PAD_LOAD + 3);
    EXPECT_EQ(dialogCalls(), 2);
    EXPECT_STREQ(editor->padName(3), "Tom 7");
}

TEST_F(EditorFiles, KitFromTheHostRefreshesTheWholePanel) {
    // Another instance makes the kit: a sample on pad 3, pad 3 selected, a few values.
    SamplerPlugin* other = new SamplerPlugin(&editorTestHost);
    SamplerEditor* otherEditor = other->getSamplerEditor();
    other->getEngine()->loadPadSampleFromPath(3, wav.c_str(), otherEditor->padName(3));
    ASSERT_STREQ(otherEditor->padName(3), "Tom 7");
    other->setParameter(417, 3.0f / 15);
    other->setParameter(padParam(3, 12), 0.2f);
    other->setParameter(padParam(7, KIND_LEVEL), 0.3f);
    other->setParameter(padParam(9, KIND_MUTE), 1.0f);
    other->setParameter(418, 0.9f);
    other->setParameter(416, 0.0f);
    void* data = nullptr;
    const VstInt32 size = other->getChunk(&data, false);
    ASSERT_GT(size, 0);
    std::vector<std::uint8_t> image(static_cast<const std::uint8_t*>(data),
                                    static_cast<const std::uint8_t*>(data) + size);
    other->dispatcher(effClose, 0, 0, nullptr, 0.0f);

    ASSERT_EQ(plugin->setChunk(image.data(), VstInt32(image.size()), false), 0);
    EXPECT_EQ(selected(), 3);
    EXPECT_STREQ(editor->nameDisplay(3)->getText(), "Tom 7");
    EXPECT_STREQ(editor->selectorDisplayControl()->getText(), "Tom 7");
    EXPECT_EQ(control(TAG_PAD_LIGHT + 3)->getValue(), 1.0f);
    EXPECT_EQ(control(TAG_PAD_LIGHT + 0)->getValue(), 0.0f);
    EXPECT_EQ(control(12)->getValue(), 0.2f);
    EXPECT_EQ(static_cast<ValueKnob*>(control(12))->parameterIndex(), padParam(3, 12));
    EXPECT_EQ(control(padParam(7, KIND_LEVEL))->getValue(), 0.3f);
    EXPECT_EQ(control(padParam(9, KIND_MUTE))->getValue(), 1.0f);
    EXPECT_EQ(control(418)->getValue(), 0.9f);
    EXPECT_EQ(static_cast<ValueKnob*>(control(416))->frameForValue(), 0);
    EXPECT_EQ(static_cast<ValueKnob*>(control(417))->frameForValue(), 3);
}
