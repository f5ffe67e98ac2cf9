#include "neat/neat_random.h"

#include <cstdint>

namespace {

// Linear congruential generator with the constants of the classic C run-time rand(), keeping bits
// 16..30 of the state: 15 bits per draw, identical on every platform.
thread_local std::uint32_t generator_state = 1;

}  // namespace

void seed_random(unsigned int seed) { generator_state = seed; }

int random_int() {
    generator_state = generator_state * 214013u + 2531011u;
    return static_cast<int>((generator_state >> 16) & 0x7fffu);
}

double random_uniform() { return random_int() / 32768.0; }

int random_sign() { return (random_int() % 2 == 1) ? 1 : -1; }
