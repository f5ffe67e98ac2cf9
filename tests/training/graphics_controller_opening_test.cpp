// Openings of the visualization window that fail: the controller falls back to fast mode without
// drawing, and a missing display or a value that is no display name fails at once with one line
// and no text-terminal driver, as does a screen the server lacks once its set-up shows it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"
#include "training/GraphicsController.h"
#include "visualization_capture.h"

// Last: its macros (None, Bool, ...) would clash with the headers above.
#include <X11/Xlib.h>

using namespace visualization;
using scoped_env::ScopedEnv;

namespace {

// "N screen(s)" as the server of `display` counts them.
std::string screens(const std::string& display) {
    Display* connection = XOpenDisplay(display.c_str());
    if (connection == nullptr) {
        return "no connection";
    }
    const int count = ScreenCount(connection);
    XCloseDisplay(connection);
    return std::to_string(count) + (count == 1 ? " screen" : " screens");
}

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
    const char* ownDisplay = std::getenv("DISPLAY");
    ASSERT_NE(ownDisplay, nullptr);
    const std::string testDisplay = ownDisplay;
    const struct {
        std::string display;
        std::string problem;
    } displays[] = {
        {missing, "no X server at display " + missing},
        {"bogus", "bogus is not an X display name (one looks like HOST:NUMBER or :NUMBER)"},
        {"", "no X display: DISPLAY is empty"},
        {"/no/such/socket",
         "/no/such/socket is not an X display name (one looks like HOST:NUMBER or :NUMBER)"},
        {"tcp/" + missing, "tcp/" + missing +
                               " connects to nothing: libX11 takes a protocol other than unix "
                               "only with a host"},
        // The tests' own server, asked for a screen past the ones it has.
        {testDisplay + ".9", "display " + testDisplay + " has " + screens(testDisplay) + "; " +
                                 testDisplay + ".9 asks for screen 9"},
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
