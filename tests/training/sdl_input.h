// Pointer and window events put into SDL's queue, as the user's would arrive in the visualization
// window.
#ifndef TARVO_TESTS_TRAINING_SDL_INPUT_H
#define TARVO_TESTS_TRAINING_SDL_INPUT_H

#include <SDL/SDL.h>

namespace visualization {

void pushButton(Uint8 type, Uint8 button, int x, int y);
void pushMotion(int x, int y);
// A drag with one button, ended by its release so that later pointer events turn nothing.
void drag(Uint8 button, int fromX, int fromY, int toX, int toY);
void pushResize(int w, int h);

}  // namespace visualization

#endif
