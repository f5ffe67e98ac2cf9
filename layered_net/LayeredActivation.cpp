/*
 * Maps an activation code and a weighted sum to a neuron's output.
 */
#include "layered_net/LayeredActivation.h"

#include <cmath>

float applyLayeredActivation(int activation, float sum) {
    const double s = sum;
    switch (activation) {
        case LAYERED_SIGMOID:
            // Sum 0 gives 0; sum 2 gives about 0.76.
            return static_cast<float>(2.0 * (1.0 / (1.0 + std::exp(-s))) - 1.0);
        case LAYERED_SINE:
            return static_cast<float>(std::sin(s));
        case LAYERED_SIGN:
            // Zero maps to +1.
            return sum < 0.0f ? -1.0f : 1.0f;
        default:
            return sum;
    }
}
