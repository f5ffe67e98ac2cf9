// The visualization window destroyed by another X client: the next passes draw nothing into it,
// say so on the error stream and leave visual mode, and visual mode opens a new window.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <string>

#include "training/GraphicsController.h"
#include "visualization_capture.h"
#include "x_server_image.h"

// Last: its macros clash with the headers above.
#include <SDL/SDL_syswm.h>

using namespace visualization;

namespace {

const std::string LOST_LINE =
    "The Training Visualization window was destroyed by another program: visual mode is off\n";

TEST(GraphicsControllerTest, WindowDestroyedByAnotherClientLeavesVisualModeAndOpensAgain) {
    XClient other;
    ASSERT_TRUE(other.connected()) << other.problem();
    onWorker([&other](GraphicsController* graphics, FrameCapture& capture) {
        // SDL's top-level window, or the child that it draws in.
        for (const bool topLevel : {true, false}) {
            SCOPED_TRACE(topLevel ? "top-level window" : "drawing window");
            graphics->setVisualMode(true);
            graphics->update();
            ASSERT_TRUE(graphics->isWindowOpen());
            SDL_SysWMinfo info;
            ASSERT_TRUE(sdlWindows(&info));
            other.destroy(topLevel ? info.info.x11.wmwindow : info.info.x11.window);

            const int framesBefore = capture.frames;
            testing::internal::CaptureStderr();
            graphics->update();
            graphics->update();
            const std::string errors = testing::internal::GetCapturedStderr();
            EXPECT_EQ(capture.frames, framesBefore) << "drawn into a window that is gone";
            EXPECT_EQ(errors, LOST_LINE);
            EXPECT_FALSE(graphics->isVisualMode());
            EXPECT_FALSE(graphics->isWindowOpen());
            EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);

            graphics->setVisualMode(true);
            graphics->update();
            ASSERT_TRUE(graphics->isWindowOpen());
            EXPECT_EQ(capture.frames, framesBefore + 1);
            EXPECT_TRUE(near(capture.at(CENTRE_X, SKY_Y), CLEAR_COLOUR));
            graphics->setVisualMode(false);
            graphics->update();
        }
    });
}

}  // namespace
