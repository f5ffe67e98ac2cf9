#ifndef TARVO_COMMON_ODE_ODEMESSAGES_H
#define TARVO_COMMON_ODE_ODEMESSAGES_H

#include <cstdarg>
#include <iosfwd>

// ODE's messages (warnings of its solver), counted instead of printed one by one. The standing
// figure's rest pose makes ODE's LCP solver report "LCP internal error, s <= 0" at the first step
// of every evaluation, which would otherwise put a line per evaluation on the error stream. Any
// thread; worlds on several threads may report at once.
class OdeMessages {
  public:
    // Routes ODE's messages here; ODESimulator::prepareThread calls it once per process.
    static void install();
    // Starts a new count.
    static void startCounting();
    // Messages since the last startCounting.
    static long count();
    // Writes one line with the count and the first message to out when there was any, and starts
    // a new count. The training driver calls it once, at the end of every training.
    static void reportAndRestart(std::ostream& out);

    // The handler that install gives ODE; public so that tests can feed it.
    static void handle(int number, const char* format, std::va_list arguments);
};

#endif
