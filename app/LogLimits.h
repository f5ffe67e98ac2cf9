// How much of the standard output stream the log holds, and how much of it the GUI thread shows at
// a time. A training's ordinary output stays far below the kept amount; a flood of alerts (a start
// genome that every copy complains about, at a large population) reaches it in seconds.
#ifndef TARVO_APP_LOGLIMITS_H
#define TARVO_APP_LOGLIMITS_H

#include <cstddef>

struct LogLimits {
    // The log shows at most this many characters, and at most this many bytes wait to be shown;
    // beyond it the oldest lines are dropped.
    std::size_t kept = 16u << 20;
    // Bytes appended per turn of the event loop, so that clicks are answered in between.
    std::size_t batch = 64u << 10;
};

#endif
