// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "tests/unit/gui/GuiTestSupport.h"

#include "platform/gui/CAnimKnob.h"
#include "platform/gui/CHorizontalSwitch.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/CMovieButton.h"
#include "platform/gui/CSplashScreen.h"
#include "platform/gui/CVerticalSwitch.h"

#include <gtest/gtest.h>

#include <thread>

using namespace orvik;
using namespace orvik::test;

namespace {

// Drives the toolkit's controls through an off-screen window: the tests add views to an open
// frame, replay presses, drags or drops, and compare values, reports, edit brackets and drawn
// pixels. frame() and window() work only between SetUp and TearDown, because closing the editor
// deletes the frame. A control reports to the Recorder, which redraws it at once, so pixels can be
// checked straight after a press; a value set directly by a test shows only after editor.idle().
struct Panel : ::testing::Test {
    FakeEffect effect;
    TestEditor editor{&effect};
    Recorder heard;
    CBitmap* panel = makePanel();

    void SetUp() override {
        ASSERT_TRUE(editor.open(nullptr));
        editor.getFrame()->setBackground(panel);
    }
    void TearDown() override {
        // The frame goes first, while the fixture's own reference still keeps the background
        // bitmap alive; forget() then gives that reference up.
        editor.close();
        panel->forget();
    }
    CFrame& frame() { return *editor.getFrame(); }
    OffscreenWindow& window() { return editor.window(); }
    template <class T> T* add(T* view) {
        frame().addView(view);
        return view;
    }
    // Adds a control drawn from a fresh strip (the control keeps the strip).
    template <class T, class... A> T* addWithStrip(CBitmap* strip, A&&... args) {
        T* control = new T(std::forward<A>(args)..., strip);
        // Drops the creator's reference. This has to follow the constructor call, since giving up
        // the only reference earlier would delete the strip before the control could hold it.
        strip->forget();
        return add(control);
    }
};

// Counts the presses that reach it.
struct PressCounter : CView {
    int presses = 0;
    int drops = 0;
    using CView::CView;
    void mouse(CDrawContext*, CPoint&) override { ++presses; }
    // Counts the offer and declines it. A declined drop is not passed on to the view underneath,
    // which the test checks with two overlapping views.
    bool onDrop(CDrawContext*, const CPoint&) override {
        ++drops;
        return false;
    }
};

} // namespace

TEST_F(Panel, PressGoesToTheLastAddedEnabledViewUnderThePoint) {
    auto* below = add(new PressCounter(CRect(10, 10, 60, 60)));
    auto* above = add(new PressCounter(CRect(30, 30, 80, 80)));
    auto* disabled = add(new PressCounter(CRect(0, 0, 100, 100)));
    // This view covers both others and was added last, so it would take the presses below if
    // disabling did not remove it from the search.
    disabled->setMouseEnabled(false);

    window().press(CPoint(40, 40)); // both contain it: the later one takes it
    window().press(CPoint(15, 15)); // only the first
    window().press(CPoint(80, 80)); // right and bottom edges are outside
    EXPECT_EQ(above->presses, 1);
    EXPECT_EQ(below->presses, 1);
    EXPECT_EQ(disabled->presses, 0);

    // A modal view takes every press, wherever it is.
    frame().setModalView(below);
    window().press(CPoint(75, 75));
    window().press(CPoint(150, 100));
    // One press from before plus two while modal: (75, 75) lies inside the other view and (150,
    // 100) outside all three.
    EXPECT_EQ(below->presses, 3);
    EXPECT_EQ(above->presses, 1);

    // Drops are accepted and offered to the view under the pointer; nothing takes them.
    frame().setModalView(nullptr);
    window().drop(CPoint(40, 40));
    // No view contains this point, so the count stays at the one drop above.
    window().drop(CPoint(190, 110));
    EXPECT_EQ(above->drops, 1);
    EXPECT_EQ(below->drops, 0);
}

TEST_F(Panel, FilmStripFrameSelection) {
    struct Case {
        float value;
        int knobFrame;  // floor(v * (n - 1))
        int movieFrame; // floor(v * (n - 1) + 0.5)
    };
    const int n = 5;
    auto* knob =
        addWithStrip<CAnimKnob>(makeStrip(20, 10, n), CRect(0, 0, 20, 10), &heard, 1, n, 10);
    auto* movie =
        addWithStrip<CMovieBitmap>(makeStrip(20, 10, n), CRect(30, 0, 50, 10), &heard, 2, n, 10);
    // With n - 1 = 4, a value of 0.13 gives 0.52: the knob floors it to frame 0, while the movie
    // adds 0.5 and floors 1.02 to frame 1. The knob reaches frame 4 only at 1.0, the movie from
    // 0.875 on.
    const Case cases[] = {{0.0f, 0, 0}, {0.12f, 0, 0}, {0.13f, 0, 1}, {0.249f, 0, 1}, {0.25f, 1, 1},
                          {0.6f, 2, 2}, {0.9f, 3, 4},  {0.99f, 3, 4}, {1.0f, 4, 4}};
    for (const Case& c : cases) {
        knob->setValue(c.value);
        movie->setValue(c.value);
        // Setting a value does not draw, so without this call the pixels would still show the
        // previous case.
        editor.idle();
        EXPECT_EQ(stripFrameAt(window(), 10, 5, n), c.knobFrame) << c.value;
        EXPECT_EQ(stripFrameAt(window(), 40, 5, n), c.movieFrame) << c.value;
    }
}

TEST_F(Panel, IdleDrawsTheBackgroundAndValuesSetFromAnotherThread) {
    auto* movie =
        addWithStrip<CMovieBitmap>(makeStrip(20, 10, 2), CRect(30, 20, 50, 30), &heard, 2, 2, 10);
    editor.idle();
    EXPECT_EQ(window().pixel(5, 7), panelColour(5, 7));
    EXPECT_EQ(window().pixel(199, 119), panelColour(199, 119));
    EXPECT_EQ(stripFrameAt(window(), 40, 25, 2), 0);

    std::thread writer([&] {
        movie->setValue(1.0f);
        editor.postUpdate();
    });
    // Joining first guarantees that the value and the posted update are in place before the checks
    // read them.
    writer.join();
    EXPECT_EQ(stripFrameAt(window(), 40, 25, 2), 0); // nothing drawn off the window thread
    EXPECT_TRUE(editor.isUpdatePosted());
    editor.idle();
    EXPECT_EQ(stripFrameAt(window(), 40, 25, 2), 1);
    // Drawing the control also clears its dirty mark.
    EXPECT_FALSE(movie->isDirty());
}

TEST_F(Panel, KickButtonReportsPressAndReleaseAndFollowsThePointer) {
    auto* kick =
        addWithStrip<CKickButton>(makeStrip(20, 10, 2), CRect(10, 10, 30, 20), &heard, 7, 10);
    editor.idle();
    // The listed pointer state still holds the button inside the control, so the 0.0 report comes
    // from the release that follows the end of the list.
    window().press(CPoint(15, 15), kLButton, {{kLButton, CPoint(16, 15)}});
    EXPECT_EQ(heard.values, (std::vector<float>{1.0f, 0.0f}));
    // One begin and end pair encloses the whole press, although two values are reported within it.
    EXPECT_EQ(effect.edits, (std::vector<std::string>{"begin 7", "end 7"}));
    EXPECT_EQ(kick->getValue(), 0.0f);

    // Leaving while held lets go; coming back presses again; releasing outside reports nothing
    // more.
    heard.values.clear();
    window().press(
        CPoint(15, 15), kLButton,
        {{kLButton, CPoint(50, 15)}, {kLButton, CPoint(20, 12)}, {kLButton, CPoint(60, 60)}});
    // The control spans x 10 to 30 and y 10 to 20: the press gives 1, (50, 15) is outside and
    // gives 0, (20, 12) is inside and gives 1, (60, 60) is outside and gives 0.
    EXPECT_EQ(heard.values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));

    // A right click does nothing.
    heard.values.clear();
    window().press(CPoint(15, 15), kRButton);
    EXPECT_TRUE(heard.values.empty());
}

TEST_F(Panel, SplashScreenShowsOnOneClickAndHidesOnTheNext) {
    // The temporary vector lives until the end of this statement, so its data is valid while the
    // constructor runs.
    auto* about = new CBitmap(PANEL_W, PANEL_H,
                              std::vector<std::uint32_t>(PANEL_W * PANEL_H, 0xABCDEF).data());
    // The knob sits outside the splash screen's small click area but inside the picture's area, so
    // it shows whether the picture covers other controls and whether a click leaks through to
    // them.
    auto* knob =
        addWithStrip<CAnimKnob>(makeStrip(20, 10, 2), CRect(150, 90, 170, 100), &heard, 1, 2, 10);
    auto* splash = add(new CSplashScreen(CRect(10, 10, 60, 40), &heard, 423, about,
                                         CRect(0, 0, PANEL_W, PANEL_H)));
    about->forget();
    editor.idle();
    EXPECT_EQ(window().pixel(100, 60), panelColour(100, 60));

    window().press(CPoint(20, 20));
    // Being the modal view is what brings the next click here, wherever it lands.
    EXPECT_EQ(frame().getModalView(), splash);
    EXPECT_EQ(window().pixel(100, 60), 0xABCDEFu);
    EXPECT_EQ(window().pixel(160, 95), 0xABCDEFu);

    // While it shows, a click on the knob goes to the splash screen and closes it.
    window().press(CPoint(160, 95), kLButton | kControl);
    EXPECT_EQ(frame().getModalView(), nullptr);
    EXPECT_EQ(knob->getValue(), 0.0f);
    EXPECT_EQ(window().pixel(100, 60), panelColour(100, 60));
    // Closing has to bring back the covered controls as well as the background.
    EXPECT_EQ(stripFrameAt(window(), 160, 95, 2), 0);
    EXPECT_EQ(heard.values, (std::vector<float>{1.0f, 0.0f}));
    // The click area must end as it began. Left at panel size, this last-added view would take
    // presses meant for the knob.
    EXPECT_EQ(splash->getViewSize(), CRect(10, 10, 60, 40));
}

TEST_F(Panel, SwitchesPickThePositionUnderThePointerAndCtrlClickSetsTheDefault) {
    auto* vertical = addWithStrip<CVerticalSwitch>(makeStrip(17, 30, 2), CRect(10, 10, 27, 40),
                                                   &heard, 3, 2, 30, 2);
    auto* horizontal = addWithStrip<CHorizontalSwitch>(makeStrip(30, 10, 3), CRect(50, 10, 80, 20),
                                                       &heard, 4, 3, 10, 3);
    vertical->setDefaultValue(0.0f);
    editor.idle();

    // Two positions share the 30 pixels from y 10 to 40, so the boundary lies at 25 and y 30 picks
    // the second, value 1.
    window().press(CPoint(15, 30)); // lower half
    EXPECT_EQ(vertical->getValue(), 1.0f);
    EXPECT_EQ(stripFrameAt(window(), 15, 15, 2), 1);
    window().press(CPoint(15, 12), kLButton,
                   {{kLButton, CPoint(15, 35)}, {kLButton, CPoint(15, 11)}});
    // The first 1 comes from the earlier press. The drag then adds 0 at y 12, 1 at y 35 and 0 at y
    // 11.
    EXPECT_EQ(heard.values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
    window().press(CPoint(15, 35), kLButton | kControl);
    EXPECT_EQ(vertical->getValue(), 0.0f);
    // Three presses give three pairs: the drag counts once despite its several changes, and the
    // Ctrl-click is bracketed even though the value was already 0.
    EXPECT_EQ(effect.edits, (std::vector<std::string>{"begin 3", "end 3", "begin 3", "end 3",
                                                      "begin 3", "end 3"}));

    // Three positions of 10 pixels each start at x 50. Here x 79 falls in the third, 2 / 2 = 1,
    // and x 60 below is the first pixel of the second, 1 / 2 = 0.5.
    window().press(CPoint(79, 15));
    EXPECT_EQ(horizontal->getValue(), 1.0f);
    window().press(CPoint(60, 15));
    EXPECT_EQ(horizontal->getValue(), 0.5f);
    window().press(CPoint(51, 15), kLButton | kControl); // default 0.5, no change, no report
    EXPECT_EQ(horizontal->getValue(), 0.5f);
    EXPECT_EQ(heard.tags.back(), 4);
    EXPECT_EQ(heard.values.back(), 0.5f);
}

TEST_F(Panel, MovieButtonFlipsOnEachPress) {
    auto* button =
        addWithStrip<CMovieButton>(makeStrip(16, 22, 2), CRect(10, 10, 26, 32), &heard, 24, 22);
    editor.idle();
    // The flip happens on the press itself: dragging far outside before letting go neither undoes
    // nor repeats it.
    window().press(CPoint(12, 12), kLButton, {{kLButton, CPoint(100, 100)}});
    EXPECT_EQ(button->getValue(), 1.0f);
    EXPECT_EQ(stripFrameAt(window(), 12, 12, 2), 1);
    window().press(CPoint(12, 12));
    EXPECT_EQ(button->getValue(), 0.0f);
    EXPECT_EQ(heard.values, (std::vector<float>{1.0f, 0.0f}));
    EXPECT_EQ(effect.edits, (std::vector<std::string>{"begin 24", "end 24", "begin 24", "end 24"}));
}

TEST(CBitmap, ReferenceCountingAndUnknownResources) {
    auto* b = makeStrip(4, 4, 1);
    b->remember();
    // A new bitmap starts with one reference, so remember() makes two, and the object must still
    // be readable after the first forget().
    EXPECT_EQ(b->getNbReference(), 2);
    b->forget();
    EXPECT_EQ(b->getWidth(), 4);
    b->forget(); // deleted here; the sanitizer run would see a leak or a double free

    // An id without a resource still yields an object, empty and zero wide, which has to be
    // released like any other.
    auto* missing = new CBitmap(99999);
    EXPECT_FALSE(missing->isLoaded());
    EXPECT_EQ(missing->getWidth(), 0);
    missing->forget();
}
