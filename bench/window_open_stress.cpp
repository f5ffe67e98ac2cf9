// Opens, draws and closes the visualization window many times, as a training in visual mode does,
// and counts the openings that fail. Run several at once on a busy machine
// (bench/window_open_stress.sh) to see that a busy X server costs no opening; nothing may appear on
// the standard output, where a text-terminal video driver would draw.
//
//   window_open_stress [openings] [--sphere]
//
// --sphere draws a sphere in every window, as the human's head is drawn.
#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/graphics/DisplayConnection.h"
#include "common/graphics/solid_sphere.h"
#include "training/GraphicsController.h"

namespace {

bool openAndClose(bool sphere) {
    GraphicsController* graphics = GraphicsController::getInstance();
    graphics->setVisualMode(true);
    graphics->update();  // opens and draws a frame
    const bool opened = graphics->isWindowOpen();
    if (opened && sphere) {
        drawSolidSphere(1.0, 20, 20);
        SDL_GL_SwapBuffers();
    }
    graphics->setVisualMode(false);
    graphics->update();  // closes
    return opened;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread runs, as the program does.
    preferX11VideoDriver();
    int openings = 400;
    bool sphere = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sphere") == 0) {
            sphere = true;
        } else {
            openings = std::atoi(argv[i]);
        }
    }
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < openings; ++i) {
        failures += openAndClose(sphere) ? 0 : 1;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    // The standard error stream: the standard output must stay empty.
    std::fprintf(stderr, "window_open_stress: %d failed of %d openings, %.1f s\n", failures,
                 openings, seconds.count());
    return failures == 0 ? 0 : 1;
}
