// Reading and setting a signal's handler in tests of code that must leave the process's signal
// dispositions as it found them.
#ifndef TARVO_TESTS_SUPPORT_SIGNAL_HANDLERS_H
#define TARVO_TESTS_SUPPORT_SIGNAL_HANDLERS_H

#include <signal.h>

namespace signal_handlers {

using Handler = void (*)(int);

inline Handler handlerOf(int signal) {
    struct sigaction now = {};
    sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

inline void setHandler(int signal, Handler handler) {
    struct sigaction wanted = {};
    wanted.sa_handler = handler;
    sigemptyset(&wanted.sa_mask);
    sigaction(signal, &wanted, nullptr);
}

}  // namespace signal_handlers

#endif
