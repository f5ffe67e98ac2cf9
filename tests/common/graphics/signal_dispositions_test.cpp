// A library's start-up that takes over signals, as SDL 1.2's does, leaves the process answering
// them as before: Ctrl+C and kill still end it, and one that comes during the start-up is kept.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "common/graphics/SignalDispositions.h"
#include "tests/support/signal_handlers.h"

namespace {

extern "C" void swallow(int) {}
extern "C" void ownHandler(int) {}

using signal_handlers::Handler;
using signal_handlers::handlerOf;
using signal_handlers::setHandler;

// What SDL_Init does: a handler of its own for each signal found at the default, and SIGALRM
// ignored.
void takeOverLikeSdl() {
    for (const int signal : {SIGINT, SIGTERM, SIGQUIT}) {
        if (handlerOf(signal) == SIG_DFL) {
            setHandler(signal, swallow);
        }
    }
    setHandler(SIGALRM, SIG_IGN);
}

// Sets the signals' handlers for the test and puts the old ones back.
class KeptHandlers {
  public:
    explicit KeptHandlers(Handler handler) {
        for (const int signal : SIGNALS) {
            mOld[signal] = handlerOf(signal);
            setHandler(signal, handler);
        }
    }
    ~KeptHandlers() {
        for (const int signal : SIGNALS) {
            setHandler(signal, mOld[signal]);
        }
    }
    KeptHandlers(const KeptHandlers&) = delete;
    KeptHandlers& operator=(const KeptHandlers&) = delete;

    static constexpr int SIGNALS[] = {SIGINT, SIGTERM, SIGQUIT, SIGALRM};

  private:
    Handler mOld[NSIG] = {};
};

std::string nameOf(Handler handler) {
    if (handler == SIG_DFL || handler == SIG_IGN) {
        return handler == SIG_DFL ? "default" : "ignored";
    }
    return handler == ownHandler ? "own handler" : "a handler of the start-up";
}

TEST(SignalDispositionsTest, WhatTheStartUpChangedIsPutBack) {
    for (const Handler start : {SIG_DFL, SIG_IGN, static_cast<Handler>(ownHandler)}) {
        SCOPED_TRACE(nameOf(start));
        KeptHandlers handlers(start);
        for (const bool succeeds : {true, false}) {
            EXPECT_EQ(keepingSignalDispositions([succeeds] {
                          takeOverLikeSdl();
                          return succeeds;
                      }),
                      succeeds);
            for (const int signal : KeptHandlers::SIGNALS) {
                EXPECT_EQ(nameOf(handlerOf(signal)), nameOf(start)) << "signal " << signal;
            }
        }
    }
}

// The signal comes after SDL has put its handler in place, before the start-up returns.
TEST(SignalDispositionsDeathTest, SignalDuringTheStartUpDoesWhatItsDispositionSays) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const auto startUpWithSignal = [signal] {
            keepingSignalDispositions([signal] {
                takeOverLikeSdl();
                raise(signal);
                return true;
            });
        };
        EXPECT_EXIT(
            {
                setHandler(signal, SIG_DFL);
                startUpWithSignal();
                std::_Exit(0);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_EXIT(
            {
                setHandler(signal, SIG_IGN);
                startUpWithSignal();
                std::_Exit(handlerOf(signal) == SIG_IGN ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
