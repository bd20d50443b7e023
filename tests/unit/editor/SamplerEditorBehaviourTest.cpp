// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// What the editor does with clicks and with parameter writes from elsewhere:
// pad selection, the top section following the selected pad, automation,
// the mute and solo interlocks and writes from other threads.

#include "tests/unit/editor/SamplerEditorFixture.h"

#include "platform/gui/CMovieButton.h"

#include <algorithm>
#include <cstring>
#include <thread>

using namespace orvik;
using namespace orvik::test;

namespace {

using EditorBehaviour = EditorFixture;

// Distinct values for every top-section kind of a pad, away from the defaults.
float marker(int pad, int kind) {
    return float((pad * 7 + kind * 3) % 20 + 1) / 25.0f;
}

std::vector<int> mutedPads(SamplerPlugin* plugin) {
    std::vector<int> muted;
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (plugin->getParameter(padParam(p, KIND_MUTE)) >= 1.0f) {
            muted.push_back(p);
        }
    }
    return muted;
}

std::vector<int> allBut(std::initializer_list<int> except) {
    std::vector<int> out;
    for (int p = 0; p < PAD_COUNT; ++p) {
        if (std::find(except.begin(), except.end(), p) == except.end()) {
            out.push_back(p);
        }
    }
    return out;
}

} // namespace

TEST_F(EditorBehaviour, PadButtonSelectsItsPadAndTheTopSectionFollows) {
    for (int k = 0; k < 22; ++k) {
        plugin->setParameter(padParam(4, k), marker(4, k));
    }
    // Pad 4 is not selected: none of that reaches the top section.
    for (int k = 0; k < 22; ++k) {
        EXPECT_EQ(control(k)->getValue(), param(k)) << "kind " << k;
    }

    automated.clear();
    click(TAG_PAD_BUTTON + 4);
    EXPECT_EQ(selected(), 4);
    EXPECT_EQ(param(417), 4.0f * (1.0f / 15));
    // The selection is not recorded as automation.
    EXPECT_TRUE(automated.empty());
    for (int p = 0; p < PAD_COUNT; ++p) {
        EXPECT_EQ(control(TAG_PAD_LIGHT + p)->getValue(), p == 4 ? 1.0f : 0.0f) << p;
    }
    for (int k = 0; k < 22; ++k) {
        EXPECT_EQ(control(k)->getValue(), marker(4, k)) << "kind " << k;
    }
    EXPECT_EQ(static_cast<ValueKnob*>(control(417))->frameForValue(), 4);
    EXPECT_EQ(static_cast<ValueKnob*>(control(12))->parameterIndex(), 104 + 12);
    // The button came back up with the mouse.
    EXPECT_EQ(control(TAG_PAD_BUTTON + 4)->getValue(), 0.0f);

    // Turning a top-section knob now edits pad 4's parameter, automated.
    window().press(CPoint(450, 160), kLButton, {{kLButton, CPoint(450, 170)}});
    idle();
    EXPECT_FLOAT_EQ(param(104 + 12), marker(4, 12) - 0.1f);
    EXPECT_EQ(param(12), 1.0f);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back().first, 104 + 12);
}

TEST_F(EditorBehaviour, AutomationMovesOnlyTheSelectedPadsControls) {
    click(TAG_PAD_BUTTON + 2);
    ASSERT_EQ(selected(), 2);
    const float cutBefore = control(12)->getValue();

    plugin->setParameter(padParam(9, 12), 0.1f);
    EXPECT_EQ(control(12)->getValue(), cutBefore);
    // Pad 0's indices are the top section's tags; still not the selected pad.
    plugin->setParameter(padParam(0, 12), 0.4f);
    plugin->setParameter(padParam(0, KIND_OUTPUT), 0.75f);
    EXPECT_EQ(control(12)->getValue(), cutBefore);
    EXPECT_EQ(control(KIND_OUTPUT)->getValue(), param(padParam(2, KIND_OUTPUT)));
    // Level, pan, mute and solo have their own strip controls for every pad.
    plugin->setParameter(padParam(9, KIND_PAN), 0.2f);
    EXPECT_EQ(control(padParam(9, KIND_PAN))->getValue(), 0.2f);

    plugin->setParameter(padParam(2, 12), 0.3f);
    EXPECT_EQ(control(12)->getValue(), 0.3f);
    EXPECT_EQ(static_cast<ValueKnob*>(control(12))->frameForValue(), int(0.3f * 26));

    // Globals, whatever pad is selected.
    plugin->setParameter(418, 0.75f);
    EXPECT_EQ(control(418)->getValue(), 0.75f);
    plugin->setParameter(419, 1.0f);
    EXPECT_EQ(control(419)->getValue(), 1.0f);

    // The host selects a pad through the Selector.
    plugin->setParameter(417, 9.0f / 15);
    EXPECT_EQ(selected(), 9);
    EXPECT_EQ(control(12)->getValue(), 0.1f);
    EXPECT_EQ(control(TAG_PAD_LIGHT + 9)->getValue(), 1.0f);
    EXPECT_EQ(control(TAG_PAD_LIGHT + 2)->getValue(), 0.0f);

    // Closed, the editor follows nothing.
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    plugin->setParameter(417, 3.0f / 15);
    EXPECT_EQ(selected(), 9);
}

TEST_F(EditorBehaviour, SoloWorksThroughTheMutes) {
    const int S = KIND_SOLO, M = KIND_MUTE;
    auto solo = [&](int p) { click(padParam(p, S)); };

    solo(2);
    solo(7);
    EXPECT_EQ(mutedPads(plugin), allBut({2, 7}));
    EXPECT_EQ(selected(), 7);
    // The buttons show it.
    EXPECT_EQ(control(padParam(0, M))->getValue(), 1.0f);
    EXPECT_EQ(control(padParam(7, M))->getValue(), 0.0f);

    solo(2); // un-solo: pad 7 stays soloed, no mute changes
    EXPECT_EQ(param(padParam(2, S)), 0.0f);
    EXPECT_EQ(mutedPads(plugin), allBut({2, 7}));
    solo(7); // the last solo ends: every pad plays
    EXPECT_EQ(mutedPads(plugin), std::vector<int>{});

    // Soloing a muted pad while nothing is soloed unmutes it and mutes the rest.
    plugin->setParameter(padParam(1, M), 1.0f);
    solo(1);
    EXPECT_EQ(mutedPads(plugin), allBut({1}));

    // Muting the only soloed pad ends the solo state: everything unmuted, itself included.
    click(padParam(1, M));
    EXPECT_EQ(param(padParam(1, S)), 0.0f);
    EXPECT_EQ(mutedPads(plugin), std::vector<int>{});

    // Muting a soloed pad while another stays soloed leaves it muted and un-soloed.
    solo(3);
    solo(5);
    click(padParam(3, M));
    EXPECT_EQ(param(padParam(3, S)), 0.0f);
    EXPECT_EQ(param(padParam(3, M)), 1.0f);
    EXPECT_EQ(param(padParam(5, S)), 1.0f);
    EXPECT_EQ(mutedPads(plugin), allBut({5}));
    EXPECT_EQ(selected(), 3);
}

TEST_F(EditorBehaviour, MuteWithoutAnySoloMutesThatPad) {
    click(padParam(6, KIND_MUTE));
    EXPECT_EQ(mutedPads(plugin), std::vector<int>{6});
    EXPECT_EQ(selected(), 6);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back(), std::make_pair(padParam(6, KIND_MUTE), 1.0f));
    click(padParam(6, KIND_MUTE));
    EXPECT_EQ(mutedPads(plugin), std::vector<int>{});
}

TEST_F(EditorBehaviour, WritesFromAnotherThreadReachTheTextsAtTheNextIdle) {
    std::strcpy(editor->padName(5), "Snare");
    std::thread host([&] { plugin->setParameter(417, 5.0f / 15); });
    host.join();
    // Values at once; the texts, which the window thread draws from, wait for its idle.
    EXPECT_EQ(control(TAG_PAD_LIGHT + 5)->getValue(), 1.0f);
    EXPECT_STRNE(editor->selectorDisplayControl()->getText(), "Snare");
    idle();
    EXPECT_STREQ(editor->selectorDisplayControl()->getText(), "Snare");
    EXPECT_STREQ(editor->nameDisplay(5)->getText(), "Snare");
    EXPECT_EQ(static_cast<ValueKnob*>(control(4))->parameterIndex(), padParam(5, 4));
}

TEST_F(EditorBehaviour, EmptyPadButtonSelectsAndPlaysNothing) {
    click(TAG_PAD_BUTTON + 3);
    EXPECT_EQ(selected(), 3);
    EXPECT_EQ(renderPeak(), 0.0f);
}

TEST_F(EditorBehaviour, MidiNotesShowOnThePadButtons) {
    auto pressed = [&] {
        std::vector<int> on;
        for (int p = 0; p < PAD_COUNT; ++p) {
            if (control(TAG_PAD_BUTTON + p)->getValue() == 1.0f) {
                on.push_back(p);
            }
        }
        return on;
    };
    midi(0x90, 36, 100);
    EXPECT_EQ(pressed(), std::vector<int>{0});
    EXPECT_TRUE(editor->isUpdatePosted());
    midi(0x99, 51, 100); // any channel
    EXPECT_EQ(pressed(), (std::vector<int>{0, 15}));
    midi(0x80, 36, 0);
    midi(0x99, 51, 0); // velocity 0 is a note-off
    EXPECT_EQ(pressed(), std::vector<int>{});
    midi(0x90, 52, 100);
    midi(0x90, 35, 100);
    EXPECT_EQ(pressed(), std::vector<int>{});
    // Notes change the selection of nothing.
    EXPECT_EQ(selected(), 0);

    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    midi(0x90, 40, 100);
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(pressed(), std::vector<int>{});
}
