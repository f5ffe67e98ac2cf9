// Opens, draws and closes the visualization window many times, as a training in visual mode does,
// and counts the openings that fail. Run several at once on a busy machine
// (bench/window_open_stress.sh) to see that a busy X server costs no opening; nothing may appear on
// the standard output, where a text-terminal video driver would draw.
//
//   window_open_stress [openings]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "common/graphics/DisplayConnection.h"
#include "training/GraphicsController.h"

namespace {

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
    const int openings = argc > 1 ? std::atoi(argv[1]) : 400;
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < openings; ++i) {
        failures += openAndClose() ? 0 : 1;
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    // The standard error stream: the standard output must stay empty.
    std::fprintf(stderr, "window_open_stress: %d failed of %d openings, %.1f s\n", failures,
                 openings, seconds.count());
    return failures == 0 ? 0 : 1;
}
