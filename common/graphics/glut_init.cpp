#include "common/graphics/glut_init.h"

#include <GL/freeglut.h>
#include <dlfcn.h>

#include <mutex>

#include "common/graphics/DisplayConnection.h"

// Last: its macros (None, Bool, ...) clash with other headers.
#include <X11/Xlib.h>

namespace {

// The connection that glutInit is to take, on the thread that runs it; null everywhere else.
thread_local Display* handedOver = nullptr;

using OpenDisplay = Display* (*)(const char*);

OpenDisplay xlibOpenDisplay() {
    static const auto open = reinterpret_cast<OpenDisplay>(dlsym(RTLD_NEXT, "XOpenDisplay"));
    return open;
}

std::mutex glutLock;
bool glutInitialised = false;

}  // namespace

// Defined in the executable, this stands in for Xlib's XOpenDisplay for the whole process, so
// that freeglut's call reaches it: it hands glutInit the connection opened below and passes every
// other call on to Xlib.
extern "C" Display* XOpenDisplay(const char* name) {
    if (Display* display = handedOver) {
        handedOver = nullptr;
        return display;
    }
    const OpenDisplay open = xlibOpenDisplay();
    return open != nullptr ? open(name) : nullptr;
}

bool initialiseGlut(std::string& problem) {
    std::lock_guard<std::mutex> guard(glutLock);
    if (glutInitialised) {
        return true;
    }
    // The DISPLAY variable, which glutInit would open as well; freeglut owns it from now on.
    Display* display = openX11Display(problem);
    if (display == nullptr) {
        return false;
    }
    static char name[] = "tarvo";
    static char* argv[] = {name, nullptr};
    int argc = 1;
    handedOver = display;
    glutInit(&argc, argv);
    if (handedOver != nullptr) {
        // This freeglut opened its connection some other way; ours is not needed.
        handedOver = nullptr;
        XCloseDisplay(display);
    }
    glutInitialised = true;
    return true;
}

bool ensureGlutInitialised() {
    std::string problem;
    return initialiseGlut(problem);
}
