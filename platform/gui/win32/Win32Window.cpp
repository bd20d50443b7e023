// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/win32/Win32Window.h"

#include "platform/gui/GuiConstants.h"
#include "platform/gui/PlatformWindowListener.h"
#include "platform/gui/win32/Win32Bitmap.h"
#include "platform/gui/win32/Win32Drawer.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstdio>

namespace orvik {

// Runs an editor window whose picture lives in a memory bitmap: the drawer paints there, and flush
// or WM_PAINT copies pixels to the screen. open stores a pointer to this State in the window's
// user data, through which the static window procedure finds the object and passes presses, drops
// and paints to the listener. close clears that pointer before destroying the window, so messages
// sent during destruction get default handling. The handles here are not released by a destructor;
// open and close do it by hand.
struct Win32Window::State {
    Win32Window* owner = nullptr;
    HWND window = nullptr;
    HDC memoryDc = nullptr;
    HBITMAP backBuffer = nullptr;
    HGDIOBJ originalBitmap = nullptr;
    std::unique_ptr<Win32Drawer> drawer;
    int width = 0;
    int height = 0;
};

namespace {

// One class name per module, so two plug-in DLLs built from this code never share a window
// procedure.
void className(char* out, std::size_t size) {
    std::snprintf(out, size, "OrvikFrame%p", static_cast<void*>(Win32Bitmap::ownModule()));
}

bool keyDown(int key) {
    // The top bit means the key is down now; the other bits are ignored.
    return (GetAsyncKeyState(key) & 0x8000) != 0;
}

} // namespace

class Win32WindowProc {
public:
    static LRESULT CALLBACK handle(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* state = reinterpret_cast<Win32Window::State*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        // Messages sent while CreateWindowExA runs arrive before the pointer is set, so they end
        // here too.
        if (state == nullptr || state->owner == nullptr) {
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
        Win32Window& window = *state->owner;
        switch (message) {
        case WM_PAINT: {
            // Pending drawing must reach the back buffer before the copy below, or the screen
            // would show old pixels.
            window.listener.onPaint();
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(hwnd, &paint);
            const RECT& r = paint.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, state->memoryDc, r.left,
                   r.top, SRCCOPY);
            EndPaint(hwnd, &paint);
            return 0;
        }
        case WM_ERASEBKGND:
            // Claims the background is erased: the back buffer covers the whole area, and a
            // separate erase would flicker.
            return 1;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // The casts to short keep the sign, so a low word of 0xFFFB becomes -5 instead of
            // 65531.
            const CPoint where(short(LOWORD(lParam)), short(HIWORD(lParam)));
            window.listener.onMouseDown(where);
            return 0;
        }
        case WM_DROPFILES: {
            auto drop = reinterpret_cast<HDROP>(wParam);
            POINT p{};
            DragQueryPoint(drop, &p);
            window.listener.onDrop(CPoint(p.x, p.y));
            // Frees the drop's memory, so the handle must not be used after this.
            DragFinish(drop);
            return 0;
        }
        default:
            return DefWindowProcA(hwnd, message, wParam, lParam);
        }
    }
};

Win32Window::Win32Window(PlatformWindowListener& owner) : listener(owner) {}

Win32Window::~Win32Window() {
    close();
}

bool Win32Window::open(void* parent, int width, int height) {
    close();
    if (width <= 0 || height <= 0) {
        return false;
    }
    HINSTANCE module = Win32Bitmap::ownModule();
    char name[64];
    className(name, sizeof name);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // A second window from the same module finds the class already registered and skips this
    // block.
    if (!GetClassInfoExA(module, name, &windowClass)) {
        windowClass = WNDCLASSEXA{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = &Win32WindowProc::handle;
        windowClass.hInstance = module;
        windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.lpszClassName = name;
        if (!RegisterClassExA(&windowClass)) {
            return false;
        }
    }

    auto s = std::make_unique<State>();
    s->owner = this;
    s->width = width;
    s->height = height;
    HWND parentWindow = static_cast<HWND>(parent);
    // Without a parent the window becomes a borderless popup, as a child style needs a parent.
    const DWORD style = parentWindow != nullptr ? (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS)
                                                : (WS_POPUP | WS_VISIBLE);
    s->window = CreateWindowExA(0, name, "ORVIK", style, 0, 0, width, height, parentWindow, nullptr,
                                module, nullptr);
    if (s->window == nullptr) {
        return false;
    }

    HDC screen = GetDC(s->window);
    s->memoryDc = CreateCompatibleDC(screen);
    // Made compatible with the window's context, not the memory one: a fresh memory context holds
    // a monochrome bitmap and would yield a monochrome buffer.
    s->backBuffer = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(s->window, screen);
    // state is not set yet, so close could not clean up; whatever was created is released here.
    if (s->memoryDc == nullptr || s->backBuffer == nullptr) {
        if (s->backBuffer != nullptr) {
            DeleteObject(s->backBuffer);
        }
        if (s->memoryDc != nullptr) {
            DeleteDC(s->memoryDc);
        }
        DestroyWindow(s->window);
        return false;
    }
    s->originalBitmap = SelectObject(s->memoryDc, s->backBuffer);
    s->drawer = std::make_unique<Win32Drawer>(s->memoryDc);
    // The stored address stays valid after the move below, which transfers ownership but leaves
    // the State where it is.
    SetWindowLongPtrA(s->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s.get()));
    DragAcceptFiles(s->window, TRUE);
    state = std::move(s);
    return true;
}

void Win32Window::close() {
    if (!state) {
        return;
    }
    SetWindowLongPtrA(state->window, GWLP_USERDATA, 0);
    DragAcceptFiles(state->window, FALSE);
    DestroyWindow(state->window);
    // The drawer restores the context's font, and the original bitmap replaces the back buffer,
    // while the context still exists. Only then can the buffer be deleted, as GDI refuses to
    // delete a selected bitmap.
    state->drawer.reset();
    SelectObject(state->memoryDc, state->originalBitmap);
    DeleteObject(state->backBuffer);
    DeleteDC(state->memoryDc);
    state.reset();
}

bool Win32Window::isOpen() const {
    return state != nullptr;
}

void* Win32Window::nativeHandle() const {
    return state ? static_cast<void*>(state->window) : nullptr;
}

PlatformDrawer* Win32Window::drawer() {
    return state ? state->drawer.get() : nullptr;
}

void Win32Window::flush(const CRect& area) {
    if (!state || area.isEmpty()) {
        return;
    }
    HDC dc = GetDC(state->window);
    BitBlt(dc, area.left, area.top, area.width(), area.height(), state->memoryDc, area.left,
           area.top, SRCCOPY);
    ReleaseDC(state->window, dc);
}

void Win32Window::processEvents() {
    if (!state) {
        return;
    }
    // Only this window's messages: the host's own loop handles the rest.
    MSG message;
    // The handle is copied and state is tested on each round because a dispatched message may lead
    // the listener to call close, which empties state.
    HWND hwnd = state->window;
    while (state && PeekMessageA(&message, hwnd, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

void Win32Window::waitForEvents(int ms) {
    // With no handles given, new input for the thread or the timeout ends the wait. Nothing is
    // taken from the queue; processEvents does that.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, DWORD(ms), QS_ALLINPUT);
}

int Win32Window::mouseButtons() {
    int bits = 0;
    int left = VK_LBUTTON, right = VK_RBUTTON;
    // GetAsyncKeyState reports physical buttons, so a swapped mouse needs the two codes exchanged.
    // A main-button press with Shift then gives 1 + 8 = 9 either way.
    if (GetSystemMetrics(SM_SWAPBUTTON)) {
        left = VK_RBUTTON;
        right = VK_LBUTTON;
    }
    if (keyDown(left)) {
        bits |= kLButton;
    }
    if (keyDown(VK_MBUTTON)) {
        bits |= kMButton;
    }
    if (keyDown(right)) {
        bits |= kRButton;
    }
    if (keyDown(VK_SHIFT)) {
        bits |= kShift;
    }
    if (keyDown(VK_CONTROL)) {
        bits |= kControl;
    }
    if (keyDown(VK_MENU)) {
        bits |= kAlt;
    }
    return bits;
}

CPoint Win32Window::mouseLocation() {
    POINT p{};
    GetCursorPos(&p);
    // While closed there is no window to convert for, and the point stays in screen coordinates.
    if (state) {
        ScreenToClient(state->window, &p);
    }
    return CPoint(p.x, p.y);
}

std::unique_ptr<PlatformWindow> createPlatformWindow(PlatformWindowListener& listener) {
    return std::make_unique<Win32Window>(listener);
}

} // namespace orvik
