#include "common/graphics/WindowWatch.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

#include <atomic>

namespace {

// One SDL window at a time: its event connection and its drawing connection. The handler runs on
// whichever thread reads the error.
std::atomic<Display*> eventDisplay{nullptr};
std::atomic<Display*> drawingDisplay{nullptr};
std::atomic<bool> windowLost{false};
XErrorHandler previousHandler = nullptr;

int onXError(Display* display, XErrorEvent* error) {
    if (display == eventDisplay.load() || display == drawingDisplay.load()) {
        if (error->error_code == BadWindow || error->error_code == BadDrawable) {
            windowLost = true;
        }
        return 0;
    }
    return previousHandler != nullptr ? previousHandler(display, error) : 0;
}

void installHandler(Display* events, Display* drawing) {
    windowLost = false;
    eventDisplay = events;
    drawingDisplay = drawing;
    const XErrorHandler current = XSetErrorHandler(onXError);
    if (current != onXError) {
        previousHandler = current;
    }
}

// SDL_Quit puts back the handler it found at SDL_Init; where it did not, SDL's own comes back, as
// it was before the watch.
void removeHandler() {
    eventDisplay = nullptr;
    drawingDisplay = nullptr;
    const XErrorHandler current = XSetErrorHandler(onXError);
    XSetErrorHandler(current == onXError ? previousHandler : current);
}

}  // namespace

void WindowWatch::start() {
    mGone = false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    mDrawing =
        info.info.x11.gfxdisplay != nullptr ? info.info.x11.gfxdisplay : info.info.x11.display;
    mWindows[0] = info.info.x11.wmwindow;
    mWindows[1] = info.info.x11.window;
    installHandler(info.info.x11.display, mDrawing);
}

void WindowWatch::stop() {
    if (mDrawing != nullptr) {
        removeHandler();
    }
    mDrawing = nullptr;
    mWindows[0] = mWindows[1] = 0;
}

bool WindowWatch::windowThere() {
    if (!mGone && mDrawing != nullptr && !windowsExist()) {
        mGone = true;
    }
    return !mGone;
}

// A round trip, so it also reads the errors of the requests before it.
bool WindowWatch::windowsExist() {
    for (const unsigned long window : mWindows) {
        XWindowAttributes attributes;
        if (window != 0 && XGetWindowAttributes(mDrawing, window, &attributes) == 0) {
            return false;
        }
    }
    return !windowLost.load();
}
