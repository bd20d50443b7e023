// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "params/BusyGuard.h"
#include "params/Kit.h"
#include "params/ParameterTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace orvik;

// Checks parameter descriptors, the programs a kit builds from them, and the busy flag on a kit.
// ParameterTemplates supplies a table of descriptors, and a Kit copies it into its own programs,
// so edits to a program never reach the table. BusyGuard takes and releases the flag that
// isLocked() reports. The tests declare the templates before the kit, so the table outlives the
// kit built from it.
TEST(ParameterTemplates, NamesLabelsAndDefaults) {
    ParameterTemplates t;
    ASSERT_EQ(t.count(), PARAM_COUNT);
    struct Case {
        int index;
        const char* name;
        const char* label;
        float def;
    };
    // Per-pad entries sit at pad * 26 + offset with pads counted from 0, while names count from 1:
    // 259 = 9 * 26 + 25 is the last parameter of pad 10. The 16 pads end at 415, and the entries
    // from 416 on carry no pad number.
    const Case cases[] = {
        {0, "1Output", "Channel", 0.0f},
        {27, "2Choke Group", "Group", 0.0f},
        {259, "10Solo", "", 0.0f},
        {415, "16Solo", "", 0.0f},
        {416, "MaxVoices", "Voices", 1.0f},
        {417, "Selector", "Pad", 0.0f},
        {418, "MasterVol", "%", 0.5f},
        {419, "Global", "%", 0.0f},
        {5, "1VSO Trn", "Semitones", 0.5f},
        {392, "16Note Off Mode", "", 0.0f},
        {26 * 3 + 11, "4VCF Type", "", 0.0f},
        {26 * 7 + 4, "8Crunch", "Bits", 1.0f},
    };
    for (const Case& c : cases) {
        const ParameterDescriptor* d = t.table()[c.index];
        EXPECT_EQ(d->index, c.index);
        EXPECT_STREQ(d->name, c.name) << c.index;
        EXPECT_STREQ(d->label, c.label) << c.index;
        EXPECT_EQ(d->value, c.def) << c.index;
        EXPECT_EQ(d->defaultValue, c.def) << c.index;
        EXPECT_EQ(d->changed, 1);
        EXPECT_EQ(d->mappedInt, 0);
        EXPECT_EQ(d->mappedValue, 0.0);
        EXPECT_STREQ(d->display, "");
    }
    // Every per-pad name carries its pad number and fits the name buffer.
    for (int i = 0; i < PARAM_COUNT; ++i) {
        const std::string name = t.table()[i]->name;
        // Strictly less, because the buffer also holds the terminating zero.
        EXPECT_LT(name.size(), static_cast<size_t>(NAME_SIZE));
        if (i < PAD_PARAM_COUNT) {
            // Searching backwards from position 0 can match only at the start, which makes this a
            // prefix test. Index 27 gives 27 / 26 + 1 = 2.
            EXPECT_EQ(name.rfind(std::to_string(i / PARAMS_PER_PAD + 1), 0), 0u) << name;
        }
    }
}

TEST(ParameterDescriptor, ValuesAreClampedAndTextsTruncated) {
    ParameterDescriptor d(3, "a name that is far too long for the field", "lbl", 0.25f);
    EXPECT_EQ(std::strlen(d.name), static_cast<size_t>(NAME_SIZE - 1));
    d.setValue(1.5f);
    EXPECT_EQ(d.value, 1.0f);
    d.setValue(-0.1f);
    EXPECT_EQ(d.value, 0.0f);
    // NaN fails every ordered comparison, so clamping with plain less-than and greater-than tests
    // could let it through; the value must be 0 afterwards.
    d.setValue(std::nanf(""));
    EXPECT_EQ(d.value, 0.0f);
    d.setValue(0.75f);
    EXPECT_EQ(d.value, 0.75f);

    d.setDisplay("0123456789012345678901234567890123456789");
    // The buffer is exactly DISPLAY_SIZE long, so the copy must fit its terminating zero within
    // that size.
    char out[DISPLAY_SIZE];
    d.getDisplay(out);
    EXPECT_EQ(std::strlen(out), static_cast<size_t>(DISPLAY_SIZE - 1));
}

TEST(Kit, NewKitHasOneProgramOfDefaults) {
    ParameterTemplates t;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", t.table());
    EXPECT_FALSE(kit.isLocked());
    ASSERT_NE(kit.getProgram(0), nullptr);
    EXPECT_EQ(kit.getProgram(1), nullptr);
    EXPECT_EQ(kit.getProgram(-1), nullptr);
    EXPECT_EQ(kit.getProgramParams(1), nullptr);
    char name[PROGRAM_NAME_SIZE];
    kit.getProgram(0)->getName(name);
    // The program name is the kit name followed by the program number counted from 1.
    EXPECT_STREQ(name, "ORVIK Kit 1");
    ParameterDescriptor** params = kit.getProgramParams(0);
    for (int i = 0; i < PARAM_COUNT; ++i) {
        EXPECT_EQ(params[i]->value, params[i]->defaultValue);
        EXPECT_EQ(params[i]->changed, 1);
    }
    // PARAM_COUNT is one past the last valid index; both ends of the range answer with null.
    EXPECT_EQ(kit.getProgram(0)->getParameter(PARAM_COUNT), nullptr);
    EXPECT_EQ(kit.getProgram(0)->getParameter(-1), nullptr);
}

TEST(Kit, ProgramsOwnTheirCopies) {
    ParameterTemplates t;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", t.table());
    kit.getProgramParams(0)[5]->setValue(0.75f);
    EXPECT_EQ(t.table()[5]->value, 0.5f);
    // Comparing pointers shows that the program has its own descriptor object, not just an equal
    // value.
    EXPECT_NE(kit.getProgramParams(0)[5], t.table()[5]);
}

// The guard holds the flag for its scope; a Try guard that finds it taken holds nothing and
// releases nothing; an early release ends the hold once.
TEST(Kit, BusyGuardHoldsTheFlagForItsScope) {
    ParameterTemplates t;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", t.table());
    {
        const BusyGuard first(kit, BusyGuard::Wait::Try);
        EXPECT_TRUE(first.owns());
        {
            const BusyGuard second(kit, BusyGuard::Wait::Try);
            EXPECT_FALSE(second.owns());
        }
        // The second guard has been destroyed by now. As it never owned the flag, its destructor
        // must leave the first guard's hold in place.
        EXPECT_TRUE(kit.isLocked());
    }
    EXPECT_FALSE(kit.isLocked());
    for (const BusyGuard::Wait wait : {BusyGuard::Wait::Spinning, BusyGuard::Wait::Yielding}) {
        BusyGuard guard(kit, wait);
        EXPECT_TRUE(guard.owns());
        EXPECT_TRUE(kit.isLocked());
        guard.release();
        // The repeated call must do nothing, since the first one already ended the hold.
        guard.release();
        EXPECT_FALSE(guard.owns());
        EXPECT_FALSE(kit.isLocked());
        // Try does not wait, so owning the flag here proves that the early release freed it. This
        // guard is destroyed before the outer one, which by then holds nothing to release.
        const BusyGuard again(kit, BusyGuard::Wait::Try);
        EXPECT_TRUE(again.owns());
    }
    EXPECT_FALSE(kit.isLocked());
    // Without a kit there is no flag to wait for, so even a spinning guard returns at once and
    // owns nothing.
    const BusyGuard none(nullptr, BusyGuard::Wait::Spinning);
    EXPECT_FALSE(none.owns());
}

TEST(Kit, CopyProgramOutOfRangeOrSameChangesNothing) {
    ParameterTemplates t;
    Kit kit(PROGRAM_COUNT, PARAM_COUNT, "ORVIK Kit", t.table());
    Program* before = kit.getProgram(0);
    kit.getProgramParams(0)[7]->setValue(0.3f);
    // The pairs cover a program copied onto itself, a missing target, a negative source and a
    // missing source.
    for (auto [src, dst] : {std::pair{0, 0}, {0, 1}, {-1, 0}, {1, 0}}) {
        kit.copyProgram(src, dst);
        // The same pointer as before means that the program was not even replaced by an equal
        // copy.
        EXPECT_EQ(kit.getProgram(0), before);
        EXPECT_EQ(kit.getProgramParams(0)[7]->value, 0.3f);
    }
}

TEST(Kit, CopyProgramBetweenTwoPrograms) {
    ParameterTemplates t;
    Kit kit(2, PARAM_COUNT, "Bank", t.table());
    kit.getProgramParams(0)[12]->setValue(0.25f);
    kit.getProgram(0)->setName("Thirty characters in this name");
    kit.copyProgram(0, 1);
    EXPECT_EQ(kit.getProgramParams(1)[12]->value, 0.25f);
    // The 30-character name comes out with its first 23 characters.
    EXPECT_STREQ(kit.getProgram(1)->name(), "Thirty characters in th");
    // The copy carries values over into separate descriptors, so later edits to one program cannot
    // show in the other.
    EXPECT_NE(kit.getProgramParams(1)[12], kit.getProgramParams(0)[12]);
}
