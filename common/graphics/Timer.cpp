/*
 * Measures steady-clock intervals; each query returns fractional seconds and restarts from now.
 */
#include "common/graphics/Timer.h"

Timer::Timer() {
    reset();
}

void Timer::reset() {
    mLastTime = std::chrono::steady_clock::now();
}

double Timer::getElapsedSeconds() {
    const auto now = std::chrono::steady_clock::now();
    const std::chrono::duration<double> elapsed = now - mLastTime;
    mLastTime = now;
    return elapsed.count();
}
