// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/unit/gui/GuiTestSupport.h"

#include "editor/TextDisplay.h"
#include "editor/ValueKnob.h"
#include "editor/ValuePopup.h"
#include "editor/ZoneSelector.h"
#include "editor/ZoneToggle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace orvik;
using namespace orvik::test;

namespace {

constexpr int KNOB_X = 20, KNOB_Y = 30, KNOB_W = 30, KNOB_FRAMES = 5;
constexpr int TAG = 4;

// Stands in for the editor and records which knob's popup asked for a redraw, so tests can check
// both that it happened and how often.
struct NeighbourLog : ValuePopup::NeighbourRedraw {
    std::vector<int> tags;
    void redrawPopupNeighbours(int knobTag, CDrawContext*) override { tags.push_back(knobTag); }
};

// One knob on a patterned panel, with a popup and a fake effect behind it. The effect is declared
// before the editor that points to it, so it is destroyed after it.
struct Knobs : ::testing::Test {
    FakeEffect effect;
    TestEditor editor{&effect};
    Recorder heard;
    NeighbourLog neighbours;
    ValuePopup popup;
    CBitmap* panel = makePanel();
    ValueKnob* knob = nullptr;

    void SetUp() override {
        ASSERT_TRUE(editor.open(nullptr));
        editor.getFrame()->setBackground(panel);
        // The popup and the frame share one panel, so an erased popup must leave exactly the
        // pixels that panelColour predicts.
        popup.background = panel;
        popup.editor = &neighbours;
        CBitmap* strip = makeStrip(KNOB_W, KNOB_W, KNOB_FRAMES);
        knob = new ValueKnob(CRect(KNOB_X, KNOB_Y, KNOB_X + KNOB_W, KNOB_Y + KNOB_W), &heard, TAG,
                             KNOB_FRAMES, KNOB_W, strip, CPoint(), &popup, &effect);
        // The knob goes on drawing from the strip, so this gives up just the test's own reference.
        // The panel is different: the fixture holds on to it until TearDown.
        strip->forget();
        knob->popupEnabled = 1;
        knob->setDefaultValue(0.5f);
        editor.getFrame()->addView(knob);
        editor.idle();
    }
    void TearDown() override {
        // Closes first, because the open frame still uses the panel as its background.
        editor.close();
        panel->forget();
    }
    OffscreenWindow& window() { return editor.window(); }
    // Presses the knob's centre with buttons, then moves through steps (buttons, travel upwards).
    void drag(int buttons, std::vector<std::pair<int, int>> steps) {
        // Travel in the steps is measured from this press point, not from the previous step: 40
        // then 100 means 100 pixels in total.
        const CPoint start(KNOB_X + 15, KNOB_Y + 15);
        window().press(start, buttons, dragPath(start.h, start.v, std::move(steps)));
    }
};

} // namespace

TEST_F(Knobs, DragRatesShiftAndTheUnclampedBase) {
    struct Case {
        const char* what;
        float start;
        int buttons;
        std::vector<std::pair<int, int>> steps;
        float end;
        std::vector<float> reported; // empty: not checked
    };
    const int L = kLButton, LS = kLButton | kShift;
    const std::vector<Case> cases = {
        {"100 px up from 0 reaches 1", 0.0f, L, {{L, 40}, {L, 100}}, 1.0f, {0.4f, 1.0f}},
        {"100 px down from 1 reaches 0", 1.0f, L, {{L, -100}}, 0.0f, {0.0f}},
        {"with Shift 400 px", 0.0f, LS, {{LS, 100}, {LS, 400}}, 1.0f, {0.25f, 1.0f}},
        {"Shift half-way keeps the value, then finer",
         0.0f,
         L,
         {{L, 50}, {LS, 50}, {LS, 150}},
         0.75f,
         {0.5f, 0.75f}},
        {"letting go of Shift continues at the coarse rate",
         0.0f,
         LS,
         {{LS, 100}, {L, 100}, {L, 150}},
         0.75f,
         {0.25f, 0.75f}},
        {"travel past the top must be undone",
         0.0f,
         L,
         {{L, 150}, {L, 120}, {L, 100}, {L, 90}},
         0.9f,
         {1.0f, 0.9f}},
        {"Ctrl+Shift+click drags",
         0.0f,
         L | kControl | kShift,
         {{L | kControl | kShift, 100}},
         0.25f,
         {0.25f}},
    };
    for (const Case& c : cases) {
        // Each case starts from its own value; the log is cleared afterwards so that it holds
        // nothing but the drag's reports.
        knob->setValue(c.start);
        editor.idle();
        heard.values.clear();
        drag(c.buttons, c.steps);
        EXPECT_FLOAT_EQ(knob->getValue(), c.end) << c.what;
        ASSERT_EQ(heard.values.size(), c.reported.size()) << c.what;
        // Indexing is safe only because the sizes were asserted equal just above.
        for (std::size_t i = 0; i < c.reported.size(); ++i) {
            EXPECT_NEAR(heard.values[i], c.reported[i], 1e-6) << c.what << " report " << i;
        }
    }
    // A knob drag is not a bracketed gesture.
    EXPECT_TRUE(effect.edits.empty());
}

TEST_F(Knobs, CtrlClickSetsTheDefaultWithoutPopup) {
    knob->setValue(0.0f);
    editor.idle();
    // The press below lands inside the knob, but the pixel checked afterwards lies in this box,
    // where a popup would have painted over the panel.
    const CRect p = knob->popupRect;
    window().press(CPoint(KNOB_X + 5, KNOB_Y + 5), kLButton | kControl);
    EXPECT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(heard.values, std::vector<float>{0.5f});
    // No display text was asked for, so the popup was skipped altogether and not merely drawn and
    // erased again.
    EXPECT_TRUE(effect.displayAsked.empty());
    EXPECT_EQ(popup.text[0], '\0');
    EXPECT_EQ(window().pixel(p.left + 2, p.top + 2), panelColour(p.left + 2, p.top + 2));
    EXPECT_TRUE(neighbours.tags.empty());

    // Already at the default: nothing to report.
    window().press(CPoint(KNOB_X + 5, KNOB_Y + 5), kLButton | kControl);
    EXPECT_EQ(heard.values.size(), 1u);
}

TEST_F(Knobs, PopupShowsValueTextBesideTheKnobAndIsErasedAfterwards) {
    // Beside the bitmap, three pixels off, centred on the frame height.
    const int x0 = KNOB_X + KNOB_W, yc = KNOB_Y + KNOB_W / 2;
    // With the knob at 20,30 this is the box 53,39 to 117,52: 64 wide and 13 high. Right and
    // bottom are exclusive, so row 45 is its middle.
    EXPECT_EQ(knob->popupRect, CRect(x0 + 3, yc - 6, x0 + 67, yc + 7));
    const CRect p = knob->popupRect;

    struct Seen {
        std::uint32_t inside, frameTopLeft, frameBottomRight;
        std::string text;
    } seen{};
    // Looks at the popup in the middle of a drag, which is the one moment its text can be seen:
    // press returns after the popup has been erased.
    struct Peek : CControlListener {
        Knobs* t;
        Seen* seen;
        void valueChanged(CDrawContext* context, CControl* control) override {
            control->update(context);
            seen->text = t->popup.text;
        }
    } peek;
    peek.t = this;
    peek.seen = &seen;
    knob->setListener(&peek);
    knob->padOffset = 2; // the popup names the parameter of pad 2
    // A pad has 26 parameters, so tag 4 on pad 2 is parameter 56. The knob itself is dragged to
    // 0.3 while this stays at 0.5; the expected 50.00 % therefore proves that the text comes from
    // the effect and not from the knob.
    effect.values[TAG + 26 * 2] = 0.5f;

    knob->setValue(0.0f);
    editor.idle();
    // The popup is drawn before the loop; look at it from inside the drag.
    window().press(CPoint(KNOB_X + 15, KNOB_Y + 15), kLButton,
                   dragPath(KNOB_X + 15, KNOB_Y + 15, {{kLButton, 30}}));
    EXPECT_EQ(effect.displayAsked.front(), TAG + 26 * 2);
    EXPECT_EQ(seen.text, " 50.00 % ");
    EXPECT_EQ(popup.rect, p);
    // The popup restores the panel from the same coordinates it covers. Another offset would put
    // back the wrong part of the pattern.
    EXPECT_EQ(popup.sourceOffset, CPoint(p.left, p.top));

    // Erased: the panel is back under the box and the editor redrew the neighbours.
    for (auto [x, y] :
         {std::pair{p.left, p.top}, {p.right - 1, p.bottom - 1}, {p.left + 30, p.top + 6}}) {
        EXPECT_EQ(window().pixel(x, y), panelColour(x, y)) << x << "," << y;
    }
    // Exactly one redraw for the whole drag, carrying the knob's tag and not the parameter number
    // 56.
    EXPECT_EQ(neighbours.tags, std::vector<int>{TAG});
}

// Calls place, draw and erase directly, without a mouse, to check the dirty flag between the
// steps.
TEST_F(Knobs, PopupBoxPixels) {
    popup.place(knob->popupRect, " 1.00 dB ");
    ASSERT_EQ(popup.dirty, 1);
    popup.draw(editor.getFrame()->getContext());
    EXPECT_EQ(popup.dirty, 0);
    const CRect p = knob->popupRect;
    const std::uint32_t red = 0xFF0000, black = 0;
    EXPECT_EQ(window().pixel(p.left, p.top), red);
    EXPECT_EQ(window().pixel(p.right - 1, p.bottom - 1), red);
    // The first pixel outside the box diagonally, still panel: together with the red corner before
    // it, this fixes where the frame ends.
    EXPECT_EQ(window().pixel(p.right, p.bottom), panelColour(p.right, p.bottom));
    // Near the right edge, beyond the left-aligned text, so it shows the bare background of the
    // box.
    EXPECT_EQ(window().pixel(p.right - 3, p.top + 3), black);
    // Some text pixels are red-ish inside the box, left-aligned near its start.
    int textPixels = 0;
    // Stays one pixel inside the box, as the red frame would otherwise be counted as text.
    for (int y = p.top + 1; y < p.bottom - 1; ++y) {
        for (int x = p.left + 1; x < p.left + 30; ++x) {
            textPixels += (window().pixel(x, y) & 0xFF0000) != 0 ? 1 : 0;
        }
    }
    // A low threshold instead of an exact count, so the test does not depend on how the font is
    // rendered.
    EXPECT_GT(textPixels, 5);

    // Unchanged place and text leave it clean.
    popup.place(knob->popupRect, " 1.00 dB ");
    EXPECT_EQ(popup.dirty, 0);

    // Once erased, the same place and text are drawn again on the next drag.
    popup.erase(editor.getFrame()->getContext(), TAG);
    EXPECT_EQ(window().pixel(p.left, p.top), panelColour(p.left, p.top));
    popup.place(knob->popupRect, " 1.00 dB ");
    popup.draw(editor.getFrame()->getContext());
    // This red can come only from the second draw, since the same corner was checked to be panel
    // after the erase.
    EXPECT_EQ(window().pixel(p.left, p.top), red);
}

// Without the popup the knob must still drag at the usual rate: 50 px from 0 gives 0.5. The right
// button must not move it at all.
TEST_F(Knobs, DisabledPopupAndOtherButtons) {
    knob->popupEnabled = 0;
    knob->setValue(0.0f);
    editor.idle();
    drag(kLButton, {{kLButton, 50}});
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_TRUE(effect.displayAsked.empty());
    EXPECT_TRUE(neighbours.tags.empty());

    // Drops the reports of the left-button drag, so an empty log afterwards speaks for the right
    // button alone.
    heard.values.clear();
    drag(kRButton, {{kRButton, 50}});
    EXPECT_TRUE(heard.values.empty());
}

namespace {

// Two rows, each 108 by 13 pixels, stacked without a gap: the choke row covers y 44 to 56 and the
// output row starts at 57. Both report to the same recorder.
struct Rows : ::testing::Test {
    FakeEffect effect;
    TestEditor editor{&effect, 300, 100};
    Recorder heard;
    ZoneSelector* output = nullptr;
    ZoneToggle* choke = nullptr;
    static constexpr int LEFT = 140, OUT_TOP = 57, CHOKE_TOP = 44;

    void SetUp() override {
        ASSERT_TRUE(editor.open(nullptr));
        CBitmap* outStrip = makeStrip(108, 13, 5);
        CBitmap* chokeStrip = makeStrip(108, 13, 6);
        choke = new ZoneToggle(CRect(LEFT, CHOKE_TOP, LEFT + 108, CHOKE_TOP + 13), &heard, 1, 6, 13,
                               chokeStrip);
        output = new ZoneSelector(CRect(LEFT, OUT_TOP, LEFT + 108, OUT_TOP + 13), &heard, 0, 5, 13,
                                  outStrip);
        // As with the knob's strip, the controls go on using the bitmaps and the test drops its
        // own references.
        outStrip->forget();
        chokeStrip->forget();
        editor.getFrame()->addView(choke);
        editor.getFrame()->addView(output);
        editor.idle();
    }
    void pressOutput(int x) { editor.window().press(CPoint(LEFT + x, OUT_TOP + 5)); }
};

} // namespace

// Five zones share 108 pixels, 21.6 each, and start at the multiples rounded down: 21, 43, 64 and
// 86. The zone index divided by 4 is the value, so x = 85 is still 0.75 and x = 86 is 1.0. On a
// shared border the zone to the right wins.
TEST_F(Rows, OutputRowZonesShareTheirBorders) {
    struct Case {
        int x;
        float value;
    };
    for (const Case c : {Case{0, 0.0f},
                         {20, 0.0f},
                         {21, 0.25f},
                         {42, 0.25f},
                         {43, 0.5f},
                         {64, 0.75f},
                         {85, 0.75f},
                         {86, 1.0f},
                         {107, 1.0f}}) {
        pressOutput(c.x);
        EXPECT_EQ(output->getValue(), c.value) << "x = " << c.x;
    }
    editor.idle();
    // The last press left the value at 1.0, which shows frame 4, the last of the five.
    EXPECT_EQ(stripFrameAt(editor.window(), LEFT + 100, OUT_TOP + 5, 5), 4);
    // The same zone again reports nothing.
    const auto reports = heard.values.size();
    // Pixel 100 lies in the zone from 86 to 107 that is already selected.
    pressOutput(100);
    EXPECT_EQ(heard.values.size(), reports);
}

// Six states on five zones: 0 means no group, and group g is g / 5. Clicking the lit group's zone
// switches it off; any other zone selects its own group. At x = 21 with group 1 lit, the left-hand
// zone would give 0 and the right-hand one gives 0.4, so this case tells the two apart.
TEST_F(Rows, ChokeRowTogglesTheLitGroup) {
    struct Case {
        float before;
        int x;
        float after;
    };
    const Case cases[] = {
        {0.6f, 50, 0.0f},  // group 3 lit, click on the third zone: off
        {0.6f, 10, 0.2f},  // another zone selects its group
        {0.0f, 100, 1.0f}, // the fifth group
        {0.2f, 10, 0.0f},
        {0.2f, 21, 0.4f}, // a shared border hits zones 0 and 1: the right-hand one decides
    };
    for (const Case& c : cases) {
        // Sets the starting state afresh, so no case depends on the result of the one before.
        choke->setValue(c.before);
        CPoint where(LEFT + c.x, CHOKE_TOP + 5);
        editor.window().press(where);
        EXPECT_FLOAT_EQ(choke->getValue(), c.after) << c.before << " at " << c.x;
    }
    choke->setValue(0.6f);
    editor.idle();
    // Group 3 shows frame 3 of six. The point checked is in the first zone, not the third: one
    // frame pictures the entire row.
    EXPECT_EQ(stripFrameAt(editor.window(), LEFT + 5, CHOKE_TOP + 5, 6), 3);
}

TEST(TextDisplay, StartsBlankAndDrawsItsTextNotTheValue) {
    FakeEffect effect;
    TestEditor editor(&effect);
    ASSERT_TRUE(editor.open(nullptr));
    auto* display = new TextDisplay(CRect(10, 10, 69, 24));
    display->setFont(kNormalFontVerySmall);
    display->setFontColor(kRedCColor);
    // Background and frame are both black, so any red found later must be text.
    display->setBackColor(kBlackCColor);
    display->setFrameColor(kBlackCColor);
    editor.getFrame()->addView(display);
    EXPECT_STREQ(display->getText(), " ");
    editor.idle();
    auto redPixels = [&] {
        int n = 0;
        for (int y = 10; y < 24; ++y) {
            for (int x = 10; x < 69; ++x) {
                // Counts a pixel when its red part is above 0x40, which leaves out faint edge
                // pixels.
                n += (editor.window().pixel(x, y) & 0xFF0000) > 0x400000 ? 1 : 0;
            }
        }
        return n;
    };
    // The control's value is not drawn as a number either, which would have shown up in red.
    EXPECT_EQ(redPixels(), 0);
    EXPECT_EQ(editor.window().pixel(12, 12), 0u);

    display->setText("Kick 01");
    // setText only marks the control; the drawing, and the clearing of the mark, happen in the
    // idle that follows.
    EXPECT_TRUE(display->isDirty());
    editor.idle();
    EXPECT_GT(redPixels(), 10);
    EXPECT_FALSE(display->isDirty());

    std::string longName(400, 'x');
    display->setText(longName.c_str());
    // Of 400 characters 255 are kept, which makes 256 bytes with the terminator.
    EXPECT_EQ(std::strlen(display->getText()), 255u);
}
