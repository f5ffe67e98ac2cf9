#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "neat/debug_pause.h"

namespace {

// The engine pauses on standard input after some alerts. The tests run with an empty input, as
// the program does when its input is at its end, so that no test waits for a keyboard.
class EmptyStandardInput : public ::testing::Environment {
  public:
    void SetUp() override { old_ = std::cin.rdbuf(empty_.rdbuf()); }
    void TearDown() override { std::cin.rdbuf(old_); }

  private:
    std::istringstream empty_;
    std::streambuf* old_ = nullptr;
};

const auto* const empty_input_environment =
    ::testing::AddGlobalTestEnvironment(new EmptyStandardInput);

TEST(DebugPause, GoesOnAtOnceWhenInputIsAtItsEnd) {
    debug_pause();
    debug_pause();
    EXPECT_TRUE(std::cin.fail());
}

TEST(DebugPause, ConsumesOneIntegerWhenOneIsThere) {
    std::istringstream typed("7 8");
    std::streambuf* old = std::cin.rdbuf(typed.rdbuf());
    std::cin.clear();
    debug_pause();
    int next = 0;
    std::cin >> next;
    std::cin.rdbuf(old);
    EXPECT_EQ(next, 8);
}

}  // namespace
