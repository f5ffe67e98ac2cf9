// The engine's debug pause after an alert: it shows what was printed at once and goes on. It reads
// nothing from standard input, whatever that is connected to.
#ifndef TARVO_NEAT_DEBUG_PAUSE_H
#define TARVO_NEAT_DEBUG_PAUSE_H

void debug_pause();

#endif
