// SPDX-License-Identifier: MIT
// Copyright (c) 2026 the ORVIK developers
#include "platform/gui/x11/X11Window.h"

#include "platform/gui/GuiConstants.h"
#include "platform/gui/PlatformWindowListener.h"
#include "platform/gui/x11/CairoDrawer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>

#include <cstdint>

namespace orvik {

namespace {

// Runs a window on its own X connection, drawing into an image surface and copying finished areas
// to the screen. open builds a State and publishes it only when complete; a null state means
// closed to the other methods. processEvents records each pointer event's buttons and position and
// calls the listener, which may call processEvents again from a drag loop. mouseButtons and
// mouseLocation answer from that record while events are queued, otherwise from the server. The
// listener may close the window during a press or a drop, so the State must not be touched
// afterwards without a check.
constexpr long XDND_VERSION = 5;
// Where the accepted action goes in a status and in a finished message.
constexpr int XDND_STATUS_ACTION_SLOT = 4;
constexpr int XDND_FINISHED_ACTION_SLOT = 2;

int bitsFromState(unsigned int state) {
    int bits = 0;
    if (state & Button1Mask) {
        bits |= kLButton;
    }
    if (state & Button2Mask) {
        bits |= kMButton;
    }
    if (state & Button3Mask) {
        bits |= kRButton;
    }
    if (state & ShiftMask) {
        bits |= kShift;
    }
    if (state & ControlMask) {
        bits |= kControl;
    }
    if (state & Mod1Mask) {
        bits |= kAlt;
    }
    return bits;
}

// Zero stands for a button that is not tracked; clearing it from a mask on release then changes
// nothing.
int bitForButton(unsigned int button) {
    switch (button) {
    case Button1:
        return kLButton;
    case Button2:
        return kMButton;
    case Button3:
        return kRButton;
    default:
        return 0;
    }
}

// Answers a drag source for our window: accepted (status) or done (finished),
// with the copy action in the message's action slot.
void replyToDragSource(Display* display, Window self, Window source, Atom type, int actionSlot,
                       Atom action) {
    XEvent reply{};
    reply.xclient.type = ClientMessage;
    reply.xclient.display = display;
    reply.xclient.window = source;
    reply.xclient.message_type = type;
    reply.xclient.format = 32;
    reply.xclient.data.l[0] = long(self);
    // In a status message the 1 means the drop would be accepted, in a finished message that it
    // was. The slots left at zero give a status an empty rectangle, so the source need not hold
    // back further positions.
    reply.xclient.data.l[1] = 1;
    reply.xclient.data.l[actionSlot] = long(action);
    XSendEvent(display, source, False, NoEventMask, &reply);
    XFlush(display);
}

} // namespace

// Holds everything that exists while the window is open. It has no destructor for the X and cairo
// handles: close releases them, or open itself when it fails.
struct X11Window::State {
    Display* display = nullptr;
    Window window = 0;
    int width = 0;
    int height = 0;
    cairo_surface_t* back = nullptr;
    cairo_surface_t* onScreen = nullptr;
    std::unique_ptr<CairoDrawer> drawer;
    // Pointer state as of the last event handled.
    int eventButtons = 0;
    CPoint eventWhere;
    // True while a press is being delivered (a drag loop may be running).
    bool delivering = false;
    Atom xdndAware = 0, xdndEnter = 0, xdndPosition = 0, xdndStatus = 0, xdndDrop = 0,
         xdndFinished = 0, xdndActionCopy = 0;
    // Kept from the last position message, because the drop message carries no coordinates.
    CPoint dropWhere;
};

X11Window::X11Window(PlatformWindowListener& owner) : listener(owner) {}

X11Window::~X11Window() {
    close();
}

bool X11Window::open(void* parent, int width, int height) {
    // Runs before the size check, so a failed open also leaves any earlier window closed.
    close();
    if (width <= 0 || height <= 0) {
        return false;
    }
    auto s = std::make_unique<State>();
    s->display = XOpenDisplay(nullptr);
    if (s->display == nullptr) {
        return false;
    }
    s->width = width;
    s->height = height;
    // The pointer's value is itself the X window id and is never dereferenced. Null gives a
    // top-level window under the root.
    Window parentWindow = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parent));
    if (parentWindow == 0) {
        parentWindow = DefaultRootWindow(s->display);
    }

    XSetWindowAttributes attributes{};
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | StructureNotifyMask;
    // Without a background the server does not clear exposed areas first, which avoids a flash
    // before the repaint.
    attributes.background_pixmap = None;
    s->window = XCreateWindow(s->display, parentWindow, 0, 0, unsigned(width), unsigned(height), 0,
                              CopyFromParent, InputOutput, CopyFromParent,
                              CWEventMask | CWBackPixmap, &attributes);

    s->xdndAware = XInternAtom(s->display, "XdndAware", False);
    s->xdndEnter = XInternAtom(s->display, "XdndEnter", False);
    s->xdndPosition = XInternAtom(s->display, "XdndPosition", False);
    s->xdndStatus = XInternAtom(s->display, "XdndStatus", False);
    s->xdndDrop = XInternAtom(s->display, "XdndDrop", False);
    s->xdndFinished = XInternAtom(s->display, "XdndFinished", False);
    s->xdndActionCopy = XInternAtom(s->display, "XdndActionCopy", False);
    // Xlib takes format 32 properties as an array of long, even where long has 64 bits.
    const long version = XDND_VERSION;
    XChangeProperty(s->display, s->window, s->xdndAware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);

    // The visual was inherited through CopyFromParent, so it is read back for the cairo surface to
    // match.
    XWindowAttributes info{};
    XGetWindowAttributes(s->display, s->window, &info);
    s->onScreen = cairo_xlib_surface_create(s->display, s->window, info.visual, width, height);
    s->back = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    // Cairo reports failure through a surface's status, not a null pointer, so both surfaces can
    // be destroyed here whichever one failed.
    if (cairo_surface_status(s->back) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_status(s->onScreen) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s->back);
        cairo_surface_destroy(s->onScreen);
        XDestroyWindow(s->display, s->window);
        XCloseDisplay(s->display);
        return false;
    }
    s->drawer = std::make_unique<CairoDrawer>(s->back);
    XMapWindow(s->display, s->window);
    XFlush(s->display);
    state = std::move(s);
    return true;
}

void X11Window::close() {
    if (!state) {
        return;
    }
    // The order matters: the drawer's context uses the back surface, the screen surface uses the
    // window, and all X resources need the connection, which therefore closes last.
    state->drawer.reset();
    cairo_surface_destroy(state->back);
    cairo_surface_destroy(state->onScreen);
    XDestroyWindow(state->display, state->window);
    XCloseDisplay(state->display);
    state.reset();
}

bool X11Window::isOpen() const {
    return state != nullptr;
}

void* X11Window::nativeHandle() const {
    return state ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(state->window)) : nullptr;
}

PlatformDrawer* X11Window::drawer() {
    return state ? state->drawer.get() : nullptr;
}

void X11Window::flush(const CRect& area) {
    if (!state || area.isEmpty()) {
        return;
    }
    cairo_surface_flush(state->back);
    cairo_t* cr = cairo_create(state->onScreen);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, state->back, 0, 0);
    cairo_rectangle(cr, area.left, area.top, area.width(), area.height());
    cairo_fill(cr);
    cairo_destroy(cr);
    // Cairo first hands its pending drawing to Xlib, then XFlush sends it to the server; otherwise
    // the update could wait in the output buffer.
    cairo_surface_flush(state->onScreen);
    XFlush(state->display);
}

void X11Window::processEvents() {
    if (!state) {
        return;
    }
    State& s = *state;
    while (XPending(s.display) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        if (event.xany.window != s.window) {
            continue;
        }
        bool pointerEvent = false;
        switch (event.type) {
        case Expose:
            // The count tells how many more Expose events follow, so a series causes one full
            // repaint, at its last event.
            if (event.xexpose.count == 0) {
                listener.onPaint();
                flush(CRect(0, 0, s.width, s.height));
            }
            break;
        case ButtonPress: {
            const int bit = bitForButton(event.xbutton.button);
            if (bit == 0) {
                break; // wheel
            }
            // X reports the state from just before the event, so a first left press arrives
            // without Button1Mask and its bit has to be added.
            s.eventButtons = bitsFromState(event.xbutton.state) | bit;
            s.eventWhere = CPoint(event.xbutton.x, event.xbutton.y);
            // A second press during delivery only updates the record, so onMouseDown is never
            // nested.
            if (s.delivering) {
                pointerEvent = true;
                break;
            }
            // Set before the call so that a processEvents made from inside the listener's drag
            // loop stops after each pointer event.
            s.delivering = true;
            listener.onMouseDown(s.eventWhere);
            // The listener may have closed the window.
            if (!state) {
                return;
            }
            s.delivering = false;
            break;
        }
        case ButtonRelease:
            // The reported state still contains the button being released, so it is taken out.
            s.eventButtons =
                bitsFromState(event.xbutton.state) & ~bitForButton(event.xbutton.button);
            s.eventWhere = CPoint(event.xbutton.x, event.xbutton.y);
            pointerEvent = true;
            break;
        case MotionNotify:
            s.eventButtons = bitsFromState(event.xmotion.state);
            s.eventWhere = CPoint(event.xmotion.x, event.xmotion.y);
            pointerEvent = true;
            break;
        case ClientMessage: {
            const auto type = event.xclient.message_type;
            const auto source = static_cast<Window>(event.xclient.data.l[0]);
            if (type == s.xdndPosition) {
                // Root coordinates, x in the upper 16 bits and y in the lower: 0x01F40064 is x
                // 500, y 100. They are translated because the listener gets window coordinates.
                const long packed = event.xclient.data.l[2];
                int x = 0, y = 0;
                Window child = 0;
                XTranslateCoordinates(s.display, DefaultRootWindow(s.display), s.window,
                                      int((packed >> 16) & 0xFFFF), int(packed & 0xFFFF), &x, &y,
                                      &child);
                s.dropWhere = CPoint(x, y);
                replyToDragSource(s.display, s.window, source, s.xdndStatus,
                                  XDND_STATUS_ACTION_SLOT, s.xdndActionCopy);
            } else if (type == s.xdndDrop) {
                listener.onDrop(s.dropWhere);
                if (!state) {
                    return;
                }
                replyToDragSource(s.display, s.window, source, s.xdndFinished,
                                  XDND_FINISHED_ACTION_SLOT, s.xdndActionCopy);
            }
            break;
        }
        default:
            break;
        }
        // Inside a drag loop, one pointer step per pass.
        if (pointerEvent && s.delivering) {
            // The rest stays queued: a move, another move and a release take three passes, with
            // the recorded pointer state matching each in turn.
            return;
        }
    }
}

void X11Window::waitForEvents(int ms) {
    // Events already read into Xlib's queue no longer make the socket readable, so polling without
    // this check could sleep while work is waiting. The call also sends pending requests.
    if (!state || XEventsQueued(state->display, QueuedAfterFlush) > 0) {
        return;
    }
    pollfd fd{ConnectionNumber(state->display), POLLIN, 0};
    // Only waits: the events are left for processEvents. A signal can end the wait early, and a
    // negative ms has no timeout.
    poll(&fd, 1, ms);
}

int X11Window::mouseButtons() {
    if (!state) {
        return 0;
    }
    // With events still queued the server is ahead of the caller: it may report a button as up
    // before the moves leading to its release were handled. QueuedAlready looks at the queue
    // without reading more.
    if (XEventsQueued(state->display, QueuedAlready) > 0) {
        return state->eventButtons;
    }
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    // The query fails when the pointer is on another screen; the last recorded value then stands
    // in.
    if (!XQueryPointer(state->display, state->window, &root, &child, &rx, &ry, &wx, &wy, &mask)) {
        return state->eventButtons;
    }
    return bitsFromState(mask);
}

CPoint X11Window::mouseLocation() {
    if (!state) {
        return CPoint();
    }
    // Follows the same rule as mouseButtons, so that position and buttons describe the same
    // moment.
    if (XEventsQueued(state->display, QueuedAlready) > 0) {
        return state->eventWhere;
    }
    Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(state->display, state->window, &root, &child, &rx, &ry, &wx, &wy, &mask)) {
        return state->eventWhere;
    }
    return CPoint(wx, wy);
}

// The window keeps a reference to the listener, which must outlive it. It is created closed; open
// makes the real window.
std::unique_ptr<PlatformWindow> createPlatformWindow(PlatformWindowListener& listener) {
    return std::make_unique<X11Window>(listener);
}

} // namespace orvik
