// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers

// The kit image: its layout, a bit-for-bit round trip, images that are refused without
// changing anything, the record check of slot restoring, and kit files and their dialogs.

#include "tests/unit/engine/PadLoadingSupport.h"

#include "files/FileConstants.h"
#include "files/SlotRestore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace orvik::test {
namespace {

// Gives the ramp as raw bytes in memory order, two per frame, the form in which sample data is
// compared with an image.
Bytes samplesOf(int frames, int seed) {
    const std::vector<std::int16_t> s = ramp(frames, seed);
    Bytes b(s.size() * 2);
    std::memcpy(b.data(), s.data(), b.size());
    return b;
}

// Three pads with samples, names (one with a percent sign), root notes and loops.
std::vector<PadRecord> samplePads() {
    // The data takes 200, 114 and 18 bytes, so an image of these pads is 6192 + 332 bytes long.
    // Pad 9 has a name but no sample, which shows that a name is kept without one.
    std::vector<PadRecord> pads(16);
    pads[0] = {"Kick 01", 44100, 16, 1, -1, 36, 0, 99, 0, samplesOf(100, 1)};
    pads[5] = {"50% Snare", 22050, 16, 1, -1, 60, 10, 40, 1, samplesOf(57, 2)};
    pads[15] = {"Hat", 48000, 16, 1, -1, 127, 3, 7, 3, samplesOf(9, 3)};
    pads[9].name = "empty pad with a name";
    return pads;
}

std::vector<float> someValues(EngineRig& rig) {
    std::vector<float> v = defaultValues(rig);
    for (int i = 0; i < PARAM_COUNT; i += 7) {
        // Gives every seventh parameter a value from 0.00 to 1.00, such as 0.57 for index 7 (259 %
        // 101 = 57). Most of these have no exact float form, which makes the bit-for-bit
        // comparison worthwhile.
        v[static_cast<std::size_t>(i)] = static_cast<float>((i * 37 % 101) / 100.0);
    }
    v[PARAM_GLOBAL] = 0.0f;
    return v;
}

// The test framework builds a new fixture for every test, so each starts with an untouched engine,
// kit and editor.
class KitImage : public ScratchTest {
protected:
    EngineRig rig;
};

TEST_F(KitImage, AnEmptyKitIs6192BytesAndEmptiesEveryPadWhenRead) {
    const Bytes empty = rig.image();
    // The size is 1688 bytes up to the size table, 16 sizes of 4 bytes, 16 pad records of 277
    // bytes without sample data, and 8 bytes of trailing magic.
    ASSERT_EQ(empty.size(), 6192u);
    EXPECT_EQ(empty, buildImage(defaultValues(rig), {}));

    EngineRig other;
    // The second rig is filled first, so the empty image has samples, names and values to remove.
    const Bytes full = buildImage(someValues(other), samplePads());
    ASSERT_EQ(other.engine->deserializeKit(full.data(), static_cast<std::int32_t>(full.size())), 0);
    ASSERT_NE(other.engine->padSampleData[5], nullptr);
    EXPECT_EQ(other.engine->deserializeKit(empty.data(), 6192), 0);
    for (int p = 0; p < PAD_COUNT; ++p) {
        EXPECT_EQ(other.engine->padSampleData[p], nullptr);
        EXPECT_STREQ(other.editor.names[p], "");
    }
    // Comparing the whole image also shows that the parameter values went back to those of the
    // empty kit.
    EXPECT_EQ(other.image(), empty);
}

TEST_F(KitImage, ASampleOnPad5SitsAtItsRecordOffsets) {
    writeSampleFile(path("Tom.wav"), ramp(123, 9), 44100);
    char name[PAD_NAME_SIZE] = {};
    rig.engine->loadPadSampleFromPath(5, path("Tom.wav").c_str(), name);
    // The loader hands the name back in a buffer. The test places it in the editor's names, and
    // the image must carry it in the pad's name field.
    std::memcpy(rig.editor.names[5], name, sizeof name);
    const Bytes image = rig.image();
    // The sample adds 123 frames of 2 bytes, which is 246.
    ASSERT_EQ(image.size(), 6192u + 246u);
    EXPECT_EQ(le32At(image, 1688 + 5 * 4), 246u);
    // The pad records start at 1688 + 64 = 1752. Each has a 256-byte name and a 21-byte header, so
    // with the pads before it empty, pad 5 starts at 1752 + 5 * 277 = 3137.
    EXPECT_STREQ(reinterpret_cast<const char*>(&image[3137]), "Tom");
    EXPECT_EQ(image[3137 + 256] | image[3137 + 257] << 8, 44100);
    EXPECT_EQ(image[3137 + 258], 16);
    EXPECT_EQ(image[3137 + 259], 1);
    EXPECT_EQ(le32At(image, 3137 + 260), 123u);
    // The data follows the name and header directly: 3137 + 277 = 3414.
    EXPECT_EQ(Bytes(image.begin() + 3414, image.begin() + 3414 + 246), rig.padData(5));
    EXPECT_EQ(Bytes(image.end() - 8, image.end()), Bytes(KIT_MAGIC, KIT_MAGIC + 8));
}

TEST_F(KitImage, AnImageReadBackIsTheSameBitForBit) {
    const std::vector<float> values = someValues(rig);
    const Bytes original = buildImage(values, samplePads());
    ASSERT_EQ(
        rig.engine->deserializeKit(original.data(), static_cast<std::int32_t>(original.size())), 0);
    // Bytes after the trailing magic are ignored.
    Bytes longer = original;
    // The extra bytes must not reach the engine's state: the second rig is expected to write the
    // original image, without them.
    longer.insert(longer.end(), {'x', 'y', 'z', 0, 1});
    EngineRig other;
    ASSERT_EQ(other.engine->deserializeKit(longer.data(), static_cast<std::int32_t>(longer.size())),
              0);

    for (EngineRig* r : {&rig, &other}) {
        EXPECT_EQ(r->image(), original);
        for (int i = 0; i < PARAM_COUNT; ++i) {
            // Compares the four bytes and not the numbers, so even a difference that float
            // equality hides, such as the sign of zero, would count.
            EXPECT_EQ(std::memcmp(&r->param(i).value, &values[static_cast<std::size_t>(i)], 4), 0);
        }
        const std::vector<PadRecord> pads = samplePads();
        for (int p = 0; p < PAD_COUNT; ++p) {
            const PadRecord& want = pads[static_cast<std::size_t>(p)];
            const SampleSlot& slot = r->engine->sampleSlots[p];
            EXPECT_EQ(std::string(r->editor.names[p]), want.name);
            EXPECT_EQ(r->padData(p), want.data);
            // For a pad without sample data only the name and the empty data are compared, not the
            // slot's rate, root note or loop.
            if (!want.data.empty()) {
                EXPECT_EQ(slot.rate, want.rate);
                EXPECT_EQ(slot.rootNote, want.rootNote);
                EXPECT_EQ(slot.loopStart, want.loopStart);
                EXPECT_EQ(slot.loopEnd, want.loopEnd);
                EXPECT_EQ(slot.loopMode, want.loopMode);
            }
        }
        // A load has to end with the engine ready and the kit unlocked, or nothing could play or
        // be edited afterwards.
        EXPECT_TRUE(r->engine->isReady());
        EXPECT_FALSE(r->kit.isLocked());
    }
}

TEST_F(KitImage, RefusedImagesChangeNothing) {
    const Bytes before = buildImage(someValues(rig), samplePads());
    ASSERT_EQ(rig.engine->deserializeKit(before.data(), static_cast<std::int32_t>(before.size())),
              0);
    // A different kit to spoil: values, names and samples all differ from the loaded one.
    std::vector<PadRecord> pads = samplePads();
    pads[5].name = "Other";
    pads[5].data = samplesOf(80, 7);
    const Bytes good = buildImage(defaultValues(rig), pads);
    const std::size_t sizes = 1688;
    // Overwrites one pad's entry in the size table, low byte first, and leaves the data as it is,
    // so the size and the content disagree.
    auto withSize = [&](int pad, std::uint32_t d) {
        Bytes b = good;
        for (int i = 0; i < 4; ++i) {
            b[sizes + 4 * pad + i] = static_cast<std::uint8_t>(d >> (8 * i));
        }
        return b;
    };
    Bytes wrongTail = good;
    wrongTail[good.size() - 1] = '2';
    Bytes wrongHead = good;
    wrongHead[7] = '2';
    struct Case {
        const char* what;
        Bytes image;
    };
    // 0xFFFFFFF0 reads as -16 when signed, and 0x7FFFFFFF would overflow a 32-bit offset as soon
    // as it is added to one. Pad 15 has 18 bytes, so a size of 19 moves the place of the trailing
    // magic by one byte.
    const Case cases[] = {
        {"seven bytes", Bytes(good.begin(), good.begin() + 7)},
        {"wrong leading magic", wrongHead},
        {"cut inside the last pad's data", Bytes(good.begin(), good.begin() + 6192 + 200)},
        {"no trailing magic", Bytes(good.begin(), good.end() - 8)},
        {"wrong trailing magic", wrongTail},
        {"negative size", withSize(3, 0xFFFFFFF0u)},
        {"size beyond the image", withSize(15, 0x7FFFFFFFu)},
        {"size one byte too long", withSize(15, 19)},
        {"only the values", Bytes(good.begin(), good.begin() + 1688)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rig.editor.shown = 0;
        EXPECT_EQ(
            rig.engine->deserializeKit(c.image.data(), static_cast<std::int32_t>(c.image.size())),
            70);
        // The count was set to zero just before the call, so this shows that a refused image does
        // not redraw the editor's pads.
        EXPECT_EQ(rig.editor.shown, 0);
        // The image holds values, names and samples together, so one comparison shows that none of
        // them changed. It also shows that nothing was applied before the fault was found.
        EXPECT_EQ(rig.image(), before);
        EXPECT_TRUE(rig.engine->isReady());
        EXPECT_FALSE(rig.kit.isLocked());
    }
    EXPECT_EQ(rig.engine->deserializeKit(nullptr, 100), 70);
    EXPECT_EQ(rig.engine->deserializeKit(good.data(), 0), 70);
    EXPECT_EQ(rig.image(), before);
}

TEST_F(KitImage, OnlyAWrongLeadingMagicRunsTheForcedPass) {
    const Bytes good = rig.image();
    Bytes wrongHead = good;
    wrongHead[0] = 'X';
    // Without its last byte the image still has a good leading magic but an incomplete trailing
    // one.
    const Bytes truncated(good.begin(), good.end() - 1);
    ParameterDescriptor& volume = rig.param(PARAM_MASTER_VOL);
    const std::string shown = volume.display;

    volume.value = 0.5f; // stored without a mark: only a forced pass shows it
    // The truncated image has to come first. Once a forced pass has refreshed the text, the
    // display could no longer show whether this refusal ran one.
    EXPECT_EQ(
        rig.engine->deserializeKit(truncated.data(), static_cast<std::int32_t>(truncated.size())),
        70);
    EXPECT_EQ(std::string(volume.display), shown);
    EXPECT_EQ(
        rig.engine->deserializeKit(wrongHead.data(), static_cast<std::int32_t>(wrongHead.size())),
        70);
    EXPECT_STREQ(volume.display, "50.0");
    // The pass refreshes the text from the stored value and must not change the value.
    EXPECT_EQ(volume.value, 0.5f);
}

TEST_F(KitImage, SelectorAndGlobalAreRestoredAndEveryPadKeepsItsOwnValues) {
    std::vector<float> values = defaultValues(rig);
    // The selector spreads its range from 0 to 1 over pads 0 to 15, so 7 / 15 selects pad 7.
    values[PARAM_SELECTOR] = 7.0f / 15.0f;
    values[PARAM_GLOBAL] = 1.0f;
    for (int p = 0; p < PAD_COUNT; ++p) {
        // Each pad has a block of 26 parameters. The selected pad gets a different cutoff from the
        // rest, so copying it to the others during the load would be visible.
        values[static_cast<std::size_t>(26 * p + KIND_VCF_CUT)] = p == 7 ? 0.3f : 0.9f;
    }
    // The window is marked open before the load, because the refresh counts at the end are those
    // of an open window.
    rig.editor.open = true;
    const Bytes image = buildImage(values, {});
    ASSERT_EQ(rig.engine->deserializeKit(image.data(), static_cast<std::int32_t>(image.size())), 0);
    EXPECT_EQ(rig.engine->selectedPad, 7);
    EXPECT_EQ(rig.editor.selected, 7);
    EXPECT_EQ(rig.engine->globalEdit, 1);
    // A kit saved with Global on comes back as saved: the load's forced pass copies nothing.
    for (int p = 0; p < PAD_COUNT; ++p) {
        EXPECT_EQ(rig.param(26 * p + KIND_VCF_CUT).value, p == 7 ? 0.3f : 0.9f) << p;
    }
    std::int32_t size = 0;
    const std::uint8_t* again = rig.engine->serializeKit(&size);
    ASSERT_NE(again, nullptr);
    // The bytes are copied out of the buffer the engine returned for the comparison. The test does
    // not free that buffer.
    EXPECT_EQ(Bytes(again, again + size), image);
    // An open window shows the loaded kit: selected pad, pad strips and globals.
    EXPECT_EQ(rig.editor.refreshes, 3);
    EXPECT_EQ(rig.editor.shown, 16);
}

TEST(SlotRestore, AcceptsOnlyWhole16BitMonoRecords) {
    // Builds a record without its name: a 21-byte header with rate, bits, channels, frame count,
    // root note and three loop fields, then exactly dataBytes of sample data.
    auto record = [](int bits, int channels, std::uint32_t frames, int dataBytes) {
        Bytes r;
        putLe16(r, 44100);
        r.push_back(static_cast<std::uint8_t>(bits));
        r.push_back(static_cast<std::uint8_t>(channels));
        putLe32(r, frames);
        r.push_back(60);
        putLe32(r, 1);
        putLe32(r, 2);
        putLe32(r, 1);
        // Rounds the frames up so that an odd byte count can be cut from them: 19 bytes come from
        // 10 frames, which is 20 bytes.
        const Bytes data = samplesOf((dataBytes + 1) / 2, 4);
        r.insert(r.end(), data.begin(), data.begin() + dataBytes);
        return r;
    };
    struct Case {
        const char* what;
        Bytes record;
        int result;
    };
    // The 8-bit and stereo records have sizes that fit their own format, so the format alone
    // refuses them. The count 0x80000002 times 2 is 4 in 32-bit arithmetic, which would match the
    // 4 data bytes if the product were not computed wider. A single frame is refused although its
    // size matches.
    const Case cases[] = {
        {"16-bit mono", record(16, 1, 10, 20), 0},
        {"8-bit mono", record(8, 1, 20, 20), 27},
        {"16-bit stereo", record(16, 2, 5, 20), 27},
        {"frame count wrapping to 4 bytes", record(16, 1, 0x80000002u, 4), 27},
        {"one data byte short", record(16, 1, 10, 19), 27},
        {"one data byte over", record(16, 1, 10, 21), 27},
        {"a single frame", record(16, 1, 1, 2), 27},
        {"no frames", record(16, 1, 0, 3), 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SampleSlot slot;
        slot.prepareSlot();
        EXPECT_EQ(restoreSlot(slot, c.record.data(), static_cast<std::int64_t>(c.record.size())),
                  c.result);
        if (c.result == 0) {
            ASSERT_NE(slot.frames, nullptr);
            EXPECT_EQ(slot.frameCount, 10);
            EXPECT_EQ(slot.rootNote, 60);
            EXPECT_EQ(std::memcmp(slot.frames, c.record.data() + 21, 20), 0);
            // Sixteen zero bytes must follow the last frame in the slot's memory, so the restored
            // buffer has to be larger than the 20 bytes of sample data.
            const auto* guard = reinterpret_cast<const std::uint8_t*>(slot.frames) + 20;
            EXPECT_EQ(Bytes(guard, guard + 16), Bytes(16, 0));
        } else {
            expectEmpty(slot);
        }
    }
    SampleSlot untouched;
    // A null record is refused even when the length given with it would be enough for a header.
    EXPECT_EQ(restoreSlot(untouched, nullptr, 40), 27);
}

TEST_F(KitImage, ARecordThatIsNot16BitMonoLeavesOnlyItsPadEmpty) {
    std::vector<PadRecord> pads = samplePads();
    pads[5].channels = 2; // 57 frames of 2 bytes read as stereo: size no longer matches
    pads[5].frameCount = 28;
    pads[5].data.resize(112);
    pads[0].bits = 8;
    const Bytes image = buildImage(defaultValues(rig), pads);
    // A refused record does not fail the load: the result is still 0 and the remaining pads are
    // restored.
    ASSERT_EQ(rig.engine->deserializeKit(image.data(), static_cast<std::int32_t>(image.size())), 0);
    EXPECT_EQ(rig.engine->padSampleData[0], nullptr);
    EXPECT_EQ(rig.engine->padSampleData[5], nullptr);
    EXPECT_NE(rig.engine->padSampleData[15], nullptr);
    // The name is restored even though the sample of this pad was refused.
    EXPECT_STREQ(rig.editor.names[5], "50% Snare");
    // Written again, the refused pads are empty records.
    const Bytes again = rig.image();
    EXPECT_EQ(le32At(again, 1688), 0u);
    EXPECT_EQ(le32At(again, 1688 + 20), 0u);
    // Only pad 15 still has data, 9 frames of 2 bytes.
    EXPECT_EQ(again.size(), 6192u + 18u);
}

TEST_F(KitImage, KitFilesSaveAndOpenByTheirExtension) {
    const Bytes kit = buildImage(someValues(rig), samplePads());
    ASSERT_EQ(rig.engine->deserializeKit(kit.data(), static_cast<std::int32_t>(kit.size())), 0);
    std::filesystem::create_directories(folder / "kits");
    const std::string file = path("kits/My Kit.ovk");
    EXPECT_TRUE(rig.engine->saveKitFile(file.c_str()));
    EXPECT_EQ(readFile(file), kit);
    // Saving does not set the remembered folder. Only opening a kit does, as the second rig shows
    // below.
    EXPECT_STREQ(rig.engine->kitPath, "");
    // The extension is checked before anything is written, so the refused name leaves no file
    // behind.
    EXPECT_FALSE(rig.engine->saveKitFile(path("kits/kit.txt").c_str()));
    EXPECT_FALSE(std::filesystem::exists(path("kits/kit.txt")));

    EngineRig other;
    EXPECT_EQ(other.engine->loadKitFile(path("kits/missing.ovk").c_str()), 24);
    EXPECT_EQ(other.engine->loadKitFile(file.c_str()), 0);
    EXPECT_EQ(other.image(), kit);
    EXPECT_EQ(std::string(other.engine->kitPath), (folder / "kits").string() + "/");

    // Not a kit, but named like one: every pad empties, the values stay.
    writeFile(path("fake.ovk"), Bytes(7000, 'x'));
    const float value = other.param(7).value;
    // Opening a file behaves differently from reading an image directly: a refused image leaves
    // the samples in place there, while here the pads are already empty when the result comes
    // back.
    EXPECT_EQ(other.engine->loadKitFile(path("fake.ovk").c_str()), 70);
    for (int p = 0; p < PAD_COUNT; ++p) {
        EXPECT_EQ(other.engine->padSampleData[p], nullptr);
    }
    EXPECT_EQ(other.param(7).value, value);
    // The refused file lies in the parent folder, so an unchanged path shows that only a
    // successful load sets it.
    EXPECT_EQ(std::string(other.engine->kitPath), (folder / "kits").string() + "/");
    // A wrong extension or an empty file is ignored.
    writeFile(path("kits/copy.Ovk"), kit);
    writeFile(path("kits/empty.ovk"), {});
    // The extension must match in case too: this file holds a valid kit and is still ignored.
    EXPECT_EQ(other.engine->loadKitFile(path("kits/copy.Ovk").c_str()), 24);
    EXPECT_EQ(other.engine->loadKitFile(path("kits/empty.ovk").c_str()), 24);
    EXPECT_TRUE(other.engine->isReady());
    EXPECT_FALSE(other.kit.isLocked());
}

TEST_F(KitImage, AKitFileThatCannotBeCreatedSaysSo) {
    ::testing::internal::CaptureStderr();
    // The parent folders do not exist, so the file cannot be opened for writing.
    EXPECT_FALSE(rig.engine->saveKitFile(path("no/such/folder/kit.ovk").c_str()));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "File Error: ERROR: File could not be saved.\n");
    EXPECT_TRUE(rig.engine->isReady());
}

TEST_F(KitImage, TheKitDialogsSaveAndOpenTheChosenFile) {
    StandInDialog dialog(path("bin"), "zenity");
    const Bytes kit = buildImage(someValues(rig), samplePads());
    ASSERT_EQ(rig.engine->deserializeKit(kit.data(), static_cast<std::int32_t>(kit.size())), 0);

    // A name typed without an extension gets the kit extension.
    dialog.answer(path("Groove"));
    rig.engine->saveKitFile(askDialog(rig.engine->kitDialogRequest(), true).c_str());
    EXPECT_EQ(readFile(path("Groove.ovk")), kit);
    // The list has no start folder, because this rig took its kit from memory and has not opened a
    // kit file.
    const std::vector<std::string> expected = {
        "--file-selection",
        "--save",
        "--title=Choose an ORVIK Kit",
        "--file-filter=ORVIK Kits | *.ovk",
        "--file-filter=All Files | *.*",
    };
    EXPECT_EQ(dialog.arguments(), expected);

    EngineRig other;
    // The editor's KIT L: the open dialog, then the file it chose; a cancel opens nothing.
    const auto openKit = [&] {
        const std::string chosen = askDialog(other.engine->kitDialogRequest(), false);
        // A cancelled dialog gives an empty string, which must not reach the loader.
        if (!chosen.empty()) {
            other.engine->loadKitFile(chosen.c_str());
        }
    };
    dialog.cancel();
    openKit();
    EXPECT_EQ(other.engine->padSampleData[0], nullptr);
    dialog.answer(path("Groove.ovk"));
    openKit();
    EXPECT_EQ(other.image(), kit);
    // The next dialog starts in the folder of the kit that opened.
    openKit();
    const std::vector<std::string> args = dialog.arguments();
    // Stops the test here if the list is too short, since the next line reads its third entry.
    ASSERT_GE(args.size(), 3u);
    EXPECT_EQ(args[2], "--filename=" + folder.string() + "/");
}

} // namespace
} // namespace orvik::test
