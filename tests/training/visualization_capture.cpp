/*
 * Reads back each rendered frame of the visualization window into plain memory and runs test
 * bodies on a worker thread with that capture attached. The graphics controller calls the frame
 * observer once per frame; capture records the window size it was given, the projection's aspect
 * and the framebuffer pixels, and at() looks a pixel up. onWorker clears the observer before the
 * capture it refers to goes out of scope.
 */
#include "visualization_capture.h"

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <cstdlib>
#include <thread>

#include "training/GraphicsController.h"
#include "training/StandingFitnessFunction.h"

namespace visualization {

// Every one of the three channels must lie within tolerance.
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

void FrameCapture::capture(int windowWidth, int windowHeight) {
    ++frames;
    width = windowWidth;
    height = windowHeight;
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // For a perspective projection the ratio of these two diagonal entries is the aspect, width
    // over height.
    projectionAspect = projection[5] / projection[0];
    // The framebuffer has the size of the last video mode.
    const SDL_Surface* surface = SDL_GetVideoSurface();
    // The read size can differ from the size the observer was given.
    readWidth = surface->w;
    readHeight = surface->h;
    pixels.assign(static_cast<size_t>(readWidth * readHeight * 3), 0);
    // Packs rows without padding; with the default alignment of 4 a row width not a multiple of 4
    // bytes would be padded and break the indexing in at().
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, readWidth, readHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
}

Rgb FrameCapture::at(int x, int y) const {
    // Row-major with row 0 at the bottom, as glReadPixels returns it: x 1, y 2 in a 640-wide frame
    // is byte (2 * 640 + 1) * 3 = 3843.
    const size_t i = static_cast<size_t>((y * readWidth + x) * 3);
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

void onWorker(const std::function<void(GraphicsController*, FrameCapture&)>& body) {
    std::thread worker([&body] {
        StandingFitnessFunction fitness;
        GraphicsController* graphics = GraphicsController::getInstance();
        FrameCapture capture;
        graphics->setFrameObserver([&capture](int w, int h) { capture.capture(w, h); });
        body(graphics, capture);
        // The window is closed before the observer goes, so the closing update still finds a live
        // capture.
        graphics->setVisualMode(false);
        graphics->update();
        graphics->setFrameObserver(nullptr);
    });
    // Joining keeps body and capture alive until the thread is done.
    worker.join();
}

}  // namespace visualization
