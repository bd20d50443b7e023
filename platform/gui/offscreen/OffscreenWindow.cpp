// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/offscreen/OffscreenWindow.h"

#include "platform/gui/GuiConstants.h"
#include "platform/gui/PlatformWindowListener.h"
#include "platform/gui/x11/CairoDrawer.h"

#include <cairo.h>

namespace orvik {

// Keeps a window as a cairo image in memory, so that drawing can be examined and mouse drags
// replayed without a display. The drawer paints straight into the image, and pixel and savePng
// read it back. The scripted mouse is shared state: press loads the script, and processEvents
// steps through it while the listener is still inside onMouseDown. The destructor drops the drawer
// before the image because the drawer was made on that surface.
struct OffscreenWindow::Surface {
    cairo_surface_t* image = nullptr;
    std::unique_ptr<CairoDrawer> drawer;

    ~Surface() {
        drawer.reset();
        if (image != nullptr) {
            cairo_surface_destroy(image);
        }
    }
};

OffscreenWindow::OffscreenWindow(PlatformWindowListener& owner) : listener(owner) {}

OffscreenWindow::~OffscreenWindow() {
    close();
}

// Reopening discards the old image first. A failed open therefore leaves the window closed, and
// the unfinished Surface releases its own image.
bool OffscreenWindow::open(void*, int width, int height) {
    close();
    if (width <= 0 || height <= 0) {
        return false;
    }
    auto s = std::make_unique<Surface>();
    s->image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s->image) != CAIRO_STATUS_SUCCESS) {
        return false;
    }
    s->drawer = std::make_unique<CairoDrawer>(s->image);
    surface = std::move(s);
    return true;
}

void OffscreenWindow::close() {
    surface.reset();
}

bool OffscreenWindow::isOpen() const {
    return surface != nullptr;
}

void* OffscreenWindow::nativeHandle() const {
    return surface ? surface->image : nullptr;
}

PlatformDrawer* OffscreenWindow::drawer() {
    return surface ? surface->drawer.get() : nullptr;
}

void OffscreenWindow::flush(const CRect& area) {
    if (surface) {
        cairo_surface_flush(surface->image);
    }
    // Counted and remembered even while closed, so the two getters report calls rather than
    // copies.
    ++flushes;
    lastFlush = area;
}

// Inside a press, each pass takes the next scripted state. Once the script has run out the buttons
// are held at zero, so a loop waiting for the release ends. Without a script, the state from
// setMouse stays as it is.
void OffscreenWindow::processEvents() {
    ++passes;
    if (scriptPos < script.size()) {
        current = script[scriptPos++];
    } else if (!script.empty()) {
        current.buttons = 0;
    }
}

// Returns at once: scripted states advance by passes, not by time.
void OffscreenWindow::waitForEvents(int) {}

int OffscreenWindow::mouseButtons() {
    return current.buttons;
}

CPoint OffscreenWindow::mouseLocation() {
    return current.where;
}

// Blocks until onMouseDown returns. A press at (10, 10) with one following state at (10, 5) makes
// a script of two entries: the first pass moves to (10, 5), the second releases there.
void OffscreenWindow::press(const CPoint& where, int buttons, const std::vector<MouseState>& then) {
    current = MouseState{buttons, where};
    script = then;
    // The release ends every scripted press, where the pointer last was.
    script.push_back(MouseState{0, then.empty() ? where : then.back().where});
    scriptPos = 0;
    listener.onMouseDown(where);
    // Clearing the script also lets a later setMouse hold its buttons across passes.
    script.clear();
    scriptPos = 0;
    current.buttons = 0;
}

void OffscreenWindow::setMouse(int buttons, const CPoint& where) {
    current = MouseState{buttons, where};
}

void OffscreenWindow::drop(const CPoint& where) {
    listener.onDrop(where);
}

std::uint32_t OffscreenWindow::pixel(int x, int y) const {
    if (!surface || x < 0 || y < 0 || x >= width() || y >= height()) {
        return 0;
    }
    cairo_surface_flush(surface->image);
    const unsigned char* data = cairo_image_surface_get_data(surface->image);
    const int stride = cairo_image_surface_get_stride(surface->image);
    // Rows are found by the stride in bytes, which cairo may make larger than width * 4.
    const auto* row =
        reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
    // The top byte of an RGB24 word is unused, so it is masked off.
    return row[x] & 0x00FFFFFFu;
}

bool OffscreenWindow::savePng(const char* path) const {
    if (!surface || path == nullptr) {
        return false;
    }
    return cairo_surface_write_to_png(surface->image, path) == CAIRO_STATUS_SUCCESS;
}

int OffscreenWindow::width() const {
    return surface ? cairo_image_surface_get_width(surface->image) : 0;
}

int OffscreenWindow::height() const {
    return surface ? cairo_image_surface_get_height(surface->image) : 0;
}

std::unique_ptr<PlatformWindow> createPlatformWindow(PlatformWindowListener& listener) {
    return std::make_unique<OffscreenWindow>(listener);
}

} // namespace orvik
