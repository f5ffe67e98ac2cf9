// The user's pointer and the window manager's requests in the visualization window: drags turn and
// move the camera, a request to close the window is ignored.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include "sdl_input.h"
#include "training/GraphicsController.h"
#include "visualization_capture.h"

using namespace visualization;

namespace {

TEST(GraphicsControllerTest, MouseDragsTurnAndMoveTheCamera) {
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        graphics->setVisualMode(true);
        graphics->update();
        ASSERT_TRUE(graphics->isWindowOpen());

        drag(SDL_BUTTON_LEFT, 100, 200, 110, 200);  // 10 pixels right
        graphics->update();
        EXPECT_FLOAT_EQ(graphics->getCameraYaw(), 3.0f);
        EXPECT_FLOAT_EQ(graphics->getCameraPitch(), 0.0f);

        drag(SDL_BUTTON_LEFT, 100, 200, 100, 190);  // 10 pixels up
        graphics->update();
        EXPECT_FLOAT_EQ(graphics->getCameraPitch(), -3.0f);

        pushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 50, 50);
        pushMotion(300, 300);
        pushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 300, 300);
        graphics->update();
        EXPECT_FLOAT_EQ(graphics->getCameraYaw(), 3.0f);
        EXPECT_FLOAT_EQ(graphics->getCameraZ(), -30.0f);

        drag(SDL_BUTTON_RIGHT, 320, 240, 320, 230);  // 10 pixels up: 3 units further away
        graphics->update();
        EXPECT_FLOAT_EQ(graphics->getCameraZ(), -33.0f);
        EXPECT_FALSE(near(capture.at(CENTRE_X, TORSO_Y), CLEAR_COLOUR, 10));

        // Far away the human shrinks below its former outline.
        drag(SDL_BUTTON_RIGHT, 320, 470, 320, 10);
        graphics->update();
        EXPECT_LT(graphics->getCameraZ(), -150.0f);
        EXPECT_TRUE(near(capture.at(CENTRE_X, TORSO_Y), CLEAR_COLOUR));
    });
}

TEST(GraphicsControllerTest, CloseRequestOfTheWindowIsIgnored) {
    onWorker([](GraphicsController* graphics, FrameCapture&) {
        graphics->setVisualMode(true);
        graphics->update();
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        graphics->update();
        EXPECT_TRUE(graphics->isWindowOpen());
    });
}

}  // namespace
