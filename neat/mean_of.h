// The mean of two numbers that an overflowing sum does not spoil.
#ifndef TARVO_NEAT_MEAN_OF_H
#define TARVO_NEAT_MEAN_OF_H

#include <cmath>

// (a + b) / 2, also where the sum overflows: two huge numbers of one sign have a finite mean. Every
// other mean is bit-identical to (a + b) / 2.
inline double mean_of(double a, double b) {
    const double sum = a + b;
    return std::isfinite(sum) ? sum / 2.0 : a / 2.0 + b / 2.0;
}

#endif
