// The visualization window driven on a worker thread, as a training drives it, with every frame
// read back before its buffers are swapped.
#ifndef TARVO_TESTS_TRAINING_VISUALIZATION_CAPTURE_H
#define TARVO_TESTS_TRAINING_VISUALIZATION_CAPTURE_H

#include <array>
#include <functional>
#include <vector>

class GraphicsController;

namespace visualization {

using Rgb = std::array<int, 3>;

bool near(const Rgb& a, const Rgb& b, int tolerance = 3);

const Rgb CLEAR_COLOUR = {204, 204, 178};

// Screen positions of the default camera in a 640 x 480 window.
constexpr int CENTRE_X = 320;
constexpr int TORSO_Y = 264;
constexpr int HEAD_Y = 307;
constexpr int SKY_Y = 450;
constexpr int GROUND_Y = 60;

// What the last frame showed, read back before the buffers were swapped.
struct FrameCapture {
    int width = 0;
    int height = 0;
    int frames = 0;
    float projectionAspect = 0.0f;
    int readWidth = 0;
    int readHeight = 0;
    std::vector<unsigned char> pixels;

    void capture(int windowWidth, int windowHeight);
    // x from the left, y from the bottom, in framebuffer pixels.
    Rgb at(int x, int y) const;
};

// Runs body on a new thread with the scene of a training and a capturing observer; the window is
// closed again at the end.
void onWorker(const std::function<void(GraphicsController*, FrameCapture&)>& body);

}  // namespace visualization

#endif
