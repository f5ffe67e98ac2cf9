// Squashing functions a layered network can apply to every neuron's weighted sum.
#ifndef TARVO_LAYERED_NET_LAYEREDACTIVATION_H
#define TARVO_LAYERED_NET_LAYEREDACTIVATION_H

// Kept as plain ints: any other value means the identity, and weight files and callers pass ints.
enum LayeredActivation : int {
    LAYERED_SIGMOID = 0,  // 2 / (1 + e^-s) - 1, in (-1, 1)
    LAYERED_SINE = 1,     // sin s
    LAYERED_SIGN = 2,     // -1 for s < 0, else +1
};

// The activation applied to a weighted sum; the sigmoid and sine are taken in double precision.
float applyLayeredActivation(int activation, float sum);

#endif
