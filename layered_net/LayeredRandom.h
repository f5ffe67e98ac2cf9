// The two draws every random quantity of a layered network is made of. The first value is drawn
// and turned into a float before the second is drawn, so the sequence does not depend on the
// compiler's order of evaluation.
#ifndef TARVO_LAYERED_NET_LAYEREDRANDOM_H
#define TARVO_LAYERED_NET_LAYEREDRANDOM_H

// (r1 - r2) / 32767: in [-1, 1], most often near 0.
float randomLayeredWeight();

// ((r1 - r2) / 32767 + 1) / 2: in [0, 1], most often near 0.5.
float randomLayeredFraction();

#endif
