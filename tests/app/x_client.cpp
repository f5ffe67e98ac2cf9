/*
 * Helpers through which the GUI tests look at and act on X11 windows from outside the program:
 * finding a window by name, moving, destroying or asking one to close, reading its Motif hints,
 * and checking for a window manager. Most of them open a short-lived connection of their own
 * through openXDisplay and close it before returning, so nothing is kept between calls. Windows
 * are found by a depth-first search from the root, since a managed top-level window sits inside
 * its frame. rootWindowProperties and deleteRootWindowPropertiesBut work as a pair: take a
 * snapshot first, and later remove everything added since.
 */
#include "x_client.h"

#include <algorithm>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/window.h>

#include "child_process.h"
#include "common/graphics/DisplayConnection.h"

// Last: their macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xatom.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

namespace guitest {

using namespace std::chrono_literals;

namespace {

// A connection of its own, through the same retries as the program's window.
Display* openXDisplay() {
    std::string problem;
    Display* display = openX11Display(problem);
    // The failure is non-fatal, so the test goes on; callers see the null and return their own
    // empty result.
    if (display == nullptr) {
        ADD_FAILURE() << problem;
    }
    return display;
}

}  // namespace

bool xWindowExists(const std::string& name, const std::string& display) {
    // A separate client, so that a window vanishing during the query cannot upset this process's
    // own X connection.
    static const std::string xwininfo = findProgram("xwininfo");
    std::vector<std::string> command = {xwininfo, "-root", "-tree"};
    // With no display given, xwininfo uses its default display.
    if (!display.empty()) {
        command.insert(command.end(), {"-display", display});
    }
    ChildOptions options;
    options.errors = ChildOptions::Stream::Discard;
    ChildProcess listing(command, options);
    std::string text;
    // A window that vanishes during the listing makes it fail; the rest of the list still counts.
    EXPECT_NE(listing.wait(text, 10s), -1) << "xwininfo did not list the windows within 10 s";
    // The listing shows each name in double quotes, so matching with the quotes compares whole
    // names: "Training" alone does not match a window named "Training Visualization".
    return text.find("\"" + name + "\"") != std::string::npos;
}

namespace {

// Depth first: under a window manager a top-level window is the child of its frame.
Window findNamedWindow(Display* display, Window window, const std::string& name) {
    char* found = nullptr;
    // A window with no name, where XFetchName returns 0, never matches.
    const bool named =
        XFetchName(display, window, &found) != 0 && found != nullptr && name == found;
    if (found != nullptr) {
        XFree(found);
    }
    if (named) {
        return window;
    }
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window match = 0;
    // If XQueryTree fails, no children are searched and the branch yields 0. The loop stops at the
    // first match, so an earlier sibling's subtree wins over a later one.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        for (unsigned i = 0; i < count && match == 0; ++i) {
            match = findNamedWindow(display, children[i], name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return match;
}

// Calls `act` on the first window of that name; false when there was none.
bool actOnNamedWindow(const std::string& name, const std::function<void(Display*, Window)>& act) {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return false;
    }
    const Window window = findNamedWindow(display, DefaultRootWindow(display), name);
    if (window != 0) {
        act(display, window);
        // XSync waits until the server has carried out the request, so the caller sees its effect
        // on return.
        XSync(display, False);
    }
    XCloseDisplay(display);
    return window != 0;
}

}  // namespace

bool destroyXWindow(const std::string& name) {
    return actOnNamedWindow(
        name, [](Display* display, Window window) { XDestroyWindow(display, window); });
}

bool moveXWindow(const std::string& name, int x, int y) {
    return actOnNamedWindow(
        name, [x, y](Display* display, Window window) { XMoveWindow(display, window, x, y); });
}

unsigned long xWindowOf(wxWindow* topLevel) {
    // Under GTK, GetHandle is the GtkWidget. Before the widget is realized it has no GdkWindow,
    // and the result is 0.
    GdkWindow* window = gtk_widget_get_window(static_cast<GtkWidget*>(topLevel->GetHandle()));
    return window != nullptr ? gdk_x11_window_get_xid(window) : 0;
}

long motifFunctions(wxWindow* topLevel) {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return -1;
    }
    const Atom hintsAtom = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long functions = -1;
    // flags, functions, decorations, input mode, status; functions count when flags has bit 0.
    if (XGetWindowProperty(display, xWindowOf(topLevel), hintsAtom, 0, 5, False, AnyPropertyType,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 2) {
        const long* hints = reinterpret_cast<const long*>(data);
        // For example, hints {1, 4, ...} give 4, while a flags word of 0 gives -1. The result is
        // also -1 when the property is missing or the display cannot be opened.
        functions = (hints[0] & 1) != 0 ? hints[1] : -1;
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return functions;
}

void sendCloseRequest(wxWindow* topLevel) {
    sendCloseRequest(xWindowOf(topLevel));
}

void sendCloseRequest(unsigned long window) {
    Display* display = openXDisplay();
    // ASSERT_NE in a void function records the failure and returns at once.
    ASSERT_NE(display, nullptr);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask, the event goes to the client that created the window, just as a
    // window manager's close request would.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
}

namespace {

// Only the windows below `parent` are checked; the parent's own name never is. Each child is
// checked before its subtree, and its subtree before the next sibling.
Window namedBelow(Display* display, Window parent, const std::string& name) {
    Window root = 0;
    Window upper = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, parent, &root, &upper, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned int k = 0; k < count && found == 0; ++k) {
        char* windowName = nullptr;
        if (XFetchName(display, children[k], &windowName) != 0 && windowName != nullptr) {
            found = name == windowName ? children[k] : 0;
            XFree(windowName);
        }
        if (found == 0) {
            found = namedBelow(display, children[k], name);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

}  // namespace

unsigned long xWindowNamed(const std::string& name) {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return 0;
    }
    const Window found = namedBelow(display, DefaultRootWindow(display), name);
    XCloseDisplay(display);
    return found;
}

std::vector<unsigned long> rootWindowProperties() {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return {};
    }
    int count = 0;
    Atom* atoms = XListProperties(display, DefaultRootWindow(display), &count);
    std::vector<unsigned long> names(atoms, atoms + count);
    if (atoms != nullptr) {
        XFree(atoms);
    }
    XCloseDisplay(display);
    return names;
}

void deleteRootWindowPropertiesBut(const std::vector<unsigned long>& kept) {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return;
    }
    // The current list comes through a separate connection. Atoms compare as numbers, so a
    // snapshot taken on an earlier connection to the same server still matches.
    for (const Atom name : rootWindowProperties()) {
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) {
            XDeleteProperty(display, DefaultRootWindow(display), name);
        }
    }
    XCloseDisplay(display);
}

bool windowManagerAnnounced() {
    Display* display = openXDisplay();
    if (display == nullptr) {
        return false;
    }
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool announced = false;
    // At most one 32-bit item of type WINDOW is read. A property of another type, or an empty one,
    // leaves `announced` false.
    if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1) {
        // A stale property names a window that no longer exists.
        XWindowAttributes attributes;
        // A nonzero status means the window the property names still exists.
        announced = XGetWindowAttributes(display, *reinterpret_cast<Window*>(data), &attributes);
    }
    if (data != nullptr) {
        XFree(data);
    }
    XCloseDisplay(display);
    return announced;
}

}  // namespace guitest
