// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The editor's file commands and kit loading: L and C on the pad strips, a
// second file command while a dialog is still open, what the host is told
// of each kit change, a dialog open while the window or the plug-in closes,
// the missing dialog program, and a kit arriving through the host's chunk
// while the window is open.

#include "tests/unit/editor/SamplerEditorFixture.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <string>
#include <thread>

using namespace orvik;
using namespace orvik::test;

namespace {

namespace fs = std::filesystem;

// A folder of its own with a sox-written 16-bit mono WAV and a stand-in dialog program on
// PATH. The stand-in logs each call and its process id; its first call waits until the file
// "go" exists (at most ten seconds, then it cancels).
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
                   << "echo $$ > '" << (dir / "pid").string() << "'\n"
                   << "if [ ! -e \"$log\" ]; then\n"
                   << "  echo call >> \"$log\"\n"
                   << "  n=0\n"
                   << "  while [ ! -e '" << (dir / "go").string() << "' ]; do\n"
                   << "    n=$((n + 1)); [ $n -gt 500 ] && exit 1; sleep 0.02\n"
                   << "  done\n"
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
    // Idles the editor, as the host does, until the open dialog has been dealt with.
    void idleUntilDialogEnds() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (editor->isEditorBusy() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            idle();
        }
        ASSERT_FALSE(editor->isEditorBusy());
    }
    // Whether the stand-in dialog's process still exists (a zombie counts).
    bool dialogProcessExists() {
        std::ifstream file(dir / "pid");
        int pid = 0;
        file >> pid;
        return pid > 0 && fs::exists("/proc/" + std::to_string(pid));
    }
    void waitForDialogStart() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (dialogCalls() == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(dialogCalls(), 1);
    }

    fs::path dir, wav;
    std::string oldPath;
    bool hadNoDialogs = false;
};

} // namespace

TEST_F(EditorFiles, LoadAndClearShowTheNameAndSelectThePad) {
    letDialogsAnswer();
    click(TAG_PAD_LOAD + 6);
    idleUntilDialogEnds();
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
    // The first L press opens its dialog and returns; the window goes on meanwhile.
    click(TAG_PAD_LOAD + 2);
    ASSERT_TRUE(editor->isEditorBusy());
    waitForDialogStart();

    for (int tag : {TAG_PAD_LOAD + 3, TAG_KIT_LOAD, TAG_KIT_SAVE}) {
        click(tag);
    }
    letDialogsAnswer();
    idleUntilDialogEnds();
    EXPECT_EQ(dialogCalls(), 1);
    EXPECT_STREQ(editor->padName(2), "Tom 7");
    EXPECT_STREQ(editor->padName(3), "");

    // Once it has ended, L works again.
    click(TAG_PAD_LOAD + 3);
    idleUntilDialogEnds();
    EXPECT_EQ(dialogCalls(), 2);
    EXPECT_STREQ(editor->padName(3), "Tom 7");
}

// Every kit change that is no parameter write reaches the host as an automated write of the
// Selector at its present value and a display update; a cancel, a save and the host's own
// chunk tell it nothing.
TEST_F(EditorFiles, TheHostHearsOfEveryKitChangeFromTheEditor) {
    letDialogsAnswer();
    const auto told = [&](auto action) {
        automated.clear();
        displayUpdates = 0;
        action();
        idleUntilDialogEnds();
        idle();
        const bool selector = automated.size() == 1 && automated[0].first == PARAM_SELECTOR &&
                              automated[0].second == param(PARAM_SELECTOR);
        return selector && displayUpdates == 1            ? 1
               : automated.empty() && displayUpdates == 0 ? 0
                                                          : -1;
    };
    const fs::path kit = dir / "drums.ovk";
    const fs::path junk = dir / "junk.ovk";
    std::ofstream(junk) << "not a kit";
    const auto answer = [&](const fs::path& file) {
        std::ofstream script(dir / "bin" / "zenity");
        script << "#!/bin/sh\necho '" << file.string() << "'\n";
    };

    EXPECT_EQ(told([&] { click(TAG_PAD_LOAD + 4); }), 1) << "sample loaded";
    EXPECT_STREQ(editor->padName(4), "Tom 7");
    EXPECT_EQ(told([&] { click(TAG_PAD_CLEAR + 4); }), 1) << "pad cleared";
    answer(dir / "missing.wav");
    EXPECT_EQ(told([&] { click(TAG_PAD_LOAD + 5); }), 1) << "refused file empties the pad";
    answer(kit);
    EXPECT_EQ(told([&] { click(TAG_KIT_SAVE); }), 0) << "kit saved";
    ASSERT_TRUE(fs::exists(kit));
    EXPECT_EQ(told([&] { click(TAG_KIT_LOAD); }), 1) << "kit loaded";
    answer(junk);
    EXPECT_EQ(told([&] { click(TAG_KIT_LOAD); }), 1) << "refused kit empties every pad";
    {
        std::ofstream script(dir / "bin" / "zenity");
        script << "#!/bin/sh\nexit 1\n";
    }
    EXPECT_EQ(told([&] { click(TAG_PAD_LOAD + 6); }), 0) << "cancelled";
    void* data = nullptr;
    const VstInt32 size = plugin->getChunk(&data, false);
    std::vector<std::uint8_t> image(static_cast<std::uint8_t*>(data),
                                    static_cast<std::uint8_t*>(data) + size);
    EXPECT_EQ(told([&] { plugin->setChunk(image.data(), size, false); }), 0) << "host's chunk";
}

// Closing the window or the plug-in while a dialog is open ends the dialog's process and
// collects it; nothing is loaded later.
TEST_F(EditorFiles, ClosingWhileADialogIsOpenEndsIt) {
    for (bool wholePlugin : {false, true}) {
        fs::remove(dir / "calls");
        click(TAG_PAD_LOAD + 1);
        waitForDialogStart();
        ASSERT_TRUE(dialogProcessExists());
        if (wholePlugin) {
            plugin->dispatcher(effClose, 0, 0, nullptr, 0.0f);
            plugin = new SamplerPlugin(&editorTestHost);
            editor = plugin->getSamplerEditor();
        } else {
            plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
        }
        EXPECT_FALSE(dialogProcessExists()) << wholePlugin;
        EXPECT_FALSE(editor->isEditorBusy());
        ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
        letDialogsAnswer();
        for (int i = 0; i < 20; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            idle();
        }
        EXPECT_STREQ(editor->padName(1), "") << wholePlugin;
        fs::remove(dir / "go");
    }
}

// Without zenity and kdialog, L, KIT L and KIT S count as cancelled and the user is told
// once, by a message naming both programs.
TEST_F(EditorFiles, AMissingDialogProgramIsToldOnce) {
    const fs::path bin = dir / "only-xmessage";
    fs::create_directories(bin);
    {
        std::ofstream script(bin / "xmessage");
        script << "#!/bin/sh\necho \"$@\" >> '" << (dir / "notices").string() << "'\n";
    }
    fs::permissions(bin / "xmessage", fs::perms::owner_all);
    setenv("PATH", bin.c_str(), 1);
    for (int tag : {TAG_PAD_LOAD + 2, TAG_KIT_LOAD, TAG_KIT_SAVE, TAG_PAD_LOAD + 2}) {
        click(tag);
        idleUntilDialogEnds();
    }
    for (int i = 0; i < 200 && !fs::exists(dir / "notices"); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        idle();
    }
    std::ifstream notices(dir / "notices");
    std::vector<std::string> lines;
    for (std::string line; std::getline(notices, line);) {
        lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("zenity"), std::string::npos);
    EXPECT_NE(lines[0].find("kdialog"), std::string::npos);
    EXPECT_STREQ(editor->padName(2), "");
    EXPECT_EQ(selected(), 2);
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
