// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// Loading files into pads and clearing pads: names, failure words, the folder memory, the
// busy flag around the swap, and the open dialog through stand-in dialog programs.

#include "tests/unit/engine/PadLoadingSupport.h"

#include "files/FileConstants.h"
#include "params/BusyGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <poll.h>
#include <sys/inotify.h>
#include <thread>
#include <unistd.h>

namespace orvik::test {
namespace {

class PadLoading : public ScratchTest {
protected:
    void SetUp() override {
        ScratchTest::SetUp();
        std::filesystem::create_directories(folder / "good");
        std::filesystem::create_directories(folder / "bad");
        goodPath = path("good/Kick 01.wav");
        writeSampleFile(goodPath, ramp(300, 1), 44100);
    }
    std::string load(int pad, const std::string& file) {
        char name[PAD_NAME_SIZE] = "unchanged";
        rig.engine->loadPadSampleFromPath(pad, file.c_str(), name);
        return name;
    }
    EngineRig rig;
    std::string goodPath;
};

TEST_F(PadLoading, AcceptedFilesNameThePadAndRememberTheFolder) {
    struct Case {
        const char* file;
        bool aiff;
        const char* name;
    };
    // The name is the title without its last four characters; .wave reads as WAV, .aiff
    // as AIFF.
    const Case cases[] = {
        {"good/Kick 01.wav", false, "Kick 01"}, {"good/hat.WAV", false, "hat"},
        {"good/tom.wave", false, "tom."},       {"good/snare.aiff", true, "snare."},
        {"good/clap.AIF", true, "clap"},        {"good/50% rim.wav", false, "50% rim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::vector<std::int16_t> samples = ramp(257, 3);
        writeSampleFile(path(c.file), samples, 22050, 1, false, c.aiff);
        EXPECT_EQ(load(4, path(c.file)), c.name);
        const SampleSlot& slot = rig.engine->sampleSlots[4];
        EXPECT_EQ(slot.rate, 22050u);
        EXPECT_EQ(slot.frameCount, 257);
        const Bytes data = rig.padData(4);
        ASSERT_EQ(data.size(), samples.size() * 2);
        EXPECT_EQ(std::memcmp(data.data(), samples.data(), data.size()), 0);
        EXPECT_EQ(std::string(rig.engine->samplePath), (folder / "good").string() + "/");
        EXPECT_TRUE(rig.engine->isReady());
        EXPECT_FALSE(rig.kit.isLocked());
    }
}

TEST_F(PadLoading, RefusedFilesEmptyThePadAndKeepTheFolder) {
    writeSampleFile(path("bad/stereo.wav"), ramp(200, 2), 44100, 2);
    writeSampleFile(path("bad/eight.wav"), ramp(100, 2), 44100, 1, true);
    writeSampleFile(path("bad/eight.aif"), ramp(100, 2), 44100, 1, true, true);
    // A good sample file under names whose extension is not read: never opened.
    writeSampleFile(path("bad/kick.txt"), ramp(100, 2), 44100);
    writeSampleFile(path("bad/kick.Wav"), ramp(100, 2), 44100);
    writeSampleFile(path("bad/kick"), ramp(100, 2), 44100);
    writeFile(path("bad/broken.wav"), Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
    writeFile(path("bad/zero.wav"), riff("WAVE", {chunk("fmt ", wavFormat(1, 0, 2, 16), false),
                                                  chunk("data", signal16(10, 1), false)}));
    struct Case {
        const char* file;
        const char* word;
    };
    const Case cases[] = {
        {"bad/stereo.wav", "Not Mono!"},  {"bad/eight.wav", "Not 16bit!"},
        {"bad/eight.aif", "Not 16bit!"},  {"bad/kick.txt", "Bad File!"},
        {"bad/kick.Wav", "Bad File!"},    {"bad/kick", "Bad File!"},
        {"bad/broken.wav", "Bad File!"},  {"bad/zero.wav", "Bad File!"},
        {"bad/missing.wav", "Bad File!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_EQ(load(2, goodPath), "Kick 01");
        ASSERT_NE(rig.engine->padSampleData[2], nullptr);
        EXPECT_EQ(load(2, path(c.file)), c.word);
        EXPECT_EQ(rig.engine->padSampleData[2], nullptr);
        EXPECT_EQ(rig.engine->sampleSlots[2].frames, nullptr);
        EXPECT_EQ(rig.engine->sampleSlots[2].frameCount, 0);
        EXPECT_EQ(std::string(rig.engine->samplePath), (folder / "good").string() + "/");
        EXPECT_TRUE(rig.engine->isReady());
        EXPECT_FALSE(rig.kit.isLocked());
    }
}

TEST_F(PadLoading, ClearEmptiesOnlyThatPadAndStopsTheVoices) {
    load(1, goodPath);
    load(2, goodPath);
    // A voice taken from the pool, as a sounding note holds it.
    VoiceNode* node = rig.engine->freeList.head;
    rig.engine->freeList.remove(node);
    rig.engine->padLists[1].append(node);

    rig.engine->clearPadSample(1);
    EXPECT_EQ(rig.engine->padSampleData[1], nullptr);
    EXPECT_NE(rig.engine->padSampleData[2], nullptr);
    EXPECT_TRUE(rig.engine->padLists[1].isEmpty());
    EXPECT_EQ(rig.engine->freeList.size(), rig.engine->voiceLimit);

    // Clearing an empty pad changes nothing else.
    rig.engine->clearPadSample(1);
    EXPECT_EQ(rig.engine->padSampleData[1], nullptr);
    EXPECT_NE(rig.engine->padSampleData[2], nullptr);
    EXPECT_TRUE(rig.engine->isReady());
    EXPECT_FALSE(rig.kit.isLocked());
}

// While the kit's busy flag is held elsewhere (an audio block, a parameter write), the file
// is still read and closed; only the swap into the pad waits for the flag.
TEST_F(PadLoading, TheFileIsReadBeforeTheBusyFlagIsTaken) {
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, goodPath.c_str(), IN_CLOSE_NOWRITE), 0);

    BusyGuard busy(rig.kit, BusyGuard::Wait::Try);
    ASSERT_TRUE(busy.owns());
    std::atomic<bool> done{false};
    char name[PAD_NAME_SIZE] = {};
    std::thread loader([&] {
        rig.engine->loadPadSampleFromPath(6, goodPath.c_str(), name);
        done = true;
    });
    pollfd pfd{watch, POLLIN, 0};
    const bool closed = poll(&pfd, 1, 10000) == 1;
    EXPECT_TRUE(closed) << "the file was not read while the flag was held";
    // The pad is untouched and audio keeps running until the flag comes free.
    EXPECT_TRUE(rig.engine->isReady());
    EXPECT_FALSE(done.load());
    EXPECT_EQ(rig.engine->padSampleData[6], nullptr);
    busy.release();
    loader.join();
    close(watch);
    EXPECT_STREQ(name, "Kick 01");
    EXPECT_NE(rig.engine->padSampleData[6], nullptr);
}

// The editor's L: the open dialog with the engine's request, then the load of its answer.
void loadThroughDialog(SoundEngine& engine, int pad, char* name) {
    const std::string chosen = askDialog(engine.sampleDialogRequest(), false);
    if (!chosen.empty()) {
        engine.loadPadSampleFromPath(pad, chosen.c_str(), name);
    }
}

TEST_F(PadLoading, TheOpenDialogChoosesTheFileAndStartsInTheLastGoodFolder) {
    StandInDialog dialog(path("bin"), "zenity");
    char name[PAD_NAME_SIZE] = "Old name";

    // Cancel: nothing changes, not even the name.
    load(3, goodPath);
    std::strcpy(name, "Kick 01");
    dialog.cancel();
    loadThroughDialog(*rig.engine, 3, name);
    EXPECT_STREQ(name, "Kick 01");
    EXPECT_NE(rig.engine->padSampleData[3], nullptr);
    const std::vector<std::string> args = dialog.arguments();
    const std::vector<std::string> expected = {
        "--file-selection",
        "--title=Choose a Sample",
        "--filename=" + (folder / "good").string() + "/",
        "--file-filter=Wave files | *.WAV *.wav",
        "--file-filter=AIFF files | *.AIF *.aif",
        "--file-filter=All Files | *.*",
    };
    EXPECT_EQ(args, expected);

    // A failed load leaves the folder of the last good one.
    writeSampleFile(path("bad/stereo.wav"), ramp(50, 1), 44100, 2);
    dialog.answer(path("bad/stereo.wav"));
    loadThroughDialog(*rig.engine, 3, name);
    EXPECT_STREQ(name, "Not Mono!");
    EXPECT_EQ(rig.engine->padSampleData[3], nullptr);
    dialog.answer(goodPath);
    loadThroughDialog(*rig.engine, 3, name);
    EXPECT_STREQ(name, "Kick 01");
    EXPECT_NE(rig.engine->padSampleData[3], nullptr);
    const std::vector<std::string> again = dialog.arguments();
    EXPECT_NE(std::find(again.begin(), again.end(), expected[2]), again.end());
}

TEST_F(PadLoading, WithoutZenityKdialogAsksAndWithNeitherTheDialogCancels) {
    {
        StandInDialog dialog(path("kde"), "kdialog", true);
        dialog.answer(goodPath);
        char name[PAD_NAME_SIZE] = {};
        loadThroughDialog(*rig.engine, 0, name);
        EXPECT_STREQ(name, "Kick 01");
        const std::vector<std::string> args = dialog.arguments();
        ASSERT_GE(args.size(), 4u);
        EXPECT_EQ(args[0], "--title");
        EXPECT_EQ(args[1], "Choose a Sample");
        EXPECT_EQ(args[2], "--getopenfilename");
    }
    {
        std::filesystem::create_directories(folder / "empty");
        const char* old = std::getenv("PATH");
        const std::string saved = old ? old : "";
        setenv("PATH", path("empty").c_str(), 1);
        char name[PAD_NAME_SIZE] = "Kick 01";
        loadThroughDialog(*rig.engine, 0, name);
        setenv("PATH", saved.c_str(), 1);
        EXPECT_STREQ(name, "Kick 01");
        EXPECT_NE(rig.engine->padSampleData[0], nullptr);
    }
}

} // namespace
} // namespace orvik::test
