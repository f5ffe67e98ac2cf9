// Standard normal deviates from the engine's generator (neat/neat_random.h), by the polar method.
#ifndef TARVO_NEAT_RANDOM_GAUSSIAN_H
#define TARVO_NEAT_RANDOM_GAUSSIAN_H

// Deviates come in pairs: one call draws two or more generator values and returns one deviate,
// the next call returns the other without drawing.
double random_gaussian();

// Forgets the cached second deviate. The cache belongs to the calling thread, like the generator,
// so a training on a new thread starts without one; call this when a thread restarts its
// generator and must repeat an earlier sequence.
void reset_random_gaussian();

#endif
