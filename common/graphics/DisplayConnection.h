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

#include "common/graphics/DisplayProbe.h"

struct _XDisplay;

// How long a busy server is given: pauses start at `firstPause` and double, and no pause starts
// after `total` has passed since the first try.
struct DisplayRetryTimes {
    std::chrono::milliseconds total{2000};
    std::chrono::milliseconds firstPause{10};
};

// Calls `tryOpen` (one connection attempt, true on success) until it succeeds, pausing between
// tries while the server of the DISPLAY environment variable is there or cannot be told. Returns
// at once, without a try, when the server is missing or no try could connect. The probe looks the
// host up once, before the first try, and its later looks reuse those addresses; libX11 looks it
// up again at each of its tries, and so does the read of the set-up below. After the first failed
// try of a name that asks for a screen other than 0, the server's set-up is read once
// (unless that lookup failed), and a screen it lacks ends the tries. On failure `problem` receives
// one line; when tries ran out it says only that none succeeded, in the time spent from the first
// look at the server.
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
