// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Opens a frame with the Win32 backend inside a test window, draws it,
// presses a button through the window's own messages and closes it again.
// Prints one PASS or FAIL line per check and "N passed, N failed" last.
#include "platform/gui/AEffGUIEditor.h"
#include "platform/gui/CBitmap.h"
#include "platform/gui/CControlListener.h"
#include "platform/gui/CFrame.h"
#include "platform/gui/CKickButton.h"
#include "platform/gui/CMovieBitmap.h"
#include "platform/gui/PlatformWindow.h"
#include "platform/vst/AudioEffect.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <vector>

using namespace orvik;

namespace {

// Walks one editor through its life inside a real window: rectangle, open, idle, pixel reads, a
// press, close and reopen. main creates the host window, Editor builds a frame with two controls
// as a child of it, and the results pass through check into the two counters that decide the exit
// code. The order carries meaning: colours are read after idle has drawn, and the child handle is
// fetched after open and tested again after close.
constexpr int W = 300, H = 200;
int passed = 0, failed = 0;

void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", what);
    (ok ? passed : failed)++;
}

struct Effect : AudioEffect {
    // The test owns its editor; the effect base would delete it otherwise.
    ~Effect() override { editor = nullptr; }
    void setParameter(int, float) override {}
    float getParameter(int) override { return 0.0f; }
    void getParameterLabel(int, char* t) override { t[0] = '\0'; }
    void getParameterDisplay(int, char* t) override { t[0] = '\0'; }
    void getParameterName(int, char* t) override { t[0] = '\0'; }
};

// Both controls report here; main reads the count to prove that the press changed nothing.
struct Counter : CControlListener {
    int reports = 0;
    void valueChanged(CDrawContext* context, CControl* control) override {
        ++reports;
        control->update(context);
    }
};

// Colours are 0xRRGGBB: main reads the 0x336699 panel back as RGB(0x33, 0x66, 0x99). The caller
// lets go of the bitmap with forget() once a view has it.
CBitmap* flat(int w, int h, std::uint32_t colour) {
    std::vector<std::uint32_t> px(std::size_t(w * h), colour);
    return new CBitmap(w, h, px.data());
}

class Editor : public AEffGUIEditor {
public:
    // ERect runs top, left, bottom, right, so the height comes before the width.
    explicit Editor(AudioEffect* owner) : AEffGUIEditor(owner) { rect = ERect{0, 0, H, W}; }
    // Closing here removes the frame while counter, which the controls point to, is still alive.
    // It also covers the early return in main.
    ~Editor() override { close(); }
    bool open(void* parent) override {
        AEffGUIEditor::open(parent);
        frame = new CFrame(CRect(0, 0, W, H), parent, this);
        CBitmap* panel = flat(W, H, 0x336699);
        frame->setBackground(panel);
        panel->forget();
        // Two frames of 40 x 20: pixels 0 to 799 fill rows 0 to 19 with the dark colour, 800
        // onwards rows 20 to 39 with the light one.
        std::vector<std::uint32_t> strip(40 * 40);
        for (std::size_t i = 0; i < strip.size(); ++i) {
            strip[i] = i < strip.size() / 2 ? 0x102030u : 0xF0E0D0u;
        }
        CBitmap* lights = new CBitmap(40, 40, strip.data());
        light = new CMovieBitmap(CRect(10, 10, 50, 30), &counter, 1, 2, 20, lights);
        frame->addView(light);
        lights->forget();
        CBitmap* button = flat(40, 40, 0x00FF00);
        kick = new CKickButton(CRect(100, 100, 140, 120), &counter, 2, 20, button);
        frame->addView(kick);
        button->forget();
        return frame->isOpen();
    }
    // Clearing frame makes a second close harmless. light and kick are not cleared, so use them
    // only between open and the next close.
    void close() override {
        delete frame;
        frame = nullptr;
        AEffGUIEditor::close();
    }
    Counter counter;
    CMovieBitmap* light = nullptr;
    CKickButton* kick = nullptr;
};

// Empties the thread's message queue and returns at once when nothing is waiting, so it cannot
// block the test.
void pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

int main() {
    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = DefWindowProcA;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "OrvikSmokeHost";
    RegisterClassA(&hostClass);
    HWND host = CreateWindowExA(0, "OrvikSmokeHost", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                W + 50, H + 80, nullptr, nullptr, hostClass.hInstance, nullptr);
    check(host != nullptr, "test window created");

    // Declared outside the inner scope so that it outlives the editor holding a pointer to it.
    Effect effect;
    {
        Editor editor(&effect);
        ERect* r = nullptr;
        check(editor.getRect(&r) && r->right == W && r->bottom == H, "editor rectangle");
        check(effect.getEditor() == &editor, "editor registers with its effect");
        if (!editor.open(host)) {
            check(false, "frame opens");
            std::printf("%d passed, %d failed\n", passed, failed);
            return 1;
        }
        check(true, "frame opens");
        auto child = static_cast<HWND>(editor.getFrame()->getPlatformWindow()->nativeHandle());
        check(child != nullptr && IsWindow(child) && GetParent(child) == host,
              "frame is a child of the host window");

        editor.idle();
        pump();
        check(!editor.light->isDirty() && !editor.kick->isDirty(), "idle draws every view");
        editor.light->setValue(1.0f);
        check(editor.light->isDirty(), "a new value marks the view dirty");
        editor.idle();
        check(!editor.light->isDirty(), "the next idle draws it");
        HDC dc = GetDC(child);
        // (200, 150) lies outside both controls and shows the panel; (20, 15) below lies inside
        // the light.
        check(GetPixel(dc, 200, 150) == RGB(0x33, 0x66, 0x99),
              "the background shows on the window");
        check(GetPixel(dc, 20, 15) == RGB(0xF0, 0xE0, 0xD0), "the light shows its second frame");
        ReleaseDC(child, dc);

        // No button is held: a press message reaches the button, which then does nothing.
        SendMessageA(child, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 110));
        // (110, 110) is inside the kick button, and SendMessageA returns after the window has
        // handled the press, so no pump is needed first.
        check(editor.counter.reports == 0 && editor.kick->getValue() == 0.0f,
              "a press without a held button changes nothing");
        check(editor.getFrame()->getPlatformWindow()->mouseButtons() == 0, "no buttons held");

        auto* missing = new CBitmap(117);
        check(!missing->isLoaded(), "a bitmap id the program lacks loads nothing");
        missing->forget();

        editor.close();
        check(editor.getFrame() == nullptr && !IsWindow(child), "close destroys the child window");
        check(editor.open(host), "the frame opens again");
        editor.idle();
        editor.close();
    }
    DestroyWindow(host);
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
