// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// The open panel walked view by view against the layout tables: class,
// rectangle, tag, bitmap, film strip, default and creation order, then the
// display settings, the popup geometry and the about picture.

#include "tests/unit/editor/SamplerEditorFixture.h"

#include "editor/ZoneSelector.h"
#include "editor/ZoneToggle.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CHorizontalSwitch.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/CMovieButton.h"
#include "platform/gui/CSplashScreen.h"
#include "platform/gui/CVerticalSwitch.h"

#include <set>
#include <string>
#include <typeinfo>

using namespace orvik;
using namespace orvik::test;

namespace {

// Row kinds for the expected panel. Knob and KnobQuiet are both ValueKnob and differ in whether
// popupEnabled must be 1 or 0; Light stands for CMovieBitmap, Movie for CMovieButton.
enum Cls { Knob, KnobQuiet, Display, HSwitch, VSwitch, Kick, Movie, Light, Toggle, Zones, Splash };

// One expected view. Sentinel values switch single checks off, so the same row shape serves knobs,
// buttons and plain displays; a bitmap of 0 is itself checked, as a null background.
struct Expected {
    Cls cls;
    int bitmap; // 0: none
    CRect rect;
    int tag;         // -1: a display
    float def;       // < 0: not set
    int frames;      // 0: not checked
    int frameHeight; // 0: not checked
};

// Compares the exact dynamic type with typeid, so an object of a class derived from a listed one
// yields "other" instead of its base's name. The pointer must not be null, since typeid on a
// dereferenced null pointer throws.
const char* className(const CView* v) {
    const std::type_info& t = typeid(*v);
    if (t == typeid(ValueKnob)) {
        return "ValueKnob";
    }
    if (t == typeid(TextDisplay)) {
        return "TextDisplay";
    }
    if (t == typeid(CHorizontalSwitch)) {
        return "CHorizontalSwitch";
    }
    if (t == typeid(CVerticalSwitch)) {
        return "CVerticalSwitch";
    }
    if (t == typeid(CKickButton)) {
        return "CKickButton";
    }
    if (t == typeid(CMovieButton)) {
        return "CMovieButton";
    }
    if (t == typeid(CMovieBitmap)) {
        return "CMovieBitmap";
    }
    if (t == typeid(ZoneToggle)) {
        return "ZoneToggle";
    }
    if (t == typeid(ZoneSelector)) {
        return "ZoneSelector";
    }
    if (t == typeid(CSplashScreen)) {
        return "CSplashScreen";
    }
    return "other";
}

// Gives the spelling className must return for a row's kind, so the two functions have to be
// changed together. There is no default case; the empty string after the switch matches nothing
// className returns.
const char* expectedName(Cls c) {
    switch (c) {
    case Knob:
    case KnobQuiet:
        return "ValueKnob";
    case Display:
        return "TextDisplay";
    case HSwitch:
        return "CHorizontalSwitch";
    case VSwitch:
        return "CVerticalSwitch";
    case Kick:
        return "CKickButton";
    case Movie:
        return "CMovieButton";
    case Light:
        return "CMovieBitmap";
    case Toggle:
        return "ZoneToggle";
    case Zones:
        return "ZoneSelector";
    case Splash:
        return "CSplashScreen";
    }
    return "";
}

// Builds the rows in creation order, because the test pairs row i with view i of the frame. The
// total is 12 single rows, 17 knobs, 9 rows for each of 16 pads and the splash: 12 + 17 + 144 + 1
// = 174.
std::vector<Expected> expectedPanel() {
    const float none = -1.0f;
    std::vector<Expected> e = {
        {KnobQuiet, 101, {385, 22, 455, 94}, 417, 0.0f, 16, 72},
        {Display, 0, {463, 55, 522, 69}, -1, none, 0, 0},
        {KnobQuiet, 114, {601, 57, 633, 87}, 416, 1.0f, 64, 30},
        {Knob, 105, {646, 51, 687, 92}, 418, 0.5f, 27, 41},
        {HSwitch, 115, {498, 77, 530, 96}, 419, 0.0f, 0, 0},
        {Kick, 117, {531, 56, 553, 70}, 421, none, 0, 0},
        {Kick, 117, {553, 56, 575, 70}, 422, none, 0, 0},
        {VSwitch, 113, {86, 128, 103, 158}, 3, 0.0f, 0, 0},
        {VSwitch, 113, {86, 158, 103, 188}, 2, 0.0f, 0, 0},
        {VSwitch, 113, {402, 161, 418, 191}, 11, 0.0f, 0, 0},
        {Toggle, 103, {140, 144, 248, 157}, 1, 0.0f, 6, 0},
        {Zones, 110, {140, 157, 248, 170}, 0, 0.0f, 5, 0},
    };
    // Knobs of kinds 4, 5, 6, 7, 8, 10, 9, 12, 13, 14, 15, 17, 16, 18, 19, 20, 21.
    const struct {
        // The array order is creation order, not kind order: 10 comes before 9, 17 before 16 and
        // 20 before 21. Sorting it would shift the rows against the views.
        int kind, left, top;
        float def;
    } knobs[] = {{4, 87, 197, 1.0f},   {5, 135, 197, 0.5f},  {6, 183, 197, 0.5f},
                 {7, 272, 141, 0.0f},  {8, 320, 141, 1.0f},  {10, 272, 197, 0.5f},
                 {9, 320, 197, 0.0f},  {12, 434, 141, 1.0f}, {13, 434, 197, 0.0f},
                 {14, 483, 141, 0.0f}, {15, 531, 141, 1.0f}, {17, 483, 197, 0.5f},
                 {16, 531, 197, 0.0f}, {18, 598, 141, 0.0f}, {19, 646, 141, 1.0f},
                 {20, 646, 197, 0.0f}, {21, 598, 197, 0.0f}};
    for (const auto& k : knobs) {
        // These knobs are 41 pixels square, and their tag is the bare kind, 4 to 21, whichever pad
        // is selected. The pad shows in parameterIndex instead: with pad 15 selected, the knob
        // with tag 12 addresses 26 * 15 + 12 = 402.
        e.push_back({Knob, 105, {k.left, k.top, k.left + 41, k.top + 41}, k.kind, k.def, 27, 41});
    }

    // Left edges of the eight pad columns, listed per control because the spacing is uneven: the
    // first lights are 78 pixels apart, the next 79. A formula with a fixed step would miss some
    // by a pixel.
    const int lightLeft[] = {65, 143, 222, 300, 378, 456, 535, 613};
    const int levelLeft[] = {69, 147, 226, 304, 381, 459, 538, 617};
    const int panLeft[] = {100, 178, 257, 335, 412, 490, 570, 648};
    const int nameLeft[] = {70, 148, 227, 305, 383, 461, 539, 619};
    const int buttonLeft[] = {65, 143, 222, 300, 378, 456, 535, 612};
    const int loadLeft[] = {66, 144, 222, 301, 378, 457, 535, 613};
    const int clearLeft[] = {83, 161, 240, 318, 395, 474, 552, 630};
    const int muteLeft[] = {100, 178, 257, 335, 413, 491, 569, 648};
    const int soloLeft[] = {117, 196, 274, 352, 430, 508, 587, 665};
    for (int p = 0; p < PAD_COUNT; ++p) {
        // Pads lie in two rows of eight, the second 136 pixels lower. Pad 9 gives c = 1 and dy =
        // 136, so its light is at left 143, top 268 + 136 = 404.
        const int c = p % 8, dy = 136 * (p / 8);
        auto at = [&](int left, int top, int w, int h) {
            return CRect(left, top + dy, left + w, top + dy + h);
        };
        e.push_back({Display, 0, at(nameLeft[c], 319, 59, 14), -1, none, 0, 0});
        e.push_back({Light, 107, at(lightLeft[c], 268, 11, 12), 424 + p, none, 2, 0});
        // Strip controls that are parameters use 26 * pad + kind as their tag, so pad 3's Level is
        // 100 and its Pan 101. Lights, play, load and clear buttons use blocks of 16 tags above
        // the parameters instead.
        e.push_back({Knob, 106, at(levelLeft[c], 282, 30, 30), 26 * p + 22, 1.0f, 25, 30});
        e.push_back({Knob, 106, at(panLeft[c], 282, 30, 30), 26 * p + 23, 0.5f, 25, 30});
        e.push_back({Kick, 111, at(buttonLeft[c], 338, 69, 32), 440 + p, none, 0, 0});
        e.push_back({Kick, 108, at(loadLeft[c], 371, 16, 22), 472 + p, none, 0, 0});
        e.push_back({Kick, 104, at(clearLeft[c], 371, 16, 22), 488 + p, none, 0, 0});
        e.push_back({Movie, 109, at(muteLeft[c], 371, 16, 22), 26 * p + 24, none, 0, 0});
        e.push_back({Movie, 112, at(soloLeft[c], 371, 16, 22), 26 * p + 25, none, 0, 0});
    }
    // This rectangle is just the area that is clicked, 310 by 83 pixels; the picture it opens
    // reaches far beyond it.
    e.push_back({Splash, 116, {51, 16, 361, 99}, 423, none, 0, 0});
    return e;
}

using EditorLayout = EditorFixture;

} // namespace

TEST_F(EditorLayout, EveryControlInCreationOrder) {
    const std::vector<Expected> expected = expectedPanel();
    // Both counts are asserted before the loop, which indexes the rows and the views up to 173
    // without further bounds checks.
    ASSERT_EQ(expected.size(), 174u);
    CFrame* frame = editor->getFrame();
    ASSERT_EQ(frame->getNbViews(), 174);
    ASSERT_NE(frame->getBackground(), nullptr);
    EXPECT_EQ(frame->getBackground()->getResourceId(), 102);

    std::set<int> tags;
    for (int i = 0; i < 174; ++i) {
        const Expected& x = expected[std::size_t(i)];
        auto* c = dynamic_cast<CControl*>(frame->getView(i));
        ASSERT_NE(c, nullptr) << "view " << i;
        SCOPED_TRACE("view " + std::to_string(i) + " tag " + std::to_string(x.tag));
        EXPECT_STREQ(className(c), expectedName(x.cls));
        EXPECT_EQ(c->getViewSize(), x.rect);
        if (x.tag >= 0) {
            EXPECT_EQ(c->getTag(), x.tag);
            // The insert reports false for a tag already seen, so two controls sharing a tag fail
            // here. Displays, with -1 in their row, are left out of the set.
            EXPECT_TRUE(tags.insert(x.tag).second);
            // The tag lookup must return this very view, not just one with equal properties, since
            // the other tests reach controls through it.
            EXPECT_EQ(editor->controlForTag(x.tag), c);
        }
        if (x.bitmap != 0) {
            ASSERT_NE(c->getBackground(), nullptr);
            EXPECT_EQ(c->getBackground()->getResourceId(), x.bitmap);
        } else {
            EXPECT_EQ(c->getBackground(), nullptr);
        }
        if (x.def >= 0.0f) {
            EXPECT_EQ(c->getDefaultValue(), x.def);
        }
        if (auto* knob = dynamic_cast<ValueKnob*>(c)) {
            EXPECT_EQ(knob->getNumSubPixmaps(), x.frames);
            EXPECT_EQ(knob->getHeightOfOneImage(), x.frameHeight);
            // This is where the two knob kinds part: the ones with tags 416 and 417 must have no
            // popup, the rest must have one.
            EXPECT_EQ(knob->popupEnabled, x.cls == Knob ? 1 : 0);
        }
        if (auto* movie = dynamic_cast<CMovieBitmap*>(c)) {
            EXPECT_EQ(movie->getNumSubPixmaps(), x.frames);
        }
        if (x.cls == Light) {
            // A light shows the selection and must not take clicks.
            EXPECT_FALSE(c->getMouseEnabled());
        }
        if (auto* display = dynamic_cast<TextDisplay*>(c)) {
            EXPECT_EQ(display->getFont(), kNormalFontVerySmall);
            EXPECT_EQ(display->getFontColor(), kRedCColor);
            EXPECT_EQ(display->getBackColor(), kBlackCColor);
            EXPECT_EQ(display->getFrameColor(), kBlackCColor);
            EXPECT_EQ(display->getHoriAlign(), kCenterText);
            EXPECT_EQ(display->getStyle(), 0);
        }
    }
    // No control carries tag 420 or 456..471.
    EXPECT_EQ(tags.count(420), 0u);
    for (int t = 456; t < 472; ++t) {
        EXPECT_EQ(tags.count(t), 0u);
    }
}

TEST_F(EditorLayout, InitialStateFollowsTheParameters) {
    // Defaults of a new plug-in: all 64 voices, pad 0 selected, every Level at 1.0.
    auto* voices = static_cast<ValueKnob*>(control(416));
    // The strip has 64 frames, so the value 1.0 lands on the last, 63, and 0.0 on frame 0. No idle
    // call comes between the parameter write and the check, so the knob must follow at once.
    EXPECT_EQ(voices->frameForValue(), 63);
    plugin->setParameter(416, 0.0f);
    EXPECT_EQ(voices->frameForValue(), 0);
    EXPECT_EQ(static_cast<CMovieBitmap*>(control(424))->getValue(), 1.0f);
    for (int p = 1; p < PAD_COUNT; ++p) {
        EXPECT_EQ(control(424 + p)->getValue(), 0.0f);
    }
    EXPECT_EQ(control(26 * 15 + 22)->getValue(), 1.0f);

    // Reopened, the panel is rebuilt from the current values, and the selection follows
    // the Selector parameter written while it was closed.
    plugin->dispatcher(effEditClose, 0, 0, nullptr, 0.0f);
    // Closing empties the tag lookup, so controls have to be fetched anew after reopening; a
    // pointer taken earlier, such as voices, is not used again.
    EXPECT_EQ(editor->controlForTag(12), nullptr);
    plugin->setParameter(417, 1.0f);
    plugin->setParameter(26 * 15 + 12, 0.25f);
    // While the window is closed the write to the Selector leaves the editor's selected pad at 0.
    // Opening reads the parameter, and 1.0 then gives pad 15.
    EXPECT_EQ(selected(), 0);
    ASSERT_EQ(plugin->dispatcher(effEditOpen, 0, 0, nullptr, 0.0f), 1);
    EXPECT_EQ(selected(), 15);
    EXPECT_EQ(static_cast<ValueKnob*>(control(417))->frameForValue(), 15);
    // The write went to parameter 402, yet the value is read from the knob with tag 12, which now
    // stands for pad 15.
    EXPECT_EQ(control(12)->getValue(), 0.25f);
    EXPECT_EQ(control(424 + 15)->getValue(), 1.0f);
    EXPECT_EQ(static_cast<ValueKnob*>(control(12))->parameterIndex(), 26 * 15 + 12);
}

// Works out from the rectangles which controls each popup overlaps and compares them with the
// editor's own neighbour list. Moving a control or resizing a popup without updating that list
// fails here.
TEST_F(EditorLayout, PopupNeighboursAreTheControlsUnderEachPopup) {
    CFrame* frame = editor->getFrame();
    int knobsWithPopup = 0;
    for (int i = 0; i < frame->getNbViews(); ++i) {
        auto* knob = dynamic_cast<ValueKnob*>(frame->getView(i));
        if (knob == nullptr || !knob->popupEnabled) {
            continue;
        }
        ++knobsWithPopup;
        std::set<int> under;
        for (int j = 0; j < frame->getNbViews(); ++j) {
            auto* other = dynamic_cast<CControl*>(frame->getView(j));
            // The knob itself is skipped, as the list names other controls only.
            if (j != i && other->getViewSize().rectOverlap(knob->popupRect)) {
                under.insert(other->getTag());
            }
        }
        const int* listed = editor->popupNeighboursOf(knob->getTag());
        std::set<int> table;
        for (int k = 0; k < 2; ++k) {
            // A list has two slots, and a negative entry marks an unused one. A popup overlapping
            // three tagged controls could therefore not match.
            if (listed[k] >= 0) {
                table.insert(listed[k]);
            }
        }
        // Sets ignore order, so this proves membership alone; the order is checked on samples
        // after the loop.
        EXPECT_EQ(table, under) << "knob " << knob->getTag();
    }
    // 18 is the knob with tag 418 plus the 17 sound knobs; 32 is Level and Pan on 16 pads.
    EXPECT_EQ(knobsWithPopup, 18 + 32);
    // Order matters where two are listed: the one nearer the knob first.
    EXPECT_EQ(editor->popupNeighboursOf(13)[0], 17);
    EXPECT_EQ(editor->popupNeighboursOf(26 * 3 + 22)[0], 26 * 3 + 23);
    EXPECT_EQ(editor->popupNeighboursOf(26 * 3 + 22)[1], 26 * 4 + 22);
}

TEST_F(EditorLayout, DragRestoresThePanelAndNeighboursUnderThePopup) {
    // Drag FILTER CUT (tag 12) down; its popup covers FILTER ATK and DCY.
    auto* cut = static_cast<ValueKnob*>(control(12));
    const CRect popup = cut->popupRect;
    const CPoint probe(popup.left + 2, popup.top + 2); // panel only, left of FILTER ATK
    // Both pixels are read before the press, one on bare panel and one inside the knob with tag
    // 14, so that leftovers of the popup show up as a difference afterwards.
    const std::uint32_t before = window().pixel(probe.h, probe.v);
    const std::uint32_t atkBefore = window().pixel(490, 160);
    window().press(CPoint(450, 160), kLButton,
                   {{kLButton, CPoint(450, 170)}, {kLButton, CPoint(450, 180)}});
    idle();
    // The knob starts at its default of 1.0 and the pointer moves from y 160 to 180, so 20 pixels
    // down take off 0.2, or 0.01 a pixel.
    EXPECT_FLOAT_EQ(param(12), 0.8f);
    EXPECT_EQ(window().pixel(probe.h, probe.v), before);
    EXPECT_EQ(window().pixel(490, 160), atkBefore);
    ASSERT_FALSE(automated.empty());
    EXPECT_EQ(automated.back().first, 12);
}

TEST_F(EditorLayout, CtrlClickOnEverySwitchSetsItsDefault) {
    for (int tag : {3, 2, 11, 419}) {
        // The default of these four switches is 0.0, so each is first set to 1.0; otherwise the
        // click would have nothing to change.
        plugin->setParameter(tag, 1.0f);
        idle();
        click(tag, kLButton | kControl);
        EXPECT_EQ(param(tag), 0.0f) << tag;
    }
}

TEST_F(EditorLayout, AboutPictureCoversThePanelUntilTheNextClick) {
    // This point lies well outside the clicked area, which ends at x 361 and y 99, so a change
    // here shows that the picture covers more than its own control.
    const std::uint32_t panel = window().pixel(700, 500);
    click(423);
    EXPECT_EQ(editor->getFrame()->getModalView(), editor->logoAreaControl());
    const std::uint32_t about = window().pixel(700, 500);
    EXPECT_NE(about, panel);
    // Any click hides it, wherever it lands; nothing under it acts.
    const float level = param(22);
    // The point lies within pad 0's Level knob, which spans 69 to 99 across and 282 to 312 down
    // and writes parameter 22.
    window().press(CPoint(80, 295), kLButton);
    idle();
    EXPECT_EQ(editor->getFrame()->getModalView(), nullptr);
    EXPECT_EQ(window().pixel(700, 500), panel);
    EXPECT_EQ(param(22), level);
}
