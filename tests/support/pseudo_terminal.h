// A pseudo-terminal that nobody types into, for a child's standard input: a program started from a
// shell reads the shell's terminal, and a read of it waits until someone types. The controlling
// end stays open and silent for the object's lifetime, so such a read never ends by itself.
#ifndef TARVO_TESTS_SUPPORT_PSEUDO_TERMINAL_H
#define TARVO_TESTS_SUPPORT_PSEUDO_TERMINAL_H

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace pseudo_terminal {

class PseudoTerminal {
  public:
    PseudoTerminal() {
        mController = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128] = {};
        if (mController < 0 || ::grantpt(mController) != 0 || ::unlockpt(mController) != 0 ||
            ::ptsname_r(mController, name, sizeof name) != 0) {
            mProblem = std::strerror(errno);
            return;
        }
        // Not made the test's controlling terminal: the test keeps its own.
        mTerminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (mTerminal < 0) {
            mProblem = std::string(name) + ": " + std::strerror(errno);
        }
    }
    ~PseudoTerminal() {
        for (const int fd : {mTerminal, mController}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool opened() const { return mTerminal >= 0; }
    // Why it could not be opened.
    const std::string& problem() const { return mProblem; }
    // The terminal's end, for the child (closed on exec unless made one of its streams).
    int terminal() const { return mTerminal; }

  private:
    int mController = -1;
    int mTerminal = -1;
    std::string mProblem;
};

}  // namespace pseudo_terminal

#endif
