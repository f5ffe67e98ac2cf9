// The visualization window leaves the process's signal dispositions as it found them: SDL_Init
// turns SIGINT and SIGTERM found at their default into quit events, which the window ignores, so
// that Ctrl+C and kill would do nothing while it is open; it takes over SIGQUIT, and leaves SIGALRM
// ignored even after SDL_Quit.
#include <gtest/gtest.h>

#include "tests/support/signal_handlers.h"
#include "training/GraphicsController.h"
#include "visualization_capture.h"

using namespace visualization;

namespace {

extern "C" void ownSignalHandler(int) {}

using SignalHandler = signal_handlers::Handler;
using signal_handlers::handlerOf;
using signal_handlers::setHandler;

TEST(GraphicsControllerTest, OpenAndClosedWindowLeaveEverySignalAsItWas) {
    constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGQUIT, SIGALRM};
    SignalHandler old[NSIG] = {};
    for (const int signal : SIGNALS) {
        old[signal] = handlerOf(signal);
    }
    for (const SignalHandler start :
         {SIG_DFL, SIG_IGN, static_cast<SignalHandler>(ownSignalHandler)}) {
        for (const int signal : SIGNALS) {
            setHandler(signal, start);
        }
        const auto expectAsAtStart = [&](const char* when) {
            for (const int signal : SIGNALS) {
                EXPECT_EQ(handlerOf(signal), start) << "signal " << signal << " " << when;
            }
        };
        onWorker([&](GraphicsController* graphics, FrameCapture&) {
            graphics->setVisualMode(true);
            graphics->update();
            ASSERT_TRUE(graphics->isWindowOpen());
            expectAsAtStart("with the window open");
        });
        expectAsAtStart("after the window closed");
    }
    for (const int signal : SIGNALS) {
        setHandler(signal, old[signal]);
    }
}

}  // namespace
