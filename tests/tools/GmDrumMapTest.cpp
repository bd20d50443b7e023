// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tools/orvik/common/GmDrumMap.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvik {
namespace {

TEST(GmDrumMap, NamesSuggestTheirGeneralMidiDrum) {
    const struct {
        const char* name;
        std::vector<int> notes;
    } cases[] = {
        {"Kick", {36, 35}},
        {"BassDrum", {36, 35}},
        {"Hat Open", {46}},
        {"Pedal HH", {44}},
        {"Closed HH", {42}},
        {"Tom Hi", {50, 48, 47}},
        {"Ride 2", {59, 51}},
        {"ride-cup", {53}},
        {"Crash Right", {49, 57}},
        {"crash20inch--2", {57, 49}},
        {"Zildjian Splash", {55}},
        {"China", {52}},
        {"Cowbell", {56}},
        {"Tambourine", {54}},
        {"Bongo Lo", {61, 60}},
        {"Conga 1", {63, 64}},
        {"Maraca", {70}},
        {"Shaker", {70}},
        {"Clave", {75}},
        {"Woodblock Lo", {77, 76}},
        {"Triangle Mute", {80, 81}},
        {"Cajon Thump", {}},
        {"Zap 1", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GmDrumMap::notesForName(c.name), c.notes) << c.name;
    }
    EXPECT_STREQ(GmDrumMap::nameOf(35), "Acoustic Bass Drum");
    EXPECT_STREQ(GmDrumMap::nameOf(81), "Open Triangle");
    EXPECT_STREQ(GmDrumMap::nameOf(82), "");
}

// Every General MIDI drum reaches a pad; a kit's own drums reach the pads
// made for them wherever they sit, the pad on a drum's own note first, and a
// mark several pads share says nothing.
TEST(GmDrumMap, FoldFollowsTheKitsOwnDrums) {
    for (int note = GmDrumMap::FIRST_NOTE; note <= GmDrumMap::LAST_NOTE; ++note) {
        const int pad = GmDrumMap::padNoteFor(note);
        EXPECT_TRUE(pad >= 36 && pad <= 51) << note;
    }
    std::array<int, 16> roots{};
    roots[0] = 36;  // kick
    roots[5] = 36;  // a second kick, on the low floor tom's note
    roots[11] = 56; // cowbell on note 47
    roots[12] = 59; // ride 2 on note 48
    roots[13] = 60; // two pads marked 60, as sample editors mark any file
    roots[14] = 60;
    const std::array<int, 128> to = GmDrumMap::foldFor(roots);
    const struct {
        int from;
        int to;
    } cases[] = {{36, 36}, {56, 47}, {59, 48}, {35, 36}, {57, 49},
                 {38, 38}, {60, 50}, {61, 48}, {20, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(to[static_cast<std::size_t>(c.from)], c.to) << c.from;
    }
}

} // namespace
} // namespace orvik
