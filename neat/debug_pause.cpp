#include "neat/debug_pause.h"

#include <iostream>

void debug_pause() {
    std::cout.flush();
    // A failed read (closed input, end of input, no number) returns at once and leaves the stream
    // failed, so that later pauses do not wait either.
    int discarded = 0;
    std::cin >> discarded;
}
