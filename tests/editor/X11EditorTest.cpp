// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Opens a frame with the X11 backend inside a test window, clicks and drags
// its controls with XTest, checks the values and what the server shows, and
// saves a screenshot.
#include "editor/TextDisplay.h"
#include "editor/ValueKnob.h"
#include "editor/ValuePopup.h"
#include "editor/ZoneSelector.h"
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CKickButton.h"
#include "platform/vst/AudioEffect.h"

// Before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace orvik;

namespace {

// Drives a plug-in editor on a real X server: the fixture maps a host window, opens the editor
// inside it, and the test injects pointer and key events as a user would. The controls react while
// settle runs the editor's idle, so each batch of faked events is followed by settle before its
// results are checked. Results are read as control values, as calls recorded by the listener and
// the popup callback, and as pixels fetched from the server. The bitmaps are computed here, so the
// colour expected at a coordinate is known beforehand.
constexpr int W = 400, H = 200;

struct Effect : AudioEffect {
    // The test owns its editor; the effect base would delete it otherwise.
    ~Effect() override { editor = nullptr; }
    float values[64] = {};
    // The index is used unchecked, so it must stay within 0 to 63; the knob's tag 5 fits.
    void setParameter(int i, float v) override { values[i] = v; }
    float getParameter(int i) override { return values[i]; }
    void getParameterLabel(int, char* t) override { std::strcpy(t, "%"); }
    void getParameterDisplay(int i, char* t) override {
        std::snprintf(t, 28, "%.1f", double(values[i]) * 100.0);
    }
    void getParameterName(int, char* t) override { std::strcpy(t, "P"); }
};

struct Listener : CControlListener {
    std::vector<std::pair<int, float>> heard;
    // Entries are kept in call order, so a press and its release stay two separate records.
    void valueChanged(CDrawContext* context, CControl* control) override {
        heard.emplace_back(control->getTag(), control->getValue());
        control->update(context);
    }
};

// Red follows x and green follows y, one step per four pixels, so a misplaced panel shows up as a
// wrong colour. Both stay below 256 over the whole panel: (390, 190) gives 137, 87, 70, that is
// 0x895746.
std::uint32_t panelColour(int x, int y) {
    return (std::uint32_t(40 + x / 4) << 16) | (std::uint32_t(40 + y / 4) << 8) | 70u;
}

CBitmap* makePanel() {
    std::vector<std::uint32_t> px(W * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            px[std::size_t(y * W + x)] = panelColour(x, y);
        }
    }
    return new CBitmap(W, H, px.data());
}

// Frame k of a knob strip: a dark disc-like square with a bar whose height shows k.
CBitmap* makeKnobStrip(int size, int frames) {
    std::vector<std::uint32_t> px(std::size_t(size * size * frames));
    for (int k = 0; k < frames; ++k) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Multiplying out avoids a rounded division. With size 40 and 21 frames the bar
                // fills rows y >= 40 - 2k: none in frame 0, the lower 20 in frame 10, the full
                // height in frame 20.
                const bool bar =
                    x > size / 3 && x < 2 * size / 3 && (size - y) * (frames - 1) <= size * k;
                px[std::size_t((k * size + y) * size + x)] = bar ? 0xE0E020u : 0x202028u;
            }
        }
    }
    return new CBitmap(size, size * frames, px.data());
}

CBitmap* makeTwoFrames(int w, int h, std::uint32_t off, std::uint32_t on) {
    std::vector<std::uint32_t> px(std::size_t(w * h * 2));
    // Frames are stacked vertically, so the first w * h pixels are the whole off frame and the
    // rest the on frame.
    for (int i = 0; i < w * h * 2; ++i) {
        px[std::size_t(i)] = i < w * h ? off : on;
    }
    return new CBitmap(w, h * 2, px.data());
}

CBitmap* makeZoneStrip() {
    std::vector<std::uint32_t> px(std::size_t(108 * 13 * 5));
    for (int k = 0; k < 5; ++k) {
        for (int y = 0; y < 13; ++y) {
            for (int x = 0; x < 108; ++x) {
                // The borders are multiples of 108 / 5 = 21.6 rounded down: 21, 43, 64 and 86. A
                // border pixel belongs to the zone on its right.
                const int zone = x < 21 ? 0 : x < 43 ? 1 : x < 64 ? 2 : x < 86 ? 3 : 4;
                px[std::size_t((k * 13 + y) * 108 + x)] = zone == k ? 0x30D030u : 0x103010u;
            }
        }
    }
    return new CBitmap(108, 65, px.data());
}

class Editor : public AEffGUIEditor, public ValuePopup::NeighbourRedraw {
public:
    // ERect is ordered top, left, bottom, right, so the height comes before the width.
    explicit Editor(AudioEffect* owner) : AEffGUIEditor(owner) { rect = ERect{0, 0, H, W}; }
    // Closing here destroys the frame while listener and popup still exist; the controls were
    // given pointers to both.
    ~Editor() override { close(); }

    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, W, H), parent, this);
        // A failed open leaves the control pointers null; the frame itself is still deleted by
        // close.
        if (!frame->isOpen()) {
            return false;
        }
        CBitmap* panel = makePanel();
        frame->setBackground(panel);
        popup.background = panel;
        popup.editor = this;
        CBitmap* strip = makeKnobStrip(40, 21);
        knob = new ValueKnob(CRect(40, 40, 80, 80), &listener, 5, 21, 40, strip, CPoint(), &popup,
                             getEffect());
        knob->popupEnabled = 1;
        // The default differs from both ends of the range, so a reset after a full drag cannot be
        // mistaken for the dragged value.
        knob->setDefaultValue(0.5f);
        frame->addView(knob);
        strip->forget();
        CBitmap* button = makeTwoFrames(60, 30, 0x404060u, 0xF08020u);
        kick = new CKickButton(CRect(40, 120, 100, 150), &listener, 440, 30, button);
        frame->addView(kick);
        button->forget();
        CBitmap* zones = makeZoneStrip();
        output = new ZoneSelector(CRect(200, 40, 308, 53), &listener, 0, 5, 13, zones);
        frame->addView(output);
        zones->forget();
        name = new TextDisplay(CRect(200, 80, 259, 94));
        name->setFont(kNormalFontVerySmall);
        name->setFontColor(kRedCColor);
        name->setText("Kick 01");
        frame->addView(name);
        // Drops the creating reference only after the panel has been handed to the frame, as done
        // for the other bitmaps once their control has them.
        panel->forget();
        return true;
    }
    void close() override {
        // The control pointers are not cleared, so they must not be used after this. Nulling the
        // frame makes a second close, such as the destructor's, harmless.
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
    }
    // Only notes the tag instead of redrawing, so the test can count how often the popup asked.
    void redrawPopupNeighbours(int knobTag, CDrawContext*) override {
        erasedFor.push_back(knobTag);
    }

    Listener listener;
    ValuePopup popup;
    ValueKnob* knob = nullptr;
    CKickButton* kick = nullptr;
    ZoneSelector* output = nullptr;
    TextDisplay* name = nullptr;
    std::vector<int> erasedFor;
};

struct X11Editor : ::testing::Test {
    Display* display = nullptr;
    Window host = 0;
    Effect effect;
    Editor* editor = nullptr;
    int originX = 0, originY = 0;

    void SetUp() override {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display";
        int ev, er, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &ev, &er, &major, &minor));
        // Away from the screen edge, so a drag can leave the window upwards.
        host = XCreateSimpleWindow(display, DefaultRootWindow(display), 100, 150, W, H, 0, 0, 0);
        XMapWindow(display, host);
        XSync(display, False);
        editor = new Editor(&effect);
        ASSERT_TRUE(editor->open(reinterpret_cast<void*>(static_cast<std::uintptr_t>(host))));
        Window child = 0;
        // XTest moves the pointer in root coordinates, and a window manager may have placed the
        // window elsewhere than requested, so the real origin is asked for.
        XTranslateCoordinates(display, host, DefaultRootWindow(display), 0, 0, &originX, &originY,
                              &child);
        settle();
    }
    void TearDown() override {
        // The editor goes first, while its parent window still exists. TearDown also runs after a
        // failed SetUp, hence the display check.
        delete editor;
        if (display != nullptr) {
            XDestroyWindow(display, host);
            XCloseDisplay(display);
        }
    }
    // Lets the server deliver what the test sent, then lets the editor idle as a host would.
    void settle(int rounds = 5) {
        XSync(display, False);
        for (int i = 0; i < rounds; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            editor->idle();
        }
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
    }
    void button(bool down) { XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime); }
    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, sym), down ? True : False,
                          CurrentTime);
    }
    // What the server shows in the host window, as 0x00RRGGBB.
    std::uint32_t screenPixel(int x, int y) {
        // The image of a window includes its visible children, so drawing in a child of the host
        // is seen too. The mask drops the unused top byte, which has no defined content.
        XImage* image = XGetImage(display, host, x, y, 1, 1, AllPlanes, ZPixmap);
        const std::uint32_t p = static_cast<std::uint32_t>(XGetPixel(image, 0, 0)) & 0xFFFFFFu;
        XDestroyImage(image);
        return p;
    }
    void screenshot(const std::string& file) {
        const char* dir = std::getenv("ORVIK_ARTIFACTS");
        const std::string path = std::string(dir != nullptr ? dir : ".") + "/" + file;
        XWindowAttributes info;
        XGetWindowAttributes(display, host, &info);
        cairo_surface_t* screen = cairo_xlib_surface_create(display, host, info.visual, W, H);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_surface(cr, screen, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // EXPECT rather than ASSERT, so a failed write still reaches the surface cleanup below.
        EXPECT_EQ(cairo_surface_write_to_png(image, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
        cairo_surface_destroy(image);
        cairo_surface_destroy(screen);
        std::printf("screenshot: %s\n", path.c_str());
    }
};

} // namespace

TEST_F(X11Editor, DrawsClicksAndDragsOnARealServer) {
    // The panel and the controls are on the screen.
    EXPECT_EQ(screenPixel(10, 10), panelColour(10, 10));
    EXPECT_EQ(screenPixel(390, 190), panelColour(390, 190));
    EXPECT_EQ(screenPixel(45, 125), 0x404060u); // kick button up
    EXPECT_EQ(screenPixel(205, 45), 0x30D030u); // output zone 0 lit

    // A 100-pixel drag upwards from 0.0 reaches 1.0, in steps the loop follows.
    moveTo(60, 60);
    button(true);
    // The pointer ends at y = -40, above the window, so the knob has to keep following outside it.
    // With the host at 150 that is still 110 on the screen.
    for (int dy = 10; dy <= 100; dy += 10) {
        moveTo(60, 60 - dy);
    }
    button(false);
    settle();
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 1.0f);
    // Exactly one erase for the knob's tag 5: the drag must not ask for a neighbour redraw at
    // every step.
    EXPECT_EQ(editor->erasedFor, std::vector<int>{5});
    const CRect p = editor->knob->popupRect;
    // The panel colour just inside the popup's corner shows that the popup was erased after the
    // release.
    EXPECT_EQ(screenPixel(p.left + 1, p.top + 1), panelColour(p.left + 1, p.top + 1));

    // Ctrl+click: the default, at once.
    key(XK_Control_L, true);
    moveTo(60, 60);
    button(true);
    button(false);
    // Control is released only after the click, so it is held for both the press and the release.
    key(XK_Control_L, false);
    settle();
    EXPECT_FLOAT_EQ(editor->knob->getValue(), 0.5f);

    // A click on the kick button: pressed, then released.
    editor->listener.heard.clear();
    moveTo(70, 135);
    button(true);
    button(false);
    settle();
    EXPECT_EQ(editor->listener.heard,
              (std::vector<std::pair<int, float>>{{440, 1.0f}, {440, 0.0f}}));

    // The output row at its shared border x = 21 selects zone 1.
    moveTo(221, 46);
    button(true);
    button(false);
    settle();
    // Zone k of five maps to k / 4, so zone 1 is exactly 0.25.
    EXPECT_EQ(editor->output->getValue(), 0.25f);
    EXPECT_EQ(screenPixel(225, 45), 0x30D030u);

    screenshot("editor_x11.png");
}
