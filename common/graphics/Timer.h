#ifndef TARVO_COMMON_GRAPHICS_TIMER_H
#define TARVO_COMMON_GRAPHICS_TIMER_H

#include <chrono>

// Wall-clock seconds between consecutive queries; paces the simulation to real time while the
// visualization is open. A monotonic clock, so that a change of the system time cannot produce a
// negative or huge step budget.
class Timer {
  public:
    Timer();

    // Restarts the measurement from now.
    void reset();

    // Seconds since the previous reset or query; restarts the measurement from now.
    double getElapsedSeconds();

  private:
    std::chrono::steady_clock::time_point mLastTime;
};

#endif
