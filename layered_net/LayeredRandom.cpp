/*
 * Both draws come from two random_int values: their difference over NEAT_RAND_MAX, then shifted
 * and halved for the fraction.
 */
#include "layered_net/LayeredRandom.h"

#include "neat/neat_random.h"

float randomLayeredWeight() {
    const float first = static_cast<float>(random_int());
    const float second = static_cast<float>(random_int());
    return (first - second) / static_cast<float>(NEAT_RAND_MAX);
}

float randomLayeredFraction() {
    return (randomLayeredWeight() + 1.0f) / 2.0f;
}
