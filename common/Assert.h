// Debug assertions that name their condition. A failed one prints the condition and where, on the
// standard error stream, and answers false so that the caller can back out without touching data:
//
//     if (!TARVO_ASSERT(mHumanPtr)) return;
//
// They stay active in release builds: the checks are cheap and a silent bad state is worse.
#ifndef TARVO_COMMON_ASSERT_H
#define TARVO_COMMON_ASSERT_H

#include <cstdio>

namespace tarvo {

inline bool assertion(bool holds, const char* condition, const char* file, int line) {
    if (!holds) {
        std::fprintf(stderr, "Assertion failed: %s (%s:%d)\n", condition, file, line);
        std::fflush(stderr);
    }
    return holds;
}

}  // namespace tarvo

#define TARVO_ASSERT(condition) \
    ::tarvo::assertion(static_cast<bool>(condition), #condition, __FILE__, __LINE__)

#endif
