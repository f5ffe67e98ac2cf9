// The visualization window's life: closed and reopened with a fresh camera, never opened when
// visual mode is switched on and off between two passes, closed by an ending training and opened
// anew by the next training's thread.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <vector>

#include "sdl_input.h"
#include "tests/support/scoped_env.h"
#include "training/GraphicsController.h"
#include "visualization_capture.h"

using namespace visualization;
using scoped_env::ScopedEnv;

namespace {

TEST(GraphicsControllerTest, WindowClosesAndReopensWithAFreshCamera) {
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        for (int round = 0; round < 6; ++round) {
            graphics->setVisualMode(true);
            graphics->update();
            ASSERT_TRUE(graphics->isWindowOpen());
            EXPECT_FLOAT_EQ(graphics->getCameraYaw(), 0.0f);
            drag(SDL_BUTTON_LEFT, 100, 100, 200, 100);
            graphics->update();
            EXPECT_FLOAT_EQ(graphics->getCameraYaw(), 30.0f);

            const int framesBefore = capture.frames;
            graphics->setVisualMode(false);
            graphics->update();
            EXPECT_FALSE(graphics->isWindowOpen());
            EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
            graphics->update();
            EXPECT_EQ(capture.frames, framesBefore);  // closed: nothing drawn
        }
    });
}

TEST(GraphicsControllerTest, VisualModeOnAndOffBetweenTwoPassesDrawsNothing) {
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        graphics->setVisualMode(true);
        graphics->setVisualMode(false);
        graphics->update();
        EXPECT_FALSE(graphics->isWindowOpen());
        EXPECT_EQ(capture.frames, 0);
    });
}

TEST(GraphicsControllerTest, AnEndingTrainingClosesItsWindowAndTheNextThreadDrawsInANewOne) {
    GraphicsController* graphics = GraphicsController::getInstance();
    std::vector<bool> reported;  // isWindowOpen at every report, on the drawing thread
    graphics->setWindowObserver(&reported, [&] { reported.push_back(graphics->isWindowOpen()); });
    onWorker([](GraphicsController* g, FrameCapture& capture) {
        g->setVisualMode(true);
        g->update();
        ASSERT_EQ(capture.frames, 1);
        g->closeWindowOfEndingTraining();
        EXPECT_FALSE(g->isWindowOpen());
        EXPECT_TRUE(g->isVisualMode()) << "visual mode outlives the training";
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        g->closeWindowOfEndingTraining();  // nothing left to close
    });
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // The next training's thread: its first pass opens a window of its own and draws in it.
    reported.clear();
    onWorker([](GraphicsController* g, FrameCapture& capture) {
        g->setVisualMode(true);
        g->update();
        ASSERT_TRUE(g->isWindowOpen());
        ASSERT_EQ(capture.frames, 1);
        EXPECT_TRUE(near(capture.at(CENTRE_X, SKY_Y), CLEAR_COLOUR));
    });
    // Opened, then closed by onWorker's switch to fast mode.
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));

    // A failed opening is reported too, with visual mode off again.
    reported.clear();
    {
        const ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
        onWorker([](GraphicsController* g, FrameCapture&) {
            g->setVisualMode(true);
            g->update();
            EXPECT_FALSE(g->isVisualMode());
        });
    }
    EXPECT_EQ(reported, (std::vector<bool>{false}));

    graphics->removeWindowObserver(nullptr);  // not the owner: stays
    reported.clear();
    onWorker([](GraphicsController* g, FrameCapture&) {
        g->setVisualMode(true);
        g->update();
    });
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
    graphics->removeWindowObserver(&reported);
    reported.clear();
    onWorker([](GraphicsController* g, FrameCapture&) {
        g->setVisualMode(true);
        g->update();
    });
    EXPECT_TRUE(reported.empty());
}

}  // namespace
