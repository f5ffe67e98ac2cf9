#include "neat/debug_pause.h"

#include <iostream>

void debug_pause() {
    // Nothing is read: the programs are trained from a window or a script, and a terminal left as
    // standard input would hold the training until someone typed a number.
    std::cout.flush();
}
