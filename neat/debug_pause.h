// The engine's debug pause: after an alert, waits for one integer on the standard input stream and
// discards it. When standard input is closed, at its end or holds no number, it goes on at once.
#ifndef TARVO_NEAT_DEBUG_PAUSE_H
#define TARVO_NEAT_DEBUG_PAUSE_H

void debug_pause();

#endif
