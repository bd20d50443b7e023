// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Root notes and loops: WAV smpl chunks written by libsndfile, AIFF INST and MARK chunks
// written by libaudiofile, and hand-built chunks for what neither writes.
#include "tests/support/SampleTestSupport.h"

#include "files/FileConstants.h"
#include "files/SampleFileReader.h"

#include <audiofile.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include <string>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

std::vector<short> samplesOf(const Bytes& le) {
    std::vector<short> out;
    for (std::size_t i = 0; i + 1 < le.size(); i += 2) {
        out.push_back(static_cast<short>(le[i] | (le[i + 1] << 8)));
    }
    return out;
}

struct WavInstrument {
    int baseNote;
    int loopCount;
    int mode;
    unsigned start;
    unsigned end;
};

// A 16-bit mono WAV with a smpl chunk, written by libsndfile.
void writeSndfileWav(const std::string& path, const Bytes& data, int rate, const WavInstrument& w) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr) << sf_strerror(nullptr);
    SF_INSTRUMENT inst{};
    inst.basenote = static_cast<char>(w.baseNote);
    inst.loop_count = w.loopCount;
    inst.loops[0].mode = w.mode;
    inst.loops[0].start = w.start;
    inst.loops[0].end = w.end;
    inst.loops[1] = {SF_LOOP_BACKWARD, 1, 2, 0}; // a second loop, which is ignored
    EXPECT_EQ(sf_command(f, SFC_SET_INSTRUMENT, &inst, sizeof inst), SF_TRUE);
    const std::vector<short> samples = samplesOf(data);
    EXPECT_EQ(sf_write_short(f, samples.data(), static_cast<sf_count_t>(samples.size())),
              static_cast<sf_count_t>(samples.size()));
    sf_close(f);
}

struct AiffInstrument {
    int baseNote;
    std::vector<int> markIds;
    std::vector<int> markPositions;
    int loopMode;
    int beginMark;
    int endMark;
};

// An AIFF with COMM, MARK, INST and SSND, written by libaudiofile.
void writeAudiofileAiff(const std::string& path, const Bytes& data, double rate,
                        const AiffInstrument& a) {
    AFfilesetup setup = afNewFileSetup();
    afInitFileFormat(setup, AF_FILE_AIFF);
    afInitChannels(setup, AF_DEFAULT_TRACK, 1);
    afInitSampleFormat(setup, AF_DEFAULT_TRACK, AF_SAMPFMT_TWOSCOMP, 16);
    afInitRate(setup, AF_DEFAULT_TRACK, rate);
    afInitMarkIDs(setup, AF_DEFAULT_TRACK, a.markIds.data(), static_cast<int>(a.markIds.size()));
    for (const int id : a.markIds) {
        afInitMarkName(setup, AF_DEFAULT_TRACK, id, ("marker " + std::to_string(id)).c_str());
    }
    const int inst = AF_DEFAULT_INST;
    afInitInstIDs(setup, &inst, 1);
    const int loops[2] = {1, 2}; // AIFF instruments carry a sustain and a release loop
    afInitLoopIDs(setup, inst, loops, 2);
    AFfilehandle file = afOpenFile(path.c_str(), "w", setup);
    afFreeFileSetup(setup);
    ASSERT_NE(file, AF_NULL_FILEHANDLE);
    for (std::size_t i = 0; i < a.markIds.size(); ++i) {
        afSetMarkPosition(file, AF_DEFAULT_TRACK, a.markIds[i], a.markPositions[i]);
    }
    afSetInstParamLong(file, inst, AF_INST_MIDI_BASENOTE, a.baseNote);
    afSetLoopMode(file, inst, 1, a.loopMode);
    afSetLoopStart(file, inst, 1, a.beginMark);
    afSetLoopEnd(file, inst, 1, a.endMark);
    const std::vector<short> samples = samplesOf(data);
    afSetVirtualByteOrder(file, AF_DEFAULT_TRACK, AF_BYTEORDER_LITTLEENDIAN);
    EXPECT_EQ(
        afWriteFrames(file, AF_DEFAULT_TRACK, samples.data(), static_cast<int>(samples.size())),
        static_cast<AFframecount>(samples.size()));
    afCloseFile(file);
}

class LoopFiles : public ScratchTest {};

TEST_F(LoopFiles, SmplLoopsFromLibsndfile) {
    struct Case {
        const char* name;
        WavInstrument inst;
        Expected loop; // rootNote, loopStart, loopEnd, loopMode are checked
    };
    // libsndfile stores a loop's end as end - 1.
    const Case cases[] = {
        {"forward", {60, 1, SF_LOOP_FORWARD, 10, 200}, {0, 0, 0, {}, 60, 10, 199, 1}},
        {"alternating", {36, 1, SF_LOOP_ALTERNATING, 0, 500}, {0, 0, 0, {}, 36, 0, 499, 3}},
        {"backward", {127, 2, SF_LOOP_BACKWARD, 77, 78}, {0, 0, 0, {}, 127, 77, 77, 2}},
        // A smpl chunk without loops: the unity note and the default loop fields.
        {"no loops", {45, 0, SF_LOOP_NONE, 0, 0}, {0, 0, 0, {}, 45, 0, -2, 0}},
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expected e = c.loop;
        e.rate = 44100, e.bits = 16, e.channels = 1, e.data = signal16(600, seed++);
        writeSndfileWav(path("loop.wav"), e.data, 44100, c.inst);
        SampleSlot slot;
        ASSERT_EQ(readInto(slot, path("loop.wav"), 1), READ_OK);
        expectSlot(slot, e);
    }
}

TEST_F(LoopFiles, InstrumentAndMarkersFromLibaudiofile) {
    struct Case {
        const char* name;
        AiffInstrument inst;
        int code;
        Expected loop;
    };
    const Case cases[] = {
        {"forward",
         {48, {1, 2}, {25, 250}, AF_LOOP_MODE_FORW, 1, 2},
         READ_OK,
         {0, 0, 0, {}, 48, 25, 250, 1}},
        // Markers in any order, names of odd and even length, unrelated markers between.
        {"forward and backward",
         {72, {9, 4, 30, 12}, {5, 3, 400, 399}, AF_LOOP_MODE_FORWBAKW, 30, 12},
         READ_OK,
         {0, 0, 0, {}, 72, 400, 399, 3}},
        // No sustain loop: the base note and the default loop.
        {"no loop",
         {61, {1, 2}, {10, 20}, AF_LOOP_MODE_NOLOOP, 1, 2},
         READ_OK,
         {0, 0, 0, {}, 61, 0, -2, 0}},
        // One marker serving as both ends: the marker list is too short for a loop.
        {"one marker", {50, {7}, {5}, AF_LOOP_MODE_FORW, 7, 7}, READ_BAD_FILE, {}},
    };
    unsigned seed = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Expected e = c.loop;
        e.rate = 22050, e.bits = 16, e.channels = 1, e.data = signal16(501, seed++);
        writeAudiofileAiff(path("loop.aif"), e.data, 22050, c.inst);
        SampleSlot slot;
        ASSERT_EQ(readInto(slot, path("loop.aif"), 0), c.code);
        if (c.code == READ_OK) {
            expectSlot(slot, e);
        } else {
            expectEmpty(slot);
        }
    }
}

// smpl and INST chunks whose sizes do not match their fields, and loops without markers.
TEST_F(LoopFiles, ChunkSizesMustMatchTheirFields) {
    const Bytes data = signal16(8, 5);
    const auto smpl = [](std::uint32_t loops, int loopRecords, int extraBytes) {
        Bytes p;
        for (const std::uint32_t v : {0u, 0u, 22675u, 64u, 0u, 0u, 0u}) {
            putLe32(p, v);
        }
        putLe32(p, loops);
        putLe32(p, static_cast<std::uint32_t>(extraBytes)); // sampler data size
        for (int i = 0; i < loopRecords; ++i) {
            for (const std::uint32_t v : {0u, 0u, 1u, 6u, 0u, 0u}) {
                putLe32(p, v);
            }
        }
        p.insert(p.end(), static_cast<std::size_t>(extraBytes), 0xab);
        return chunk("smpl", p, false);
    };
    const auto wav = [&](const Bytes& extra) {
        return riff("WAVE", {chunk("fmt ", wavFormat(1, 44100, 2, 16), false),
                             chunk("data", data, false), extra});
    };
    const auto inst = [](int size, int mode) {
        Bytes p = {60, 0, 0, 127, 1, 127, 0, 0};
        putBe16(p, static_cast<std::uint32_t>(mode));
        putBe16(p, 1), putBe16(p, 2), putBe16(p, 0), putBe16(p, 0), putBe16(p, 0);
        p.resize(static_cast<std::size_t>(size), 0);
        return chunk("INST", p, true);
    };
    const auto aiff = [&](std::initializer_list<Bytes> extra) {
        Bytes ssnd(8, 0);
        for (std::size_t i = 0; i + 1 < data.size(); i += 2) {
            ssnd.push_back(data[i + 1]), ssnd.push_back(data[i]);
        }
        Bytes file = form(
            "AIFF", {chunk("COMM", aiffComm(1, 8, 16, 44100), true), chunk("SSND", ssnd, true)});
        Bytes body(file.begin() + 8, file.end());
        for (const Bytes& c : extra) {
            body.insert(body.end(), c.begin(), c.end());
        }
        Bytes out = {'F', 'O', 'R', 'M'};
        putBe32(out, static_cast<std::uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    };
    struct Case {
        const char* name;
        Bytes file;
        int isWave;
        int code;
    };
    const Case cases[] = {
        {"smpl as announced", wav(smpl(1, 1, 0)), 1, READ_OK},
        {"sampler data after the loops", wav(smpl(1, 1, 4)), 1, READ_SHORT},
        {"fewer loops than announced", wav(smpl(2, 1, 0)), 1, READ_SHORT},
        {"four billion loops announced", wav(smpl(0xffffffffu, 1, 0)), 1, READ_SHORT},
        {"INST of 20 bytes, no loop", aiff({inst(20, 0)}), 0, READ_OK},
        {"INST of 22 bytes", aiff({inst(22, 0)}), 0, READ_SHORT},
        {"INST of 18 bytes", aiff({inst(18, 0)}), 0, READ_SHORT},
        {"INST loop without MARK", aiff({inst(20, 1)}), 0, READ_SHORT},
        {"MARK cut short",
         aiff({inst(20, 1), chunk("MARK", {0, 2, 0, 1, 0, 0, 0, 3, 0, 0, 0, 2}, true)}), 0,
         READ_BAD_FILE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("chunks"), c.file);
        SampleSlot slot;
        ASSERT_EQ(readInto(slot, path("chunks"), c.isWave), c.code);
        if (c.code == READ_OK) {
            EXPECT_EQ(slot.frameCount, 8);
            EXPECT_EQ(slot.rootNote, c.isWave ? 64 : 60);
        } else {
            expectEmpty(slot);
        }
    }
}

} // namespace
