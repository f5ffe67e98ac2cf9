#include "common/graphics/SignalDispositions.h"

#include <signal.h>

#include <array>
#include <atomic>
#include <csignal>
#include <mutex>

namespace {

// The signals a user sends to end the program.
constexpr std::array<int, 2> ENDING_SIGNALS = {SIGINT, SIGTERM};

// Set by the handler on whichever thread the signal came to, read by the thread that restores:
// volatile sig_atomic_t holds only within one thread. A lock-free atomic is safe in a handler.
static_assert(std::atomic<int>::is_always_lock_free,
              "a signal handler may use only lock-free atomics");
std::array<std::atomic<int>, NSIG> heldSignals{};

extern "C" void holdSignal(int signal) {
    heldSignals[signal].store(1);
}

bool sameDisposition(const struct sigaction& a, const struct sigaction& b) {
    return a.sa_handler == b.sa_handler && a.sa_flags == b.sa_flags;
}

}  // namespace

bool keepingSignalDispositions(const std::function<bool()>& init) {
    // Dispositions belong to the whole process: two calls at once would restore each other's.
    static std::mutex oneAtATime;
    std::lock_guard<std::mutex> guard(oneAtATime);

    std::array<struct sigaction, NSIG> before{};
    std::array<bool, NSIG> known{};
    for (int signal = 1; signal < NSIG; ++signal) {
        known[signal] = sigaction(signal, nullptr, &before[signal]) == 0;
    }
    // A handler of our own in place of the default: SDL then leaves the signal alone, and one that
    // arrives meanwhile is not turned into an event nobody reads.
    for (const int signal : ENDING_SIGNALS) {
        if (known[signal] && before[signal].sa_handler == SIG_DFL) {
            struct sigaction hold = {};
            hold.sa_handler = holdSignal;
            sigemptyset(&hold.sa_mask);
            hold.sa_flags = SA_RESTART;
            sigaction(signal, &hold, nullptr);
        }
    }

    const bool result = init();

    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction now = {};
        if (known[signal] && sigaction(signal, nullptr, &now) == 0 &&
            !sameDisposition(now, before[signal])) {
            sigaction(signal, &before[signal], nullptr);
        }
    }
    // Back at the default, a held signal does now what it would have done when it came.
    for (const int signal : ENDING_SIGNALS) {
        if (heldSignals[signal].exchange(0) != 0) {
            raise(signal);
        }
    }
    return result;
}
