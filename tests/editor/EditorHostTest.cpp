// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Loads ORVIK.so as a sequencer does, opens its editor inside an X11 window
// on a real server (Xvfb) and uses it with XTest: selects a pad, loads a
// sample with L through a stand-in dialog program, turns FILTER CUT, mutes
// and solos, each checked through the parameters and the audio; checks which
// edit gestures the host hears, and that the host's window thread keeps
// running while a dialog is open. Saves a screenshot of the open editor.

#include "host/PluginHost.h"

// Before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <cairo-xlib.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace orvik;

namespace {

constexpr int W = 750, H = 550;
constexpr int PAD = 5; // row 0, column 5
constexpr int PAD_NOTE = 36 + PAD;
constexpr int CUT = 26 * PAD + 12;
constexpr int MUTE = 26 * PAD + 24;
constexpr int SOLO = 26 * PAD + 25;

// Centres of pad 5's controls on the panel.
constexpr int PAD_BUTTON_X = 456 + 34, PAD_BUTTON_Y = 338 + 16;
constexpr int LOAD_X = 457 + 8, LOAD_Y = 371 + 11;
constexpr int MUTE_X = 491 + 8, MUTE_Y = 371 + 11;
constexpr int SOLO_X = 508 + 8, SOLO_Y = 371 + 11;
constexpr int CUT_X = 434 + 20, CUT_Y = 141 + 20;

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

struct EditorInHost : ::testing::Test {
    Display* display = nullptr;
    Window window = 0;
    PluginHost host;
    int originX = 0, originY = 0;
    std::filesystem::path work;

    void SetUp() override {
        const std::string plugin = env("ORVIK_PLUGIN");
        ASSERT_FALSE(plugin.empty()) << "ORVIK_PLUGIN names the plug-in binary";
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no X display";
        int ev, er, major, minor;
        ASSERT_TRUE(XTestQueryExtension(display, &ev, &er, &major, &minor));

        work =
            std::filesystem::path(env("ORVIK_ARTIFACTS").empty() ? "." : env("ORVIK_ARTIFACTS")) /
            "editor-host";
        std::filesystem::create_directories(work);

        ASSERT_TRUE(host.open(plugin)) << host.error();
        host.openEffect();
        host.setSampleRate(44100.0f);
        host.setBlockSize(512);
        host.resume();

        ERect rect{};
        ASSERT_TRUE(host.editGetRect(&rect));
        ASSERT_EQ(rect.right - rect.left, W);
        ASSERT_EQ(rect.bottom - rect.top, H);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 50, 50, W, H, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
        ASSERT_EQ(host.editOpen(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))), 1);
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &originX, &originY,
                              &child);
        settle();
    }
    void TearDown() override {
        if (host.effect() != nullptr) {
            host.editClose();
            host.closeEffect();
        }
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }

    // Lets the server deliver what the test sent, idling the editor as a host does.
    void settle(int rounds = 8) {
        XSync(display, False);
        for (int i = 0; i < rounds; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            host.editIdle();
        }
    }
    void moveTo(int x, int y) {
        XTestFakeMotionEvent(display, -1, originX + x, originY + y, CurrentTime);
    }
    void button(bool down) { XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime); }
    void click(int x, int y) {
        moveTo(x, y);
        button(true);
        button(false);
        settle();
    }
    // Press, travel vertically by dy (up is negative), release.
    void drag(int x, int y, int dy) {
        moveTo(x, y);
        button(true);
        for (int step = 1; step <= 4; ++step) {
            moveTo(x, y + dy * step / 4);
        }
        button(false);
        settle();
    }

    // Idles the editor as a host does until the condition holds (at most ten seconds).
    template <typename Condition> bool idleUntil(Condition condition) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            host.editIdle();
        }
        return condition();
    }

    // Energy of the stereo mix over the first 4096 frames after a note-on for the pad.
    double playPad() {
        host.processEvents({{0x90, PAD_NOTE, 127, 0}});
        double sum = 0.0;
        for (int b = 0; b < 8; ++b) {
            host.prepareBuffers(512);
            host.processReplacing(512);
            for (int c = 0; c < 2; ++c) {
                for (float v : host.output(c)) {
                    sum += double(v) * double(v);
                }
            }
        }
        host.processEvents({{0x80, PAD_NOTE, 0, 0}});
        for (int b = 0; b < 40; ++b) {
            host.processReplacing(512); // the half-second sample ends before the next note
        }
        return sum;
    }

    void screenshot(const std::string& file) {
        const std::string path = (work.parent_path() / file).string();
        XWindowAttributes info;
        XGetWindowAttributes(display, window, &info);
        cairo_surface_t* screen = cairo_xlib_surface_create(display, window, info.visual, W, H);
        cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
        cairo_t* cr = cairo_create(image);
        cairo_set_source_surface(cr, screen, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        EXPECT_EQ(cairo_surface_write_to_png(image, path.c_str()), CAIRO_STATUS_SUCCESS) << path;
        cairo_surface_destroy(image);
        cairo_surface_destroy(screen);
        std::printf("screenshot: %s\n", path.c_str());
    }

    // A noise sample written by sox, and a stand-in dialog program on PATH that answers it.
    std::string prepareSampleAndDialog() {
        const std::filesystem::path wav = work / "noise.wav";
        const std::string sox =
            "sox -R -n -r 44100 -b 16 -c 1 '" + wav.string() + "' synth 0.5 whitenoise vol 0.5";
        EXPECT_EQ(std::system(sox.c_str()), 0) << sox;
        const std::filesystem::path bin = work / "bin";
        std::filesystem::create_directories(bin);
        const std::filesystem::path zenity = bin / "zenity";
        {
            std::ofstream script(zenity);
            script << "#!/bin/sh\n# Stands in for the desktop's file dialog.\n"
                   << "echo \"$@\" >> '" << (work / "dialog-calls").string() << "'\n"
                   << "echo '" << wav.string() << "'\n";
        }
        std::filesystem::permissions(zenity, std::filesystem::perms::owner_all);
        std::filesystem::remove(work / "dialog-calls");
        setenv("PATH", (bin.string() + ":" + env("PATH")).c_str(), 1);
        unsetenv("ORVIK_NO_DIALOGS");
        return wav.stem().string();
    }
};

} // namespace

TEST_F(EditorInHost, PadsFilterMuteSoloAndLoadingWithTheMouse) {
    prepareSampleAndDialog();

    // The pad button selects its pad; the pad is empty, so it plays nothing.
    click(PAD_BUTTON_X, PAD_BUTTON_Y);
    EXPECT_FLOAT_EQ(host.getParameter(417), PAD * (1.0f / 15));
    EXPECT_EQ(playPad(), 0.0);

    // L asks the dialog program for a file and loads it into the pad.
    click(LOAD_X, LOAD_Y);
    idleUntil([&] { return std::filesystem::exists(work / "dialog-calls"); });
    settle();
    const double open = playPad();
    EXPECT_GT(open, 1.0);

    // FILTER CUT edits the selected pad: 60 pixels down from 1.0 reach 0.4 and darken the noise.
    drag(CUT_X, CUT_Y, 60);
    EXPECT_NEAR(host.getParameter(CUT), 0.4f, 1e-5f);
    EXPECT_EQ(host.getParameter(12), 1.0f); // pad 0 untouched
    const double filtered = playPad();
    EXPECT_LT(filtered, open * 0.8);
    EXPECT_GT(filtered, 0.0);

    // M mutes the pad.
    click(MUTE_X, MUTE_Y);
    EXPECT_EQ(host.getParameter(MUTE), 1.0f);
    EXPECT_EQ(playPad(), 0.0);

    // S solos it: it plays again, every other pad is muted.
    click(SOLO_X, SOLO_Y);
    EXPECT_EQ(host.getParameter(SOLO), 1.0f);
    EXPECT_EQ(host.getParameter(MUTE), 0.0f);
    for (int p = 0; p < 16; ++p) {
        if (p != PAD) {
            EXPECT_EQ(host.getParameter(26 * p + 24), 1.0f) << p;
        }
    }
    EXPECT_GT(playPad(), 0.0);

    screenshot("editor_host.png");

    // Closed and opened again, the window is rebuilt and still works.
    host.editClose();
    ASSERT_EQ(host.editOpen(reinterpret_cast<void*>(static_cast<std::uintptr_t>(window))), 1);
    settle();
    click(378 + 34, PAD_BUTTON_Y); // pad 4's button
    EXPECT_FLOAT_EQ(host.getParameter(417), 4 * (1.0f / 15));
}

// A kit the host hands over (the demo kit) shows in the open editor and plays;
// its screenshot, pad 1 selected, is the README's picture of the editor.
TEST_F(EditorInHost, AKitFromTheHostShowsAndPlays) {
    std::ifstream in(std::string(ORVIK_EXAMPLES_DIR) + "/demo-kit.ovk", std::ios::binary);
    const std::vector<char> image((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(host.setChunk(image.data(), static_cast<VstIntPtr>(image.size())), 0);
    host.setParameter(417, 0.0f); // pad 1 selected
    settle();
    EXPECT_EQ(host.paramDisplay(417), "0");
    EXPECT_EQ(host.paramDisplay(418), "48.0"); // the demo kit's master volume
    EXPECT_GT(playPad(), 0.0);                 // pad 6, the low tom
    screenshot("editor_demo.png");
}

TEST_F(EditorInHost, EditGesturesNameTheParameterTheControlWrites) {
    setenv("ORVIK_NO_DIALOGS", "1", 1);
    click(PAD_BUTTON_X, PAD_BUTTON_Y); // selects pad 5
    ASSERT_FLOAT_EQ(host.getParameter(417), PAD * (1.0f / 15));

    struct Case {
        const char* what;
        int x, y;
        int parameter; // -1: the host hears no gesture
    };
    const Case cases[] = {
        {"POLY switch of the top section", 86 + 8, 128 + 8, 26 * PAD + 3},
        {"pad 5's M button", MUTE_X, MUTE_Y, MUTE},
        {"pad 6's L button", 535 + 8, 371 + 11, -1},
        {"pad 6's C button", 552 + 8, 371 + 11, -1},
        {"pad 5's pad button", PAD_BUTTON_X, PAD_BUTTON_Y, -1},
        {"KIT L", 531 + 11, 56 + 7, -1},
        {"GLOBAL switch", 498 + 8, 77 + 9, 419},
    };
    for (const Case& c : cases) {
        host.clearCalls();
        click(c.x, c.y);
        std::vector<int> gestures;
        for (const HostCall& call : host.calls()) {
            if (call.opcode == audioMasterBeginEdit) {
                gestures.push_back(call.index);
            }
            if (call.opcode == audioMasterEndEdit) {
                gestures.push_back(-1000 - call.index);
            }
        }
        const std::vector<int> expected = c.parameter < 0
                                              ? std::vector<int>{}
                                              : std::vector<int>{c.parameter, -1000 - c.parameter};
        EXPECT_EQ(gestures, expected) << c.what;
    }
    unsetenv("ORVIK_NO_DIALOGS");
}

TEST_F(EditorInHost, TheHostKeepsIdlingWhileADialogIsOpen) {
    const std::string stem = prepareSampleAndDialog();
    // The stand-in answers only once the test has seen idles return with the dialog open; a
    // dialog that held the host's thread would time it out (ten seconds) into a cancel.
    const std::filesystem::path go = work / "go";
    std::filesystem::remove(go);
    const std::filesystem::path wav = work / (stem + ".wav");
    {
        std::ofstream script(work / "bin" / "zenity");
        script << "#!/bin/sh\n"
               << "echo \"$@\" >> '" << (work / "dialog-calls").string() << "'\n"
               << "n=0\n"
               << "while [ ! -e '" << go.string() << "' ]; do\n"
               << "  n=$((n + 1)); [ $n -gt 500 ] && exit 1; sleep 0.02\n"
               << "done\n"
               << "echo '" << wav.string() << "'\n";
    }
    click(PAD_BUTTON_X, PAD_BUTTON_Y);
    click(LOAD_X, LOAD_Y);
    ASSERT_TRUE(idleUntil([&] { return std::filesystem::exists(work / "dialog-calls"); }));
    int idlesWhileOpen = 0;
    for (; idlesWhileOpen < 5; ++idlesWhileOpen) {
        host.editIdle();
    }
    std::ofstream(go) << "go\n";
    settle();
    EXPECT_EQ(idlesWhileOpen, 5);
    EXPECT_TRUE(idleUntil([&] { return playPad() > 1.0; })) << "the sample never arrived";
}
