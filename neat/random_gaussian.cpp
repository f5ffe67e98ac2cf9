/*
 * Draws points uniformly in the square [-1, 1) by [-1, 1) until one lies strictly inside the unit
 * circle and off the origin, where the logarithm is finite, then scales both coordinates into two
 * normal deviates. One is returned and the other is kept in thread-local state for the next call.
 */
#include "neat/random_gaussian.h"

#include <cmath>

#include "neat/neat_random.h"

namespace {

thread_local bool gaussian_ready = false;
thread_local double gaussian_cache = 0.0;

}  // namespace

double random_gaussian() {
    if (gaussian_ready) {
        gaussian_ready = false;
        return gaussian_cache;
    }
    double x;
    double y;
    double r;
    do {
        x = 2.0 * (random_int() / 32768.0) - 1.0;
        y = 2.0 * (random_int() / 32768.0) - 1.0;
        r = x * x + y * y;
    } while (r >= 1.0 || r == 0.0);
    const double f = std::sqrt(-2.0 * std::log(r) / r);
    gaussian_cache = x * f;
    gaussian_ready = true;
    return y * f;
}

void reset_random_gaussian() {
    gaussian_ready = false;
    gaussian_cache = 0.0;
}
