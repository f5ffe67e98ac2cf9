#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#include "neat/debug_pause.h"

namespace {

using namespace std::chrono_literals;

// Standard input as a terminal gives it: what was typed so far, after which a read waits until
// someone types more. release() ends the wait with the end of input, so that a test whose pause
// reads can still end.
class TerminalInput : public std::streambuf {
  public:
    explicit TerminalInput(std::string typed) : mTyped(std::move(typed)) {
        char* begin = mTyped.data();
        setg(begin, begin, begin + mTyped.size());
    }
    void release() {
        std::lock_guard<std::mutex> lock(mMutex);
        mReleased = true;
        mChanged.notify_all();
    }
    std::string unread() const { return std::string(gptr(), egptr()); }

  protected:
    int_type underflow() override {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait(lock, [this] { return mReleased; });
        return traits_type::eof();
    }

  private:
    std::string mTyped;
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mReleased = false;
};

// Makes `input` the standard input stream while it lives.
class StandardInputFrom {
  public:
    explicit StandardInputFrom(std::streambuf* input)
        : mState(std::cin.rdstate()), mOld(std::cin.rdbuf(input)) {}
    ~StandardInputFrom() {
        std::cin.rdbuf(mOld);
        std::cin.clear(mState);
    }
    StandardInputFrom(const StandardInputFrom&) = delete;
    StandardInputFrom& operator=(const StandardInputFrom&) = delete;

  private:
    std::ios::iostate mState;
    std::streambuf* mOld;
};

// The pause goes on at once and leaves standard input as it found it, whatever is waiting there:
// a window program has no terminal to read, and a headless training has no one at the keyboard.
TEST(DebugPause, GoesOnAtOnceAndLeavesStandardInputUnread) {
    const struct {
        const char* what;
        const char* typed;
    } cases[] = {
        {"nothing typed", ""},
        {"a number typed", "7 8\n"},
        {"a word typed", "go\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TerminalInput terminal(c.typed);
        StandardInputFrom input(&terminal);
        std::cin.clear();
        auto pause = std::async(std::launch::async, [] { debug_pause(); });
        // Generous: the pause does not wait at all.
        if (pause.wait_for(10s) != std::future_status::ready) {
            terminal.release();
            pause.wait();
            ADD_FAILURE() << "the pause waited for input";
        }
        EXPECT_EQ(terminal.unread(), c.typed);
        EXPECT_TRUE(std::cin.good());
    }
}

}  // namespace
