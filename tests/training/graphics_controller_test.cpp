// The visualization window under the X display: opened, drawn, steered and closed on a worker
// thread, as the training does it.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glut.h>
#include <SDL/SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#define TARVO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVO_LEAK_CHECKED 1
#endif
#endif
#ifndef TARVO_LEAK_CHECKED
#define TARVO_LEAK_CHECKED 0
#endif
#if TARVO_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "common/graphics/glut_init.h"
#include "training/GraphicsController.h"
#include "training/StandingFitnessFunction.h"

namespace {

using Rgb = std::array<int, 3>;

// llvmpipe sets up process-wide state the first time it draws GLUT's sphere and keeps it until
// exit, allocated from its generated code, which the leak checker cannot attribute to any library.
// Draw one sphere with leak detection off before the tests, so that only the tests' own allocations
// are checked.
class DriverWarmUp : public ::testing::Environment {
  public:
    void SetUp() override {
        std::thread([] {
            if (initSdlVideo() && SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) != nullptr) {
                ensureGlutInitialised();
#if TARVO_LEAK_CHECKED
                __lsan_disable();
#endif
                glutSolidSphere(1.0, 16, 16);
                glFinish();
#if TARVO_LEAK_CHECKED
                __lsan_enable();
#endif
            }
            SDL_Quit();
        }).join();
    }
};

const auto* const warmUp = ::testing::AddGlobalTestEnvironment(new DriverWarmUp);

// What the last frame showed, read back before the buffers were swapped.
struct FrameCapture {
    int width = 0;
    int height = 0;
    int frames = 0;
    float projectionAspect = 0.0f;
    std::vector<unsigned char> pixels;

    void capture(int windowWidth, int windowHeight) {
        ++frames;
        width = windowWidth;
        height = windowHeight;
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLfloat projection[16] = {};
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        projectionAspect = projection[5] / projection[0];
        // The framebuffer keeps the size the window was opened with.
        const SDL_Surface* surface = SDL_GetVideoSurface();
        readWidth = surface->w;
        readHeight = surface->h;
        pixels.assign(static_cast<size_t>(readWidth * readHeight * 3), 0);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, readWidth, readHeight, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }

    // x from the left, y from the bottom, in framebuffer pixels.
    Rgb at(int x, int y) const {
        const size_t i = static_cast<size_t>((y * readWidth + x) * 3);
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }

    int readWidth = 0;
    int readHeight = 0;
};

bool near(const Rgb& a, const Rgb& b, int tolerance = 3) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > tolerance) {
            return false;
        }
    }
    return true;
}

const Rgb CLEAR_COLOUR = {204, 204, 178};

void pushButton(Uint8 type, Uint8 button, int x, int y) {
    SDL_Event event = {};
    event.type = type;
    event.button.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = static_cast<Uint16>(x);
    event.button.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

void pushMotion(int x, int y) {
    SDL_Event event = {};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<Uint16>(x);
    event.motion.y = static_cast<Uint16>(y);
    SDL_PushEvent(&event);
}

// A drag with one button, ended by its release so that later pointer events turn nothing.
void drag(Uint8 button, int fromX, int fromY, int toX, int toY) {
    pushButton(SDL_MOUSEBUTTONDOWN, button, fromX, fromY);
    pushMotion(toX, toY);
    pushButton(SDL_MOUSEBUTTONUP, button, toX, toY);
}

void pushResize(int w, int h) {
    SDL_Event event = {};
    event.type = SDL_VIDEORESIZE;
    event.resize.type = SDL_VIDEORESIZE;
    event.resize.w = w;
    event.resize.h = h;
    SDL_PushEvent(&event);
}

// Runs body on a new thread with the scene of a training and a capturing observer.
void onWorker(const std::function<void(GraphicsController*, FrameCapture&)>& body) {
    std::thread worker([&body] {
        StandingFitnessFunction fitness;
        GraphicsController* graphics = GraphicsController::getInstance();
        FrameCapture capture;
        graphics->setFrameObserver([&capture](int w, int h) { capture.capture(w, h); });
        body(graphics, capture);
        graphics->setVisualMode(false);
        graphics->update();
        graphics->setFrameObserver(nullptr);
    });
    worker.join();
}

// Screen positions of the default camera in a 640 x 480 window.
constexpr int CENTRE_X = 320;
constexpr int TORSO_Y = 264;
constexpr int SKY_Y = 450;
constexpr int GROUND_Y = 60;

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
        EXPECT_FLOAT_EQ(capture.projectionAspect, 640.0f / 480.0f);
    });
}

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

TEST(GraphicsControllerTest, FailedOpeningFallsBackToFastModeWithoutDrawing) {
    onWorker([](GraphicsController* graphics, FrameCapture& capture) {
        // The dummy driver has no OpenGL: the video mode cannot be set.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        graphics->setVisualMode(true);
        graphics->update();
        EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "dummy") << "the user's driver is kept";
        unsetenv("SDL_VIDEODRIVER");

        EXPECT_FALSE(graphics->isWindowOpen());
        EXPECT_FALSE(graphics->isVisualMode());
        EXPECT_EQ(capture.frames, 0);
        graphics->update();
        EXPECT_EQ(capture.frames, 0);

        // Asking again opens the window normally.
        graphics->setVisualMode(true);
        graphics->update();
        EXPECT_TRUE(graphics->isWindowOpen());
        EXPECT_EQ(capture.frames, 1);
    });
}

// SDL 1.2 tries its text-terminal drivers when X fails, and those draw on the standard output.
TEST(GraphicsControllerTest, MissingDisplayFailsAtOnceWithOneLineAndNoTextDriver) {
    const std::string display = std::getenv("DISPLAY");
    std::string missing;
    for (int number = 4999; missing.empty() && number < 5100; ++number) {
        const std::string name = ":" + std::to_string(number);
        if (probeDisplayServer(name.c_str()) == DisplayServer::Missing) {
            missing = name;
        }
    }
    ASSERT_FALSE(missing.empty());
    setenv("DISPLAY", missing.c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");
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
    setenv("DISPLAY", display.c_str(), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "SDL initialization failed: no X server at display " + missing + "\n");
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "x11");
    unsetenv("SDL_VIDEODRIVER");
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

}  // namespace

namespace {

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
    onWorker([](GraphicsController* g, FrameCapture&) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        g->setVisualMode(true);
        g->update();
        unsetenv("SDL_VIDEODRIVER");
        EXPECT_FALSE(g->isVisualMode());
    });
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
