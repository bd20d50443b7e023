// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
// Loads ORVIK.dll as a host does, opens its editor inside a window of its own,
// clicks pad 5's button and its M button with real mouse input, checks the
// parameters, closes the editor and opens it again.
// Prints one PASS or FAIL line per check and "N passed, N failed" last.
// Usage: editor_host_smoke [path of ORVIK.dll]

#include "host/PluginHost.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>

using namespace orvik;

namespace {

int passed = 0, failed = 0;

void check(bool ok, const char* what) {
    std::printf("%s %s\n", ok ? "PASS" : "FAIL", what);
    (ok ? passed : failed)++;
}

// Handles the window messages and lets the editor idle, as a host's message loop does.
void run(PluginHost& host, int ms) {
    const DWORD end = GetTickCount() + DWORD(ms);
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        host.editIdle();
        Sleep(10);
    }
}

void mouseButton(DWORD flag) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flag;
    SendInput(1, &input, sizeof input);
}

struct ClickArgs {
    int x, y;
};

// Presses and releases the left button at a screen point from another thread, so the
// message loop (and the button's own loop while it is held) keeps running meanwhile.
DWORD WINAPI clickThread(void* arg) {
    const auto* where = static_cast<const ClickArgs*>(arg);
    SetCursorPos(where->x, where->y);
    Sleep(100);
    mouseButton(MOUSEEVENTF_LEFTDOWN);
    Sleep(300);
    mouseButton(MOUSEEVENTF_LEFTUP);
    return 0;
}

void click(PluginHost& host, HWND window, int x, int y) {
    POINT p{x, y};
    ClientToScreen(window, &p);
    ClickArgs args{int(p.x), int(p.y)};
    HANDLE thread = CreateThread(nullptr, 0, clickThread, &args, 0, nullptr);
    run(host, 600);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    run(host, 100);
}

// Whether parameter `index` reaches `value` while the message loop runs for at most
// `ms`: on a loaded machine the click's messages can come through wine's X11 driver
// well after the click itself.
bool settles(PluginHost& host, int index, float value, int ms = 5000) {
    const DWORD end = GetTickCount() + DWORD(ms);
    while (host.getParameter(index) != value && GetTickCount() < end) {
        run(host, 50);
    }
    return host.getParameter(index) == value;
}

} // namespace

int main(int argc, char** argv) {
    const char* path = argc > 1 ? argv[1] : "ORVIK.dll";
    PluginHost host;
    check(host.open(path), "the plug-in loads");
    if (host.effect() == nullptr) {
        std::printf("%s\n%d passed, %d failed\n", host.error().c_str(), passed, failed + 1);
        return 1;
    }
    host.openEffect();
    host.setSampleRate(44100.0f);
    host.setBlockSize(512);
    host.resume();
    check((host.effect()->flags & effFlagsHasEditor) != 0, "the plug-in has an editor");

    ERect rect{};
    check(host.editGetRect(&rect) && rect.right == 750 && rect.bottom == 550,
          "the editor is 750 x 550");

    WNDCLASSA hostClass{};
    hostClass.lpfnWndProc = DefWindowProcA;
    hostClass.hInstance = GetModuleHandleA(nullptr);
    hostClass.lpszClassName = "OrvikEditorHost";
    RegisterClassA(&hostClass);
    RECT outer{0, 0, 750, 550};
    AdjustWindowRect(&outer, WS_OVERLAPPEDWINDOW, FALSE);
    HWND window = CreateWindowExA(0, "OrvikEditorHost", "ORVIK", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                  0, 0, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                                  nullptr, hostClass.hInstance, nullptr);
    check(window != nullptr, "host window created");
    SetForegroundWindow(window);

    check(host.editOpen(window) == 1, "the editor opens");
    HWND child = GetWindow(window, GW_CHILD);
    check(child != nullptr && IsWindowVisible(child), "its window is a child of the host window");
    run(host, 300);

    // Pad 5 (index 4): its button selects it, its M button mutes it.
    click(host, window, 378 + 34, 338 + 16);
    check(settles(host, 417, 4 * (1.0f / 15)), "the pad button selects its pad");
    click(host, window, 413 + 8, 371 + 11);
    check(settles(host, 26 * 4 + 24, 1.0f), "M mutes the pad");

    host.editClose();
    check(GetWindow(window, GW_CHILD) == nullptr, "closing removes the editor's window");
    check(host.editOpen(window) == 1, "the editor opens again");
    run(host, 200);
    click(host, window, 413 + 8, 371 + 11);
    check(settles(host, 26 * 4 + 24, 0.0f), "after reopening M works again");
    host.editClose();

    host.closeEffect();
    DestroyWindow(window);
    std::printf("%d passed, %d failed\n", passed, failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
