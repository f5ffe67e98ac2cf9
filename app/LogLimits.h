// How much of the standard output stream the log holds, and how much of it the GUI thread shows at
// a time. A training's ordinary output stays far below the kept amount; a flood of alerts (a start
// genome that every copy complains about, at a large population) reaches it in seconds.
#ifndef TARVO_APP_LOGLIMITS_H
#define TARVO_APP_LOGLIMITS_H

#include <cstddef>

struct LogLimits {
    // The log shows at most this many characters; beyond it the oldest lines are dropped. Text
    // that waits to be shown is dropped down to this many bytes, no fewer, when the writers
    // outpace the window.
    std::size_t kept = 16u << 20;
    // Bytes appended per turn of the event loop, so that clicks are answered in between.
    std::size_t batch = 64u << 10;
};

#endif
