// Opens, draws and closes the visualization window many times, as a training in visual mode does,
// and counts the openings that fail. Run several at once on a busy machine
// (bench/window_open_stress.sh) to see that a busy X server costs no opening; nothing may appear on
// the standard output, where a text-terminal video driver would draw.
//
//   window_open_stress [openings] [--old]
//
// --old opens the window as the program did before the shared display retries: five SDL_Init tries
// 50 ms apart, with SDL free to choose its video driver.
#include <GL/gl.h>
#include <SDL/SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "common/graphics/DisplayConnection.h"
#include "training/GraphicsController.h"

namespace {

bool openAndCloseAsBefore() {
    bool initialised = false;
    for (int attempt = 1; attempt <= 5 && !initialised; ++attempt) {
        initialised = SDL_Init(SDL_INIT_VIDEO) == 0;
        if (!initialised && attempt < 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    if (!initialised) {
        std::fprintf(stderr, "SDL initialization failed: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    const bool opened = SDL_SetVideoMode(640, 480, 0, SDL_OPENGL | SDL_RESIZABLE) != nullptr;
    if (opened) {
        glClearColor(0.8f, 0.8f, 0.7f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        SDL_GL_SwapBuffers();
    } else {
        std::fprintf(stderr, "Video mode initialization failed: %s\n", SDL_GetError());
    }
    SDL_Quit();
    return opened;
}

bool openAndClose() {
    GraphicsController* graphics = GraphicsController::getInstance();
    graphics->setVisualMode(true);
    graphics->update();  // opens and draws a frame
    const bool opened = graphics->isWindowOpen();
    graphics->setVisualMode(false);
    graphics->update();  // closes
    return opened;
}

}  // namespace

int main(int argc, char** argv) {
    // Before any thread runs, as the program does.
    preferX11VideoDriver();
    int openings = 400;
    bool old = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--old") == 0) {
            old = true;
        } else {
            openings = std::atoi(argv[i]);
        }
    }
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < openings; ++i) {
        failures += (old ? openAndCloseAsBefore() : openAndClose()) ? 0 : 1;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    // The standard error stream: the standard output must stay empty.
    std::fprintf(stderr, "window_open_stress: %d failed of %d openings (%s path), %.1f s\n",
                 failures, openings, old ? "old" : "current", seconds.count());
    return failures == 0 ? 0 : 1;
}
