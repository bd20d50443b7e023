// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/unit/engine/EngineRig.h"

#include "engine/EditorLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <utility>
#include <vector>

using namespace orvik;
using namespace orvik::test;

namespace {

constexpr int LONG_SAMPLE = 44100; // long enough that no voice ends by itself here

void loadAll(EngineRig& rig, int frames = LONG_SAMPLE) {
    const std::vector<std::int16_t> s(static_cast<std::size_t>(frames), 1000);
    for (int p = 0; p < PAD_COUNT; ++p) {
        rig.load(p, s);
    }
}

class RecordingWriter : public ParameterWriter {
public:
    void setParameter(int index, float value) override { writes.emplace_back(index, value); }
    std::vector<std::pair<int, float>> writes;
};

class OpenEditor : public EditorLink {
public:
    bool isOpen() const override { return true; }
    char* padName(int) override { return name; }
    void showPadName(int, const char*) override {}
    void setSelectedPad(int) override {}
    void refreshSelectedPad(int) override {}
    void refreshPadStrips() override {}
    void refreshGlobals() override {}
    void setPadLight(int note, bool on) override { lights.emplace_back(note, on); }

    char name[PAD_NAME_SIZE] = {};
    std::vector<std::pair<int, bool>> lights;
};

} // namespace

TEST(VoicePool, PolyPadReusesItsOldestVoiceThenStealsFromTheHighestPad) {
    EngineRig rig;
    loadAll(rig);
    for (int p = 0; p < PAD_COUNT; ++p) {
        rig.setPad(p, KIND_POLY_MODE, POLY);
    }
    rig.set(PARAM_MAX_VOICES, maxVoicesValue(4));
    rig.block(1);
    ASSERT_EQ(rig.engine->voiceLimit, 4);

    for (int i = 0; i < 4; ++i) {
        rig.note(36);
    }
    rig.block(1);
    EXPECT_EQ(rig.padVoices(0), (std::vector<int>{0, 1, 2, 3}));
    rig.note(36); // no free voice: pad 1's own oldest goes to its tail
    rig.block(1);
    EXPECT_EQ(rig.padVoices(0), (std::vector<int>{1, 2, 3, 0}));
    rig.note(37); // pad 2 has none: the search ends at pad 1, taking its oldest
    rig.block(1);
    EXPECT_EQ(rig.padVoices(1), std::vector<int>{1});
    EXPECT_EQ(rig.padVoices(0), (std::vector<int>{2, 3, 0}));

    // Spread the voices: pad 1 keeps 3 and 0, pad 6 gets 1, pad 16 gets 2.
    rig.engine->resetVoicePool();
    rig.note(36);
    rig.note(41);
    rig.note(51);
    rig.note(36);
    rig.block(1);
    const struct {
        int note;
        int stolen;
        int fromPad;
    } steals[] = {
        {38, 2, 15}, // pad 16 first
        {39, 1, 5},  // then pad 6
        {40, 1, 3},  // then pad 4, which had just stolen it
    };
    for (const auto& s : steals) {
        rig.note(s.note);
        rig.block(1);
        EXPECT_EQ(rig.padVoices(s.note - FIRST_PAD_NOTE), std::vector<int>{s.stolen}) << s.note;
        EXPECT_TRUE(rig.padVoices(s.fromPad).empty()) << s.note;
        EXPECT_TRUE(poolIsConsistent(*rig.engine));
    }
    EXPECT_EQ(rig.padVoices(0), (std::vector<int>{0, 3}));
}

TEST(VoicePool, MonoRetriggerStartsFromTheReachedLevelOrFromSilence) {
    struct Case {
        float noteOffMode;
        double startLevel;
    };
    const Case cases[] = {
        {0.0f, 20.0 / 44},    // Ignore: the attack goes on from where it was
        {NOTE_OFF_MODE, 0.0}, // NoteOff: the held note is released, so it restarts from silence
    };
    for (const Case& c : cases) {
        EngineRig rig;
        loadAll(rig);
        rig.setPad(0, KIND_NOTE_OFF_MODE, c.noteOffMode);
        rig.note(36);
        rig.block(20);
        const int v = rig.padVoices(0).at(0);
        rig.note(36);
        rig.block(1);
        EXPECT_EQ(rig.padVoices(0), std::vector<int>{v}) << "a mono pad keeps one voice";
        EXPECT_EQ(rig.noteVoices(36), std::vector<int>{v});
        EXPECT_NEAR(rig.voice(v).ampEnvOut, c.startLevel, 1e-12) << c.noteOffMode;
        EXPECT_EQ(rig.voice(v).ampEnv.stage, ENV_ATTACK);
    }
}

TEST(VoicePool, ChokeGroupMovesItsVoiceToTheNewPad) {
    EngineRig rig;
    loadAll(rig);
    rig.setPad(0, KIND_CHOKE_GROUP, chokeGroupValue(2));
    rig.setPad(1, KIND_CHOKE_GROUP, chokeGroupValue(2));
    rig.setPad(1, KIND_POLY_MODE, POLY); // a group overrides Poly
    rig.block(1);
    rig.note(36);
    rig.block(10);
    const int v = rig.padVoices(0).at(0);
    EXPECT_EQ(rig.engine->chokeGroupVoice[2], v);
    rig.note(37);
    rig.note(37);
    rig.block(1);
    EXPECT_TRUE(rig.padVoices(0).empty());
    EXPECT_EQ(rig.padVoices(1), std::vector<int>{v});
    EXPECT_EQ(rig.noteVoices(37), std::vector<int>{v});
    EXPECT_TRUE(rig.noteVoices(36).empty());
    EXPECT_EQ(rig.engine->chokeGroupVoice[2], v);
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
}

// A choke group's voice stolen by another pad must no longer count as the
// group's: the group would cut the other pad, and once the voice has retired
// taking it back would pull it out of the free list.
TEST(VoicePool, StolenChokeVoiceIsNoLongerTheGroups) {
    EngineRig rig;
    loadAll(rig);
    rig.load(5, std::vector<std::int16_t>(50, 1000)); // short: ends by itself
    rig.setPad(15, KIND_CHOKE_GROUP, chokeGroupValue(0));
    rig.setPad(5, KIND_POLY_MODE, POLY);
    rig.set(PARAM_MAX_VOICES, maxVoicesValue(2));
    rig.block(1);
    rig.note(51); // voice 0 on pad 16, the group's
    rig.note(39); // voice 1 on pad 4
    rig.block(1);
    EXPECT_EQ(rig.engine->chokeGroupVoice[0], 0);
    rig.note(41); // nothing free: steals pad 16's voice
    rig.block(1);
    EXPECT_EQ(rig.padVoices(5), std::vector<int>{0});
    EXPECT_EQ(rig.engine->chokeGroupVoice[0], -1);
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
    rig.block(100); // pad 6's sample ends and its voice retires
    rig.note(51);
    rig.block(1);
    EXPECT_EQ(rig.padVoices(15), std::vector<int>{0});
    EXPECT_EQ(rig.padVoices(3), std::vector<int>{1});
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
}

TEST(VoicePool, NoteOffReleasesOnlyTheOldestHeldVoice) {
    EngineRig rig;
    loadAll(rig);
    rig.setPad(0, KIND_POLY_MODE, POLY);
    rig.setPad(0, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    rig.note(36);
    rig.note(36);
    rig.block(60);
    const auto voices = rig.padVoices(0);
    ASSERT_EQ(voices.size(), 2u);
    rig.noteOff(36);
    rig.block(1);
    EXPECT_EQ(rig.voice(voices[0]).ampEnv.stage, ENV_RELEASE);
    EXPECT_EQ(rig.voice(voices[1]).ampEnv.stage, ENV_SUSTAIN);
    EXPECT_EQ(rig.noteVoices(36), std::vector<int>{voices[1]});
    rig.block(441); // the 10 ms fade ends and the voice retires
    EXPECT_EQ(rig.padVoices(0), std::vector<int>{voices[1]});
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
}

TEST(VoicePool, AllNotesOffReleasesNoteOffVoicesAndLetsIgnoreVoicesPlay) {
    EngineRig rig;
    loadAll(rig);
    rig.setPad(0, KIND_POLY_MODE, POLY);
    rig.setPad(0, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    rig.note(36);
    rig.note(36);
    rig.note(37); // Ignore
    rig.block(60);
    rig.midi({{0xB5, 123, 0, 30}}); // acts at once, whatever its frame
    for (int v : rig.padVoices(0)) {
        EXPECT_EQ(rig.voice(v).ampEnv.stage, ENV_RELEASE);
    }
    EXPECT_EQ(rig.voice(rig.padVoices(1).at(0)).ampEnv.stage, ENV_SUSTAIN);
    EXPECT_TRUE(rig.noteVoices(36).empty());
    EXPECT_TRUE(rig.noteVoices(37).empty());
    EXPECT_FALSE(rig.kit.isLocked());
    rig.block(441);
    EXPECT_TRUE(rig.padVoices(0).empty());
    EXPECT_EQ(rig.padVoices(1).size(), 1u);
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
}

TEST(VoicePool, IntakeQueuesPadNotesAndTurnsControllersIntoParameterWrites) {
    EngineRig rig;
    RecordingWriter writer;
    OpenEditor editor;
    rig.engine->setParameterWriter(&writer);
    rig.engine->editor = &editor;
    rig.load(0, std::vector<std::int16_t>(LONG_SAMPLE, 1000));

    rig.midi({
        {0x99, 36, 100}, // note 36 on channel 10 plays pad 1
        {0x90, 35, 100}, // below the pads
        {0x90, 52, 100}, // above the pads
        {0x91, 37, 90},  // pad 2 has no sample
        {0xE0, 0, 64},   // pitch bend: ignored
        {0xB0, 7, 127},  // master volume
        {0xB2, 75, 64},  // channel 3, first pad parameter: index 52
        {0xBF, 100, 1},  // channel 16, last pad parameter: index 415
        {0xB0, 101, 5},  // not a controller the intake knows
        {0xB0, 74, 5},
    });
    const float step = 0.007874016f;
    EXPECT_EQ(writer.writes, (std::vector<std::pair<int, float>>{
                                 {418, 127 * step}, {52, 64 * step}, {415, 1 * step}}));
    EXPECT_EQ(editor.lights, (std::vector<std::pair<int, bool>>{{36, true}, {37, true}}));
    EXPECT_EQ(rig.engine->eventQueue.size(), 4);
    rig.block(1);
    EXPECT_EQ(rig.padVoices(0).size(), 1u);
    for (int p = 1; p < PAD_COUNT; ++p) {
        EXPECT_TRUE(rig.padVoices(p).empty()) << p;
    }

    rig.setPad(0, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    rig.block(1);
    rig.note(36);
    rig.block(1);
    rig.midi({{0x90, 36, 0}}); // velocity 0 is a note-off
    EXPECT_EQ(editor.lights.back(), (std::pair<int, bool>{36, false}));
    rig.block(1);
    EXPECT_EQ(rig.voice(rig.padVoices(0).at(0)).ampEnv.stage, ENV_RELEASE);
}

TEST(VoicePool, SingleVoiceMovesBetweenPolyAndMonoPads) {
    EngineRig rig;
    loadAll(rig);
    rig.set(PARAM_MAX_VOICES, maxVoicesValue(1));
    rig.setPad(3, KIND_POLY_MODE, POLY);
    rig.block(1);
    rig.note(39); // poly pad 4
    rig.block(5);
    EXPECT_EQ(rig.padVoices(3), std::vector<int>{0});
    rig.note(36); // mono pad 1 takes the only voice
    rig.block(5);
    EXPECT_TRUE(rig.padVoices(3).empty());
    EXPECT_EQ(rig.padVoices(0), std::vector<int>{0});
    EXPECT_TRUE(rig.noteVoices(39).empty());
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
    rig.note(39);
    rig.block(1);
    EXPECT_EQ(rig.padVoices(3), std::vector<int>{0});
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
}

TEST(VoicePool, ListsStayConsistentUnderRandomNoteStreams) {
    std::mt19937 random(20260501);
    for (int round = 0; round < 20; ++round) {
        EngineRig rig;
        // Mostly short samples, so voices also end and retire by themselves.
        for (int p = 0; p < PAD_COUNT; ++p) {
            const int frames = 20 + static_cast<int>(random() % 400);
            rig.load(p, std::vector<std::int16_t>(static_cast<std::size_t>(frames), 500));
            rig.setPad(p, KIND_POLY_MODE, random() % 2 ? POLY : 0.0f);
            rig.setPad(p, KIND_NOTE_OFF_MODE, random() % 2 ? NOTE_OFF_MODE : 0.0f);
            if (random() % 3 == 0) {
                rig.setPad(p, KIND_CHOKE_GROUP, chokeGroupValue(static_cast<int>(random() % 3)));
            }
        }
        const int limits[] = {1, 2, 3, 5, 8, 64};
        rig.set(PARAM_MAX_VOICES, maxVoicesValue(limits[round % 6]));
        for (int blockIndex = 0; blockIndex < 200; ++blockIndex) {
            const int events = static_cast<int>(random() % 6);
            for (int i = 0; i < events; ++i) {
                const int note = 34 + static_cast<int>(random() % 20);
                const int delta = static_cast<int>(random() % 40);
                if (random() % 3 == 0) {
                    rig.noteOff(note, delta);
                } else {
                    rig.note(note, 1 + static_cast<int>(random() % 127), delta);
                }
            }
            if (random() % 25 == 0) {
                rig.midi({{0xB0, 123, 0}});
            }
            if (random() % 10 == 0) {
                rig.engine->auditionPad(static_cast<int>(random() % PAD_COUNT));
            }
            if (random() % 10 == 0) {
                rig.engine->releasePad(static_cast<int>(random() % PAD_COUNT));
            }
            rig.block(32);
            ASSERT_TRUE(poolIsConsistent(*rig.engine))
                << "round " << round << " block " << blockIndex;
        }
    }
}

// All-notes-off arrives on the audio thread while the editor auditions pads
// on its own thread; both rewrite the voice lists, so both must hold the
// kit's busy flag (run under the thread sanitizer to see a race).
TEST(VoicePool, AllNotesOffAndAuditionsDoNotRace) {
    EngineRig rig;
    loadAll(rig, 2000);
    for (int p = 0; p < PAD_COUNT; p += 2) {
        rig.setPad(p, KIND_POLY_MODE, POLY);
        rig.setPad(p, KIND_NOTE_OFF_MODE, NOTE_OFF_MODE);
    }
    rig.set(PARAM_MAX_VOICES, maxVoicesValue(8));
    rig.block(1);

    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int i = 0; i < 200; ++i) {
            rig.engine->auditionPad(i % PAD_COUNT);
            rig.engine->releasePad((i + 5) % PAD_COUNT);
        }
        stop = true;
    });
    int blocks = 0;
    while (!stop || blocks < 50) {
        rig.midi({{0x90, 36 + blocks % 16, 100, 3}, {0xB0, 123, 0, 0}});
        rig.block(16);
        ++blocks;
    }
    editor.join();
    EXPECT_TRUE(poolIsConsistent(*rig.engine));
    EXPECT_FALSE(rig.kit.isLocked());
}
