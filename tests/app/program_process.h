// The real program started as a process of its own on the display, and how busy it is.
#ifndef TARVO_TESTS_APP_PROGRAM_PROCESS_H
#define TARVO_TESTS_APP_PROGRAM_PROCESS_H

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "child_process.h"

namespace guitest {

struct Program {
    pid_t pid = -1;   // -1 when it could not start; the test has failed then
    int output = -1;  // the program's standard output, a descriptor of the caller's to close
    // Started it; kills it, if it still runs, when the last copy goes.
    std::shared_ptr<ChildProcess> process;
};

// Starts the program at `path` in `directory`. With `withErrors`, its standard error comes through
// the same pipe as its output; otherwise it goes to the test's own. Its standard input is `input`,
// a descriptor of the caller's, or /dev/null for -1.
Program startProgram(const std::string& path, const std::string& directory, bool withErrors = false,
                     int input = -1);
// The same for a command line, whose first word is the program's path.
Program startProgram(const std::vector<std::string>& command, const std::string& directory,
                     bool withErrors = false, int input = -1);
// Reads what the program wrote so far; waits for its end up to `timeout`. Answers its exit status,
// 128 + the signal that ended it, or -1 while it runs.
int waitForEnd(const Program& program, std::string& output, std::chrono::milliseconds timeout);
// Sends `signal` while the program runs (never once it has ended and been reaped); answers whether
// it was sent.
bool signalProgram(const Program& program, int signal);

// Processor time the process has used so far, user and system.
double processorSeconds(pid_t pid);
// Waits until the process has settled after its start: under a tenth of a second of processor
// time in half a second. A slow build (a sanitizer's) keeps busy for seconds after its window
// appears, which would pass for a training, and may drop a click made meanwhile.
bool waitUntilIdle(pid_t pid, std::chrono::seconds timeout);

}  // namespace guitest

#endif
