// Openings of the visualization window that fail: the controller falls back to fast mode without
// drawing, and a missing display or a value that is no display name fails at once with one line
// and no text-terminal driver.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"
#include "training/GraphicsController.h"
#include "visualization_capture.h"

using namespace visualization;
using scoped_env::ScopedEnv;

namespace {

TEST(GraphicsControllerTest, FailedOpeningFallsBackToFastModeWithoutDrawing) {
    {
        // The dummy driver has no OpenGL: the video mode cannot be set.
        const ScopedEnv dummy("SDL_VIDEODRIVER", "dummy");
        onWorker([](GraphicsController* graphics, FrameCapture& capture) {
            graphics->setVisualMode(true);
            graphics->update();
            EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy") << "the user's driver is kept";
            EXPECT_FALSE(graphics->isWindowOpen());
            EXPECT_FALSE(graphics->isVisualMode());
            EXPECT_EQ(capture.frames, 0);
            graphics->update();
            EXPECT_EQ(capture.frames, 0);
        });
    }
    // Asking again opens the window normally.
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        graphics->setVisualMode(true);
        graphics->update();
        EXPECT_TRUE(graphics->isWindowOpen());
        EXPECT_EQ(capture.frames, 1);
    });
}

// SDL 1.2 tries its text-terminal drivers when X fails, and those draw on the standard output.
// The driver is the tests' main's choice, as it is the program's; opening the window only reads
// it, since setenv on the drawing thread could meet a getenv of the GUI thread.
TEST(GraphicsControllerTest, UnusableDisplayFailsAtOnceWithOneLineAndNoTextDriver) {
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "x11")
        << "the tests' main chooses SDL's driver before any thread starts";
    // Held while the test runs, so that no other test's stand-in server appears there.
    const held_display::HeldDisplay held(held_display::HeldDisplay::Server::Missing);
    ASSERT_TRUE(held.held());
    const std::string missing = held.display();
    const struct {
        std::string display;
        std::string problem;
    } displays[] = {
        {missing, "no X server at display " + missing},
        {"bogus", "bogus is not an X display name (one looks like HOST:NUMBER or :NUMBER)"},
        {"", "no X display: DISPLAY is empty"},
        {"/no/such/socket",
         "/no/such/socket is not an X display name (one looks like HOST:NUMBER "
         "or :NUMBER), nor the path of a socket"},
    };
    const std::optional<std::string> drivers[] = {"x11", std::nullopt};
    for (const auto& d : displays) {
        const ScopedEnv display("DISPLAY", d.display);
        for (const std::optional<std::string>& driver : drivers) {
            SCOPED_TRACE(d.display + ", " + driver.value_or("no driver chosen"));
            const ScopedEnv chosen("SDL_VIDEODRIVER", driver);
            ::testing::internal::CaptureStdout();
            ::testing::internal::CaptureStderr();
            onWorker([](GraphicsController* graphics, FrameCapture& capture) {
                graphics->setVisualMode(true);
                graphics->update();
                EXPECT_FALSE(graphics->isWindowOpen());
                EXPECT_EQ(capture.frames, 0);
            });
            std::fflush(stdout);
            const std::string out = ::testing::internal::GetCapturedStdout();
            const std::string err = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(out, "");
            EXPECT_EQ(err, "SDL initialization failed: " + d.problem + "\n");
            const char* now = std::getenv("SDL_VIDEODRIVER");
            EXPECT_EQ(now != nullptr ? std::optional<std::string>(now) : std::nullopt, driver)
                << "opening the window changed the environment";
        }
    }
}

}  // namespace
