/*
 * Tests Timer: each getElapsedSeconds call measures from the previous call, or from construction
 * or reset, so a second back-to-back query is near zero, and reset discards time already passed.
 */
#include "common/graphics/Timer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

TEST(Timer, EachQueryMeasuresFromThePreviousOne) {
    Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    const double first = timer.getElapsedSeconds();
    const double second = timer.getElapsedSeconds();
    // 0.119 allows one millisecond of rounding below the 120 ms sleep; the upper bounds leave room
    // for scheduling delay.
    EXPECT_GE(first, 0.119);
    EXPECT_LT(first, 0.5);
    EXPECT_GE(second, 0.0);
    EXPECT_LT(second, 0.01);
}

TEST(Timer, ResetRestartsTheMeasurement) {
    Timer timer;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    timer.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double elapsed = timer.getElapsedSeconds();
    EXPECT_GE(elapsed, 0.029);
    EXPECT_LT(elapsed, 0.09);
}

}  // namespace
