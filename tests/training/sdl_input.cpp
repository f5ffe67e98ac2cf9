/*
 * Builds SDL mouse-button, mouse-motion and window-resize events and pushes each one onto SDL's
 * event queue, so that a test feeds input as a user would.
 */
#include "sdl_input.h"

namespace visualization {

void pushButton(Uint8 type, Uint8 button, int x, int y) {
    // Zeroed first, so every field the code does not set reads 0.
    SDL_Event event = {};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    // The state follows the type: pressed for a button-down event, released for any other.
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

void pushMotion(int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

// Press at the start, one motion to the end point, then release there.
void drag(Uint8 button, int fromX, int fromY, int toX, int toY) {
    pushButton(SDL_MOUSEBUTTONDOWN, button, fromX, fromY);
    pushMotion(toX, toY);
    pushButton(SDL_MOUSEBUTTONUP, button, toX, toY);
}

void pushResize(int w, int h) {
    SDL_Event event = {};
    event.type = SDL_VIDEORESIZE;
    event.resize.type = SDL_VIDEORESIZE;
    event.resize.w = w;
    event.resize.h = h;
    SDL_PushEvent(&event);
}

}  // namespace visualization
