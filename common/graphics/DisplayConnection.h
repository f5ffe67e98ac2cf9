// Every connection to the X display, the program's and the tests', is opened through here.
//
// An X server that is there can still fail a new client: Xvfb, when its last client leaves, resets
// and drops every connection still in set-up; a server with many clients connecting at once does
// the same now and then. A try a moment later succeeds. A display whose server is missing fails
// every try, and so does a DISPLAY value that is no display name, that libX11 connects nowhere
// for, or whose host the resolver says does not exist: those cases end at once instead of waiting
// out the retries, and so does a name that asks for a screen its server lacks, once the server's
// set-up shows it. When tries were made and all failed otherwise, nothing here tells a refusal
// from a host that never answered, and the message claims neither.
#ifndef TARVO_COMMON_GRAPHICS_DISPLAYCONNECTION_H
#define TARVO_COMMON_GRAPHICS_DISPLAYCONNECTION_H

#include <chrono>
#include <functional>
#include <string>

struct _XDisplay;

// What can be told about the X server of a DISPLAY value without talking X to it.
enum class DisplayServer {
    Missing,          // DISPLAY unset or empty, or nothing listens where libX11 connects for the
                      // display it names: for a local display its sockets, and for ":N" TCP port
                      // 6000+N on localhost after them; for a host whose every address is loopback,
                      // that port at each address (an address this machine cannot reach, such as
                      // ::1 with IPv6 turned off, has nothing listening)
    NotADisplayName,  // libX11 cannot read the value as a display name (this libX11 does not
                      // take a socket's path either), so no try can succeed
    ConnectsNowhere,  // libX11 reads the name but connects to nothing for it: a protocol other
                      // than unix with no host, or one it does not know
    HostNotKnown,     // the resolver says the name's host does not exist
    Listening,        // a server accepts connections where libX11 connects for the display
    Unknown,          // a host with an address off this machine, a host whose lookup failed for
                      // now, or sockets that fail oddly: only a real connection can tell
};

// Looks at the server of `display` (a DISPLAY value, null for none), reading the name as libX11
// does: ":057" is display 57; "unix:N" and "unix/:N" are the local sockets alone, where ":N" falls
// back to TCP on localhost, and a named host is reached over TCP alone. When the server is
// missing or no try could connect, `problem` (if given) receives one line saying why.
DisplayServer probeDisplayServer(const char* display, std::string* problem = nullptr);

// How long a busy server is given: pauses start at `firstPause` and double, and no pause starts
// after `total` has passed since the first try.
struct DisplayRetryTimes {
    std::chrono::milliseconds total{2000};
    std::chrono::milliseconds firstPause{10};
};

// Calls `tryOpen` (one connection attempt, true on success) until it succeeds, pausing between
// tries while the server of the DISPLAY environment variable is there or cannot be told. Returns
// at once, without a try, when the server is missing or no try could connect. After the first
// failed try of a name that asks for a screen other than 0, the server's set-up is read once, and
// a screen it lacks ends the tries. On failure `problem` receives one line; when tries ran out it
// says only that none succeeded in the total time.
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
