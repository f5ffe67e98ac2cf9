// What the visualization window shows and at which size: the scene of the first frame, the aspect
// after a resize, and a window resized through the X server, drawn to its edges.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <chrono>
#include <string>
#include <thread>

#include "sdl_input.h"
#include "training/GraphicsController.h"
#include "visualization_capture.h"
#include "x_server_image.h"

// Last: its X11 headers' macros (None, Bool, Status...) would clash with the headers above.
#include <SDL/SDL_syswm.h>

using namespace visualization;

namespace {

// Resizes SDL's window through the server and draws until the controller has seen the new size;
// false when it did not within 30 s.
bool resizeThroughServer(XClient& client, const SDL_SysWMinfo& sdl, GraphicsController* graphics,
                         int width, int height) {
    client.resize(sdl.info.x11.wmwindow, width, height);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (graphics->getWindowWidth() != width || graphics->getWindowHeight() != height) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        graphics->update();
    }
    return true;
}

TEST(GraphicsControllerTest, FrameShowsClearColourGroundAndHuman) {
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        graphics->setVisualMode(true);
        graphics->update();
        ASSERT_TRUE(graphics->isWindowOpen());
        ASSERT_EQ(capture.frames, 1);
        ASSERT_EQ(capture.readWidth, 640);

        EXPECT_TRUE(near(capture.at(CENTRE_X, SKY_Y), CLEAR_COLOUR));
        EXPECT_TRUE(near(capture.at(10, SKY_Y), CLEAR_COLOUR));
        const Rgb ground = capture.at(CENTRE_X + 150, GROUND_Y);
        EXPECT_FALSE(near(ground, CLEAR_COLOUR, 10));
        EXPECT_NEAR(ground[0], ground[1], 3);  // lit grey
        const Rgb torso = capture.at(CENTRE_X, TORSO_Y);
        EXPECT_FALSE(near(torso, CLEAR_COLOUR, 10));
        EXPECT_FALSE(near(torso, ground, 3));
        // The head, above the torso and lit from the left: brighter towards the light.
        EXPECT_TRUE(near(capture.at(CENTRE_X, HEAD_Y + 20), CLEAR_COLOUR));
        const int left = capture.at(CENTRE_X - 8, HEAD_Y)[0];
        const int middle = capture.at(CENTRE_X, HEAD_Y)[0];
        const int right = capture.at(CENTRE_X + 8, HEAD_Y)[0];
        EXPECT_GT(left, middle + 10);
        EXPECT_GT(middle, right + 10);
        EXPECT_FLOAT_EQ(capture.projectionAspect, 640.0f / 480.0f);
    });
}

TEST(GraphicsControllerTest, ResizeSetsTheAspectUntilTheWindowReopens) {
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        graphics->setVisualMode(true);
        graphics->update();
        pushResize(800, 400);
        graphics->update();
        EXPECT_EQ(graphics->getWindowWidth(), 800);
        EXPECT_EQ(graphics->getWindowHeight(), 400);
        EXPECT_FLOAT_EQ(capture.projectionAspect, 2.0f);

        graphics->setVisualMode(false);
        graphics->update();
        graphics->setVisualMode(true);
        graphics->update();
        EXPECT_EQ(capture.readWidth, 800);
        EXPECT_EQ(capture.readHeight, 400);
        EXPECT_FLOAT_EQ(capture.projectionAspect, 640.0f / 480.0f);
        EXPECT_EQ(graphics->getWindowWidth(), 640);
    });
}

// Resized through the server, the window is drawn to its edges, the human in its middle lit as
// before, and what the context held before the resize is still there.
TEST(GraphicsControllerTest, WindowResizedThroughTheServerIsDrawnToItsEdges) {
    XClient client;
    ASSERT_TRUE(client.connected()) << client.problem();
    ASSERT_GE(client.screenWidth(), 900) << "needs a screen of 1024 x 768";
    ASSERT_GE(client.screenHeight(), 700) << "needs a screen of 1024 x 768";
    struct Size {
        int width;
        int height;
    };
    // Wider and lower than the opening size, then narrower and higher.
    for (const Size size : {Size{800, 400}, Size{480, 600}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        onWorker([&](GraphicsController* graphics, FrameCapture&) {
            graphics->setVisualMode(true);
            graphics->update();
            ASSERT_TRUE(graphics->isWindowOpen());
            SDL_SysWMinfo sdl;
            ASSERT_TRUE(sdlWindows(&sdl));
            const ServerImage before = client.read(sdl);
            ASSERT_GT(before.width, 0);
            const Rgb torsoBefore = before.torso();
            ASSERT_FALSE(near(torsoBefore, CLEAR_COLOUR, 10));
            const GLuint list = glGenLists(1);
            glNewList(list, GL_COMPILE);
            glEndList();
            GLuint texture = 0;
            glGenTextures(1, &texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            glBindTexture(GL_TEXTURE_2D, 0);

            ASSERT_TRUE(resizeThroughServer(client, sdl, graphics, size.width, size.height))
                << "no resize arrived";
            graphics->update();
            const ServerImage shown = client.read(sdl);
            ASSERT_EQ(shown.width, size.width);
            ASSERT_EQ(shown.height, size.height);

            const int w = size.width;
            const int h = size.height;
            for (const int x : {5, w / 2, w - 6}) {
                for (const int y : {5, h / 2, h - 6}) {
                    const Rgb pixel = shown.at(x, y);
                    EXPECT_GT(pixel[0] + pixel[1] + pixel[2], 150)
                        << "undrawn at (" << x << ", " << y << ")";
                }
                EXPECT_TRUE(near(shown.at(x, 5), CLEAR_COLOUR)) << "sky at x " << x;
            }
            // The same light shades the human as before.
            EXPECT_TRUE(near(shown.torso(), torsoBefore, 6));
            EXPECT_TRUE(glIsList(list));
            EXPECT_TRUE(glIsTexture(texture));
            glDeleteLists(list, 1);
            glDeleteTextures(1, &texture);
            // The next opening takes the last size: back to the one every test opens with.
            EXPECT_TRUE(resizeThroughServer(client, sdl, graphics, 640, 480))
                << "no resize back arrived";
        });
    }
}

}  // namespace
