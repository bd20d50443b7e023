// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "engine/SoundEngine.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using namespace orvik;

namespace {

// A ready engine bound to program 0 of a new kit; no pass has run yet.
struct PassFixture {
    // Declaration order matters: the kit is built from the template table and the engine from the
    // kit's address. Destruction runs in reverse, so the engine goes while its kit still exists.
    ParameterTemplates templates;
    Kit kit{PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", templates.table()};
    std::unique_ptr<SoundEngine> engine = std::make_unique<SoundEngine>(&kit);

    explicit PassFixture(int rate = 44100) {
        // EXPECT is used because GoogleTest's ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_EQ(engine->init(rate), RESULT_OK);
        EXPECT_EQ(engine->setSampleRate(rate), RESULT_OK);
        engine->selectProgram(0);
    }

    ParameterDescriptor& param(int index) { return *kit.getProgramParams(0)[index]; }
    // Pads lie one after another with 26 parameters each, so kind 2 of pad 3 is index 26 * 3 + 2 =
    // 80.
    ParameterDescriptor& padParam(int pad, int kind) { return param(PARAMS_PER_PAD * pad + kind); }
    // What setParameter does: store and mark.
    void set(int index, float value) {
        param(index).setValue(value);
        param(index).changed = 1;
    }
    void pass() { engine->applyParameterChanges(false); }
};

// Returns a std::string so that EXPECT_EQ compares characters instead of pointers.
std::string textOf(const ParameterDescriptor& d) {
    return d.display;
}

} // namespace

// Every parameter of a new kit reads its default text after the first pass,
// and the gated kinds whose default equals their starting value leave the
// engine alone.
TEST(ParameterPass, FirstPassWritesEveryDefaultText) {
    PassFixture f;
    // Starts from off, which the default value also maps to, so this pass sees no switch of
    // Global.
    f.engine->globalEdit = 0;
    f.pass();
    // One row of texts in kind order serves all pads. Index 29, for example, is 29 % 26 = 3, the
    // fourth kind of pad 1, and expects "Mono".
    const char* padTexts[PARAMS_PER_PAD] = {
        "Stereo", "None",    "Ignore", "Mono",  "Off",   "+0",   "+0",      "1",   "Sustain",
        "0.0",    "+0.0",    "LP",     "100.0", "0.0",   "1",    "Sustain", "0.0", "+0.0",
        "1",      "Sustain", "0.0",    "Off",   "100.0", "+0.0", "off",     "off"};
    for (int i = 0; i < PAD_PARAM_COUNT; ++i) {
        EXPECT_EQ(textOf(f.param(i)), padTexts[i % PARAMS_PER_PAD]) << f.param(i).name;
    }
    EXPECT_EQ(textOf(f.param(PARAM_MAX_VOICES)), "64");
    EXPECT_EQ(textOf(f.param(PARAM_SELECTOR)), "0");
    EXPECT_EQ(textOf(f.param(PARAM_MASTER_VOL)), "50.0");
    EXPECT_EQ(textOf(f.param(PARAM_GLOBAL)), "off");
    for (int i = 0; i < PARAM_COUNT; ++i) {
        EXPECT_EQ(f.param(i).changed, 0) << i;
    }
    EXPECT_EQ(f.engine->voiceLimit, 64);
    // The volume goes through the gain curve: the default reads entry 2048, while the text shows
    // the plain percentage.
    EXPECT_EQ(f.engine->masterGain, f.engine->getGainCurve()[2048]);
    EXPECT_EQ(f.engine->globalEdit, 0);
    EXPECT_EQ(f.engine->padChokeGroup[9], -1);
    EXPECT_EQ(f.engine->padCrunchOn[9], 0);
    EXPECT_EQ(f.engine->padDriveOn[9], 0);
    // An attack of 1 ms is 44.1 samples, rounded.
    EXPECT_EQ(f.padParam(0, KIND_VCA_ATTK).mappedInt, 44);
}

// One value at a time through an unforced pass: integer and real result,
// text, and the engine setting where the engine keeps one. The cases run in
// order on one engine, so later cases see what earlier ones wrote.
TEST(ParameterPass, KindsMapToEngineUnitsAndTexts) {
    PassFixture f;
    // Uses up the marks of the new kit, so that the passes below handle just the parameter their
    // row sets.
    f.pass();
    SoundEngine& e = *f.engine;
    const int p = 3;
    // Both results are compared for every row, so a kind that fills the integer must leave the
    // real value at 0, and the other way round.
    struct Case {
        int index; // pad kinds are offsets into pad p
        float value;
        int mappedInt;
        double mappedValue;
        const char* text;
        std::function<void()> check;
    };
    const auto pad = [](int kind) { return PARAMS_PER_PAD * p + kind; };
    // Row order is part of the test, as several checks expect a setting left by an earlier row.
    // For Output the text runs one behind the integer: 3 reads "2" and 5 reads "4", while 0 is
    // "Stereo".
    const Case cases[] = {
        {pad(KIND_OUTPUT), 0.125f, 0, 0, "Stereo", [&] { EXPECT_EQ(e.padOutput[p], 0); }},
        {pad(KIND_OUTPUT), 0.375f, 3, 0, "2", [&] { EXPECT_EQ(e.padOutput[p], 3); }},
        {pad(KIND_OUTPUT), 1.0f, 5, 0, "4", [&] { EXPECT_EQ(e.padOutput[p], 5); }},
        {pad(KIND_POLY_MODE), 1.0f, 1, 0, "Poly", [&] { EXPECT_EQ(e.padPoly[p], 1); }},
        {pad(KIND_CHOKE_GROUP), 0.05f, -1, 0, "None", nullptr},
        {pad(KIND_CHOKE_GROUP), 0.3f, 1, 0, "2",
         [&] {
             // Groups count from zero in the engine, so the text "2" is group 1, and -1 is left to
             // mean no group.
             EXPECT_EQ(e.padChokeGroup[p], 1);
             EXPECT_EQ(e.padPoly[p], 0); // a choked pad is never poly
         }},
        {pad(KIND_CHOKE_GROUP), 1.0f, 4, 0, "5", [&] { EXPECT_EQ(e.padChokeGroup[p], 4); }},
        {pad(KIND_POLY_MODE), 0.9f, 1, 0, "Poly", [&] { EXPECT_EQ(e.padPoly[p], 0); }},
        {pad(KIND_CHOKE_GROUP), 0.0f, -1, 0, "None",
         [&] {
             // The row before set Poly Mode to 0.9 while the choke group held the engine at mono.
             // Leaving the group must bring that stored choice into force without a new edit of
             // Poly Mode.
             EXPECT_EQ(e.padChokeGroup[p], -1);
             EXPECT_EQ(e.padPoly[p], 1); // back from Poly Mode
         }},
        {pad(KIND_POLY_MODE), 0.5f, 0, 0, "Mono", [&] { EXPECT_EQ(e.padPoly[p], 0); }},
        {pad(KIND_NOTE_OFF_MODE), 0.5f, 0, 0, "Ignore", nullptr},
        {pad(KIND_NOTE_OFF_MODE), 1.0f, 1, 0, "NoteOff", nullptr},
        {pad(KIND_CRUNCH), 0.0f, 1, 0, "1",
         [&] {
             EXPECT_EQ(e.padCrunchOn[p], 1);
             EXPECT_EQ(e.padCrunch[p].scale, 1.0);
             EXPECT_EQ(e.padCrunch[p].invScale, 1.0);
         }},
        {pad(KIND_CRUNCH), 1.0f / 64, 1, 0, "1", nullptr}, // 0.5 rounds to 0
        {pad(KIND_CRUNCH), 3.0f / 64, 3, 0, "3",
         [&] {
             // The value is scaled by 32, rounded with halves going to even, and raised by one:
             // 3/64 gives 1.5, then 2, then 3. The scale is 2 to the power of the integer less
             // one, here 4, and invScale is its reciprocal.
             EXPECT_EQ(e.padCrunch[p].scale, 4.0);
             EXPECT_EQ(e.padCrunch[p].invScale, 0.25);
         }},
        {pad(KIND_CRUNCH), 31.0f / 32, 32, 0, "32",
         [&] { EXPECT_EQ(e.padCrunch[p].scale, 2147483648.0); }},
        {pad(KIND_CRUNCH), 1.0f, 33, 0, "Off",
         [&] {
             // 33 lies one past the 32 usable steps and means off. The scale stays from the
             // previous row, so padCrunchOn is what tells whether the effect applies.
             EXPECT_EQ(e.padCrunchOn[p], 0);
             EXPECT_EQ(e.padCrunch[p].scale, 2147483648.0); // kept
         }},
        {pad(KIND_VSO_TRN), 0.5f, 0, 0, "+0", nullptr},
        {pad(KIND_VSO_TRN), 1.0f, 2400, 0, "+24", nullptr},
        {pad(KIND_VSO_TRN), 0.0f, -2400, 0, "-24", nullptr},
        {pad(KIND_VSO_DET), 0.0f, -100, 0, "-100", nullptr},
        {pad(KIND_VSO_DET), 0.75f, 50, 0, "+50", nullptr},
        {pad(KIND_VSO_VEL), 0.25f, 0, 0.25, "25.0", nullptr},
        {pad(KIND_VSO_EG), 0.0f, 0, -1.0, "-100.0", nullptr},
        {pad(KIND_VCF_EG), 0.75f, 0, 0.5, "+50.0", nullptr},
        {pad(KIND_VCF_TYPE), 0.5f, 0, 0, "LP", nullptr},
        {pad(KIND_VCF_TYPE), 1.0f, 1, 0, "HP", nullptr},
        {pad(KIND_VCF_CUT), 0.5f, 248, 0, "50.0", nullptr},
        {pad(KIND_VCF_CUT), 0.1f, 50, 0, "10.1", nullptr}, // 50 / 496
        {pad(KIND_VCF_Q), 1.0f / 256, 0, 0, "0.0", nullptr},
        {pad(KIND_VCF_Q), 3.0f / 256, 2, 0, "1.6", nullptr},
        {pad(KIND_VCA_ATTK), 0.0f, 44, 0, "1", nullptr},
        {pad(KIND_VCA_ATTK), 1.0f, 220500, 0, "5000", nullptr}, // attacks never sustain
        {pad(KIND_VSO_DECY), 1.0f, 220500, 0, "Sustain", nullptr},
        {pad(KIND_VCF_ATTK), 0.5f, 55158, 0, "1251", nullptr}, // 1250.75 ms
        {pad(KIND_DRIVE), 1.0f, 0, 10.0, "100.0",
         [&] {
             // The gain is 10 raised to the value, so 1.0 gives 10 and 0.5 gives the square root
             // of 10.
             EXPECT_EQ(e.padDriveOn[p], 1);
             EXPECT_EQ(e.padDrive[p].gain, 10.0);
         }},
        {pad(KIND_DRIVE), 0.0f, 0, 0.0, "Off",
         [&] {
             // Zero switches the drive off instead of giving a gain of 1. The parameter's real
             // result becomes 0, but the engine keeps the gain of the row before.
             EXPECT_EQ(e.padDriveOn[p], 0);
             EXPECT_EQ(e.padDrive[p].gain, 10.0); // kept
         }},
        {pad(KIND_DRIVE), 0.5f, 0, std::pow(10.0, 0.5), "50.0",
         [&] { EXPECT_EQ(e.padDrive[p].gain, std::pow(10.0, 0.5)); }},
        {pad(KIND_LEVEL), 0.5f, 0, 0.5, "50.0", nullptr},
        {pad(KIND_PAN), 0.5f, 0, 0.5, "+0.0", nullptr},
        {pad(KIND_PAN), 0.0f, 0, 0.0, "-100.0", nullptr},
        {pad(KIND_MUTE), 0.5f, 0, 0, "off", [&] { EXPECT_EQ(e.padMute[p], 0); }},
        {pad(KIND_MUTE), 1.0f, 1, 0, "on", [&] { EXPECT_EQ(e.padMute[p], 1); }},
        {pad(KIND_SOLO), 1.0f, 1, 0, "on", [&] { EXPECT_EQ(e.padSolo[p], 1); }},
        {PARAM_MAX_VOICES, 0.5f, 32, 0, "32",
         [&] {
             EXPECT_EQ(e.voiceLimit, 32);
             // No voice is sounding, so the free list holds as many nodes as the limit allows. The
             // next row shows that value 0 still leaves one voice.
             EXPECT_EQ(e.freeList.size(), 32);
         }},
        {PARAM_MAX_VOICES, 0.0f, 1, 0, "1", [&] { EXPECT_EQ(e.freeList.size(), 1); }},
        {PARAM_SELECTOR, 1.0f, 15, 0, "15", [&] { EXPECT_EQ(e.selectedPad, 15); }},
        {PARAM_MASTER_VOL, 0.5f, 0, e.getGainCurve()[2048], "50.0",
         [&] { EXPECT_EQ(e.masterGain, e.getGainCurve()[2048]); }},
        {PARAM_MASTER_VOL, 0.0f, 0, 0.0, "0.0", [&] { EXPECT_EQ(e.masterGain, 0.0); }},
    };
    for (const Case& c : cases) {
        f.set(c.index, c.value);
        f.pass();
        const ParameterDescriptor& d = f.param(c.index);
        SCOPED_TRACE(std::string(d.name) + " = " + std::to_string(c.value));
        EXPECT_EQ(d.mappedInt, c.mappedInt);
        EXPECT_EQ(d.mappedValue, c.mappedValue);
        EXPECT_STREQ(d.display, c.text);
        EXPECT_EQ(d.changed, 0);
        // Rows with nullptr hold an empty std::function, and calling one would throw.
        if (c.check) {
            c.check();
        }
    }
}

// Decays show "Sustain" from the first value whose milliseconds round to
// 5000; the value just below shows 4999.
TEST(ParameterPass, DecaySustainBoundaryAtEachRate) {
    for (int rate : {44100, 48000, 96000}) {
        PassFixture f(rate);
        f.pass();
        const double samplesPerMs = rate * 0.001;
        const int index = PARAMS_PER_PAD * 5 + KIND_VCA_DECY;
        f.set(index, 1.0f);
        f.pass();
        EXPECT_STREQ(f.param(index).display, "Sustain") << rate;
        // Full decay is 5000 ms in samples: 220500 at 44100, 240000 at 48000 and 480000 at 96000.
        EXPECT_EQ(f.param(index).mappedInt, std::lround(5000 * samplesPerMs)) << rate;

        float x = 1.0f;
        int lastSustainSamples = 0;
        while (std::string(f.param(index).display) == "Sustain") {
            lastSustainSamples = f.param(index).mappedInt;
            // Steps to the next smaller float, so no representable value between 1.0 and the
            // boundary is skipped.
            x = std::nextafter(x, 0.0f);
            f.set(index, x);
            f.pass();
            // Ends the walk if the text stays at "Sustain" far below the expected boundary.
            ASSERT_GT(x, 0.99f) << rate;
        }
        EXPECT_STREQ(f.param(index).display, "4999") << rate;
        // Text and sample count must switch at the same place. At 44100 the limit is 4999.5 * 44.1
        // = 220477.95, so the last "Sustain" has at least 220478 samples and the first "4999" at
        // most 220477.
        EXPECT_GE(lastSustainSamples, 4999.5 * samplesPerMs) << rate;
        EXPECT_LT(f.param(index).mappedInt, 4999.5 * samplesPerMs) << rate;
    }
}

// Real-valued texts are locale-independent but must read exactly as the
// printf formats would.
TEST(ParameterPass, RealTextsMatchTheirPrintfFormats) {
    PassFixture f;
    f.pass();
    const int level = PARAMS_PER_PAD * 2 + KIND_LEVEL;
    const int pan = PARAMS_PER_PAD * 2 + KIND_PAN;
    const int eg = PARAMS_PER_PAD * 2 + KIND_VSO_EG;
    for (int i = 0; i <= 4000; ++i) {
        // The expected texts are computed from this same float, so its rounding error enters both
        // sides alike. For 0.25 they are "25.0", "-50.0" and "-50.0".
        const float x = static_cast<float>(i / 4000.0);
        f.set(level, x);
        f.set(pan, x);
        f.set(eg, x);
        f.pass();
        char expected[64];
        std::snprintf(expected, sizeof expected, "%-.01f", static_cast<double>(x) * 100.0);
        ASSERT_STREQ(f.param(level).display, expected) << x;
        std::snprintf(expected, sizeof expected, "%-+.01f", (2.0 * x - 1.0) * 100.0);
        ASSERT_STREQ(f.param(pan).display, expected) << x;
        std::snprintf(expected, sizeof expected, "%-+.01f", (x - 0.5) * 2.0 * 100.0);
        ASSERT_STREQ(f.param(eg).display, expected) << x;
    }
}

// Gated kinds whose value rounds to what the engine already has leave the
// engine alone: a sounding voice stays in its pad list.
TEST(ParameterPass, UnchangedGatedKindsDoNotResetTheVoicePool) {
    PassFixture f;
    f.pass();
    SoundEngine& e = *f.engine;
    // Moves a node by hand from the free list to pad 6, as if a note were sounding. A reset of the
    // pool would take it back, which makes the reset visible.
    VoiceNode* node = e.freeList.head;
    e.freeList.remove(node);
    e.padLists[6].append(node);
    node->pad = 6;

    // The raw values differ from the defaults but map to the same results, so the gate has to
    // compare mapped results: 0.995 * 64 = 63.68 still rounds to 64.
    const std::pair<int, float> sameAsBefore[] = {
        {PARAMS_PER_PAD * 6 + KIND_CHOKE_GROUP, 0.05f},  // still "None"
        {PARAMS_PER_PAD * 6 + KIND_NOTE_OFF_MODE, 0.3f}, // still Ignore
        {PARAMS_PER_PAD * 6 + KIND_POLY_MODE, 0.4f},     // still Mono
        {PARAM_MAX_VOICES, 0.995f},                      // still 64
        {PARAM_GLOBAL, 0.2f},                            // still off
    };
    for (const auto& [index, value] : sameAsBefore) {
        f.set(index, value);
        f.pass();
        EXPECT_EQ(e.padLists[6].head, node) << f.param(index).name;
        EXPECT_EQ(e.freeList.size(), VOICE_COUNT - 1) << f.param(index).name;
    }
    EXPECT_STREQ(f.padParam(6, KIND_CHOKE_GROUP).display, "None");
    EXPECT_STREQ(f.param(PARAM_MAX_VOICES).display, "64");

    // A forced pass applies them anyway.
    e.applyParameterChanges(true);
    // Forcing applies gated settings even when they are equal, and that returns the hand-placed
    // node to the free list.
    EXPECT_TRUE(e.padLists[6].isEmpty());
    EXPECT_EQ(e.freeList.size(), VOICE_COUNT);
}

TEST(ParameterPass, NothingPendingTouchesNothing) {
    PassFixture f;
    f.pass();
    SoundEngine& e = *f.engine;
    // Plants settings that disagree with the parameters, whose defaults would give curve entry
    // 2048, output 0 and a limit of 64. If the pass recomputed any of them, the difference would
    // show.
    e.masterGain = 0.123;
    e.padOutput[2] = 4;
    e.voiceLimit = 7;
    VoiceNode* node = e.freeList.head;
    e.freeList.remove(node);
    e.padLists[2].append(node);
    // The parameter's own results are falsified too, since without a mark the pass must not
    // rewrite them. Index 50 is pad 1, kind 24, whose default text is "off".
    f.param(50).setDisplay("stale");
    f.param(50).mappedInt = 99;

    f.pass();
    EXPECT_EQ(e.masterGain, 0.123);
    EXPECT_EQ(e.padOutput[2], 4);
    EXPECT_EQ(e.voiceLimit, 7);
    EXPECT_EQ(e.padLists[2].head, node);
    EXPECT_STREQ(f.param(50).display, "stale");
    EXPECT_EQ(f.param(50).mappedInt, 99);
}

// With Global on, an edit of the selected pad's sound parameter reaches all
// pads in the same pass; Level, Pan, Output and the like stay per pad.
TEST(ParameterPass, GlobalEditCopiesSoundParametersInOnePass) {
    PassFixture f;
    // The selector spans 15 steps, so 4/15 picks pad 4.
    f.set(PARAM_SELECTOR, 4.0f / 15);
    f.set(PARAM_GLOBAL, 1.0f);
    f.pass();
    f.pass(); // applies the copy made when Global turned on
    ASSERT_EQ(f.engine->selectedPad, 4);
    ASSERT_EQ(f.engine->globalEdit, 1);

    // Three edits share one pass: the cutoff has to spread to all pads, while level and output
    // must stay with pad 4.
    f.set(PARAMS_PER_PAD * 4 + KIND_VCF_CUT, 0.5f);
    f.set(PARAMS_PER_PAD * 4 + KIND_LEVEL, 0.3f);
    f.set(PARAMS_PER_PAD * 4 + KIND_OUTPUT, 1.0f);
    f.pass();
    for (int j = 0; j < PAD_COUNT; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(f.padParam(j, KIND_VCF_CUT).value, 0.5f);
        // The cutoff has 496 steps: 0.5 * 496 = 248. Its text is made from the rounded step, so
        // 0.1 becomes step 50 and reads "10.1".
        EXPECT_EQ(f.padParam(j, KIND_VCF_CUT).mappedInt, 248);
        EXPECT_STREQ(f.padParam(j, KIND_VCF_CUT).display, "50.0");
        // An edit made while Global is already on leaves no marks on its copies, unlike the copy
        // made when Global is switched on.
        EXPECT_EQ(f.padParam(j, KIND_VCF_CUT).changed, 0);
        const bool selected = j == 4;
        EXPECT_EQ(f.padParam(j, KIND_LEVEL).value, selected ? 0.3f : 1.0f);
        EXPECT_EQ(f.engine->padOutput[j], selected ? 5 : 0);
    }
}

// Switching Global on copies all twenty sound parameters of the selected pad;
// the copies stay marked through that pass and the next pass applies them.
TEST(ParameterPass, SwitchingGlobalOnCopiesThenAppliesNextPass) {
    PassFixture f;
    f.set(PARAM_SELECTOR, 2.0f / 15);
    for (int kind = 0; kind < PARAMS_PER_PAD; ++kind) {
        // Kinds that must not be copied get 0.75 as well. Their defaults differ from it, so a
        // wrong copy would be noticed.
        f.set(PARAMS_PER_PAD * 2 + kind, 0.75f);
    }
    // Selects pad 2 and clears its marks before Global goes on, so the marks checked below come
    // from the copy.
    f.pass();
    ASSERT_EQ(f.engine->selectedPad, 2);

    f.set(PARAM_GLOBAL, 1.0f);
    f.pass();
    EXPECT_EQ(f.engine->globalEdit, 1);
    for (int j = 0; j < PAD_COUNT; ++j) {
        if (j == 2) {
            continue;
        }
        for (int kind = 0; kind < PARAMS_PER_PAD; ++kind) {
            const ParameterDescriptor& d = f.padParam(j, kind);
            // The twenty copied kinds form one unbroken range, so this test depends on their order
            // in the enumeration.
            const bool copied = kind >= KIND_NOTE_OFF_MODE && kind <= KIND_DRIVE;
            SCOPED_TRACE(d.name);
            EXPECT_EQ(d.value == 0.75f, copied);
            EXPECT_EQ(d.changed, copied ? 1 : 0);
        }
    }
    EXPECT_STREQ(f.padParam(9, KIND_VSO_TRN).display, "+0"); // not yet applied
    EXPECT_EQ(f.padParam(2, KIND_VSO_TRN).changed, 0);

    f.pass();
    EXPECT_STREQ(f.padParam(9, KIND_VSO_TRN).display, "+12");
    // Transpose runs from -2400 to +2400 around 0.5, so 0.75 gives 0.25 * 4800 = 1200, shown as
    // "+12" at 100 units per step.
    EXPECT_EQ(f.padParam(9, KIND_VSO_TRN).mappedInt, 1200);
    EXPECT_STREQ(f.padParam(9, KIND_POLY_MODE).display, "Poly");
    // The choke group lies outside the copied range, so pad 9 still has none and its copied Poly
    // Mode can take effect.
    EXPECT_EQ(f.engine->padPoly[9], 1);
    EXPECT_STREQ(f.padParam(9, KIND_LEVEL).display, "100.0");
    // The copies must not mark one another again, or later passes would keep finding work.
    for (int i = 0; i < PARAM_COUNT; ++i) {
        EXPECT_EQ(f.param(i).changed, 0) << i;
    }
}
