// The engine's pseudo-random numbers. One 15-bit generator per thread, so that every training
// (which runs on a thread of its own and seeds with 1) draws the same sequence on every machine and
// compiler. The C library's rand() is not used: its range and state differ between platforms.
#ifndef TARVO_NEAT_NEAT_RANDOM_H
#define TARVO_NEAT_NEAT_RANDOM_H

// Largest value random_int() returns.
inline constexpr int NEAT_RAND_MAX = 32767;

// Restarts the calling thread's generator. A new thread starts as if seeded with 1.
void seed_random(unsigned int seed);

// Next value of the calling thread's generator, 0..32767.
int random_int();

// random_int() / 32768.0: a double in [0, 1).
double random_uniform();

// +1 when the next value is odd, -1 when it is even.
int random_sign();

#endif
