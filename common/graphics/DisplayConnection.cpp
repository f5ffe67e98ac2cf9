#include "common/graphics/DisplayConnection.h"

#include <SDL/SDL.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>

#include "common/files/PrintableText.h"
#include "common/graphics/DisplayName.h"
#include "common/graphics/SignalDispositions.h"

// Last: its macros (None, Bool, ...) clash with other headers.
#include <X11/Xlib.h>

namespace {

// The line for a name that asks for a screen its server lacks, which libX11 fails only after the
// set-up: the set-up read through libxcb, which takes any screen number. None when the server
// has the screen or gave no set-up.
std::optional<std::string> lackedScreen(const std::string& display) {
    const std::optional<DisplayName> name = readDisplayName(display);
    if (!name.has_value() || name->screen == 0) {
        return std::nullopt;
    }
    xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
    const int screens = xcb_connection_has_error(connection) == 0
                            ? xcb_setup_roots_length(xcb_get_setup(connection))
                            : -1;
    xcb_disconnect(connection);
    if (screens < 0 || name->screen < screens) {
        return std::nullopt;
    }
    return "display " + PrintableText::escape(display.substr(0, display.rfind('.'))) + " has " +
           std::to_string(screens) + (screens == 1 ? " screen; " : " screens; ") +
           PrintableText::escape(display) + " asks for screen " + std::to_string(name->screen);
}

// Whether a try can succeed, as far as a look without X can tell.
bool mayConnect(DisplayServer server) {
    return server == DisplayServer::Listening || server == DisplayServer::Unknown;
}

using Clock = std::chrono::steady_clock;

std::chrono::milliseconds since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
}

// Asked after the first failed try alone: a host that never answers would otherwise hold up every
// try twice. Not asked where the probe's lookup failed: the set-up's connection would only wait
// for the resolver once more.
bool endsForLackedScreen(const std::string& display, const DisplayProbe& probe,
                         std::string& problem) {
    if (probe.lookupFailed()) {
        return false;
    }
    const std::optional<std::string> lacked = lackedScreen(display);
    if (lacked.has_value()) {
        problem = *lacked;
    }
    return lacked.has_value();
}

// The time is the one spent since the first look at the server, which a slow lookup of its host
// can make far longer than the tries were given.
std::string noneSucceeded(const std::string& display, Clock::time_point start) {
    // A server that refused and a host that never answered look alike from here.
    return "no connection to display " + PrintableText::escape(display) + " succeeded in " +
           std::to_string(since(start).count()) + " ms of tries";
}

}  // namespace

bool openDisplayWithRetries(const std::function<bool()>& tryOpen, std::string& problem,
                            const DisplayRetryTimes& times) {
    const auto start = Clock::now();
    const char* variable = std::getenv("DISPLAY");
    const std::string display = variable != nullptr ? variable : "";
    DisplayProbe probe(variable != nullptr ? display.c_str() : nullptr);
    if (!mayConnect(probe.look(&problem))) {
        return false;
    }
    const auto firstTry = Clock::now();
    auto pause = times.firstPause;
    bool screenAsked = false;
    while (!tryOpen()) {
        if (!mayConnect(probe.look(&problem))) {
            return false;  // the server went away while we tried
        }
        if (!screenAsked) {
            screenAsked = true;
            if (endsForLackedScreen(display, probe, problem)) {
                return false;
            }
        }
        const auto left = times.total - since(firstTry);
        if (left <= std::chrono::milliseconds::zero()) {
            problem = noneSucceeded(display, start);
            return false;
        }
        std::this_thread::sleep_for(std::min(pause, left));
        pause *= 2;
    }
    problem.clear();
    return true;
}

Display* openX11Display(std::string& problem) {
    Display* display = nullptr;
    openDisplayWithRetries(
        [&display] {
            display = XOpenDisplay(nullptr);
            return display != nullptr;
        },
        problem);
    return display;
}

void preferX11VideoDriver() {
    setenv("SDL_VIDEODRIVER", "x11", 0);
}

namespace {

bool initSdlVideoWithRetries() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    // Another driver the user chose (dummy in tests) does not need the display.
    if (driver != nullptr && std::strcmp(driver, "x11") != 0) {
        return SDL_Init(SDL_INIT_VIDEO) == 0;
    }
    // SDL's X11 driver opens the display once to look, closes it and opens it again for good.
    // When no other client is connected, Xvfb resets at that close and drops the second
    // connection, and can do so at every try: a connection of our own, held until SDL is in,
    // keeps the server from resetting.
    Display* keeper = nullptr;
    std::string problem;
    const bool opened = openDisplayWithRetries(
        [&keeper] {
            if (keeper == nullptr) {
                keeper = XOpenDisplay(nullptr);
            }
            return keeper != nullptr && SDL_Init(SDL_INIT_VIDEO) == 0;
        },
        problem);
    if (keeper != nullptr) {
        XCloseDisplay(keeper);
    }
    if (opened) {
        return true;
    }
    // Without a connection SDL did not try, and ours says why.
    if (keeper == nullptr) {
        SDL_SetError("%s", problem.c_str());
    }
    return false;
}

}  // namespace

bool initSdlVideo() {
    // SDL would otherwise turn Ctrl+C and kill into quit events that the window ignores.
    return keepingSignalDispositions(initSdlVideoWithRetries);
}
