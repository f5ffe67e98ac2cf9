// Every connection to the X display, the program's and the tests', is opened through here.
//
// An X server that is there can still fail a new client: Xvfb, when its last client leaves, resets
// and drops every connection still in set-up; a server with many clients connecting at once does
// the same now and then. A try a moment later succeeds. A display whose server is missing fails
// every try, and so does a DISPLAY value that is no display name: those cases end at once instead
// of waiting out the retries. When tries were made and all failed, nothing here tells a refusal
// from a screen the server lacks or a host that never answered, and the message claims neither.
#ifndef TARVO_COMMON_GRAPHICS_DISPLAYCONNECTION_H
#define TARVO_COMMON_GRAPHICS_DISPLAYCONNECTION_H

#include <chrono>
#include <functional>
#include <string>

struct _XDisplay;

// What can be told about the X server of a DISPLAY value without talking X to it.
enum class DisplayServer {
    Missing,          // DISPLAY unset or empty, or no server listens on the local socket it names
    NotADisplayName,  // libX11 cannot read the value as a display name, nor is it a socket's path,
                      // so no try can succeed
    Listening,        // a server accepts connections on the local socket
    Unknown,          // a remote or unusual display name, or a socket's path: only a real
                      // connection can tell
};

// Looks at the server of `display` (a DISPLAY value, null for none), reading the name as libX11
// does: ":057" is display 57, and "unix:N" and "unix/:N" are local as ":N" is. When it is missing
// or the value is no display name, `problem` (if given) receives one line saying why.
DisplayServer probeDisplayServer(const char* display, std::string* problem = nullptr);

// How long a busy server is given: pauses start at `firstPause` and double, and no pause starts
// after `total` has passed since the first try.
struct DisplayRetryTimes {
    std::chrono::milliseconds total{2000};
    std::chrono::milliseconds firstPause{10};
};

// Calls `tryOpen` (one connection attempt, true on success) until it succeeds, pausing between
// tries while the server of the DISPLAY environment variable is there or cannot be told. Returns
// at once, without a try, when the server is missing or DISPLAY is no display name. On failure
// `problem` receives one line; after tries it says only that none succeeded in the total time.
bool openDisplayWithRetries(const std::function<bool()>& tryOpen, std::string& problem,
                            const DisplayRetryTimes& times = DisplayRetryTimes());

// XOpenDisplay of the DISPLAY variable through the retries above: the connection, or null with
// `problem` saying why.
_XDisplay* openX11Display(std::string& problem);

// SDL 1.2 falls back to its text-terminal drivers when X fails, which take over the terminal:
// asks for the X11 driver unless the user chose a driver in SDL_VIDEODRIVER. It sets the
// environment, so every main calls it before any thread starts.
void preferX11VideoDriver();

// SDL_Init of the video subsystem through the retries above, with the driver main chose (no
// choice counts as X11); a driver the user chose is tried once. Only reads the environment, so
// that it can run on any thread. Signal dispositions stay as they were before the call. On failure
// SDL_GetError says why in one line; the caller shuts SDL down.
bool initSdlVideo();

#endif
