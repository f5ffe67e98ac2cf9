// SDL 1.2's SDL_Init takes over the signals it finds at their default disposition: SIGINT and
// SIGTERM become quit events (which the visualization window ignores, so Ctrl+C and kill would do
// nothing), SIGQUIT, SIGSEGV, SIGBUS and SIGFPE go to its own handler, and SIGALRM is ignored from
// then on, even after SDL_Quit.
#ifndef TARVO_COMMON_GRAPHICS_SIGNALDISPOSITIONS_H
#define TARVO_COMMON_GRAPHICS_SIGNALDISPOSITIONS_H

#include <functional>

// Runs `init` and then puts back every signal disposition it changed, so that the process answers
// signals as it did before. A SIGINT or SIGTERM that arrives while `init` runs, where the
// disposition was the default, is held and raised again once the default is back. Answers what
// `init` answered. One call at a time in the process.
bool keepingSignalDispositions(const std::function<bool()>& init);

#endif
