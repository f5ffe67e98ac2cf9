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
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/graphics/DisplayConnection.h"
#include "common/graphics/glut_init.h"
#include "tests/support/held_display.h"
#include "tests/support/scoped_env.h"
#include "training/GraphicsController.h"
#include "training/StandingFitnessFunction.h"

// Xlib's macros (None, Bool, Status...) come last, after every header that might use those names.
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using Rgb = std::array<int, 3>;
using scoped_env::ScopedEnv;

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
        // The framebuffer has the size of the last video mode.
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

// Screen positions of the default camera in a 640 x 480 window.
constexpr int CENTRE_X = 320;
constexpr int TORSO_Y = 264;
constexpr int SKY_Y = 450;
constexpr int GROUND_Y = 60;

// The window as the X server shows it, which is not always what the OpenGL back buffer holds.
struct ServerImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    // x from the left, y from the top, in window pixels.
    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }

    // The vertical field of view is fixed: the torso keeps its place relative to the height.
    Rgb torso() const { return at(width / 2, height / 2 - (TORSO_Y - 240) * height / 480); }
};

// One colour channel of an X pixel, scaled to 0..255.
int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) {
        return 0;
    }
    while ((mask & 1) == 0) {
        mask >>= 1;
        pixel >>= 1;
    }
    return static_cast<int>((pixel & mask) * 255 / mask);
}

// A client of its own, as a window manager or xdotool is: it resizes SDL's window through the
// server, so that SDL learns of the new size from the server's notification, and reads back what
// the server shows in the window.
class XClient {
  public:
    XClient() : mDisplay(openX11Display(mProblem)) {}
    ~XClient() {
        if (mDisplay != nullptr) {
            XCloseDisplay(mDisplay);
        }
    }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const { return mDisplay != nullptr; }
    const std::string& problem() const { return mProblem; }
    int screenWidth() const { return DisplayWidth(mDisplay, DefaultScreen(mDisplay)); }
    int screenHeight() const { return DisplayHeight(mDisplay, DefaultScreen(mDisplay)); }

    void resize(Window window, int width, int height) {
        XResizeWindow(mDisplay, window, static_cast<unsigned>(width),
                      static_cast<unsigned>(height));
        XSync(mDisplay, False);
    }

    // Waits until the server has done SDL's requests (the last swap among them), then reads the
    // whole window.
    ServerImage read(const SDL_SysWMinfo& sdl) {
        sdl.info.x11.lock_func();
        XSync(sdl.info.x11.display, False);
        sdl.info.x11.unlock_func();
        XSync(sdl.info.x11.gfxdisplay, False);
        ServerImage shown;
        XWindowAttributes attributes;
        if (XGetWindowAttributes(mDisplay, sdl.info.x11.wmwindow, &attributes) == 0 ||
            attributes.map_state != IsViewable) {
            return shown;
        }
        const int width = attributes.width;
        const int height = attributes.height;
        XImage* image =
            XGetImage(mDisplay, sdl.info.x11.wmwindow, 0, 0, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return shown;
        }
        shown.width = width;
        shown.height = height;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long pixel = XGetPixel(image, x, y);
                shown.pixels.push_back({channel(pixel, image->red_mask),
                                        channel(pixel, image->green_mask),
                                        channel(pixel, image->blue_mask)});
            }
        }
        XDestroyImage(image);
        return shown;
    }

  private:
    std::string mProblem;
    Display* mDisplay;
};

// SDL's windows; on the thread that opened the window.
bool sdlWindows(SDL_SysWMinfo* info) {
    SDL_VERSION(&info->version);
    return SDL_GetWMInfo(info) == 1;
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

            client.resize(sdl.info.x11.wmwindow, size.width, size.height);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (graphics->getWindowWidth() != size.width ||
                   graphics->getWindowHeight() != size.height) {
                ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "no resize arrived";
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                graphics->update();
            }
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
        });
    }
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
TEST(GraphicsControllerTest, MissingDisplayFailsAtOnceWithOneLineAndNoTextDriver) {
    EXPECT_STREQ(std::getenv("SDL_VIDEODRIVER"), "x11")
        << "the tests' main chooses SDL's driver before any thread starts";
    // Held while the test runs, so that no other test's stand-in server appears there.
    const held_display::HeldDisplay held(held_display::HeldDisplay::Server::Missing);
    ASSERT_TRUE(held.held());
    const std::string missing = held.display();
    const ScopedEnv display("DISPLAY", missing);
    const std::optional<std::string> drivers[] = {"x11", std::nullopt};
    for (const std::optional<std::string>& driver : drivers) {
        SCOPED_TRACE(driver.value_or("no driver chosen"));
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
        EXPECT_EQ(err, "SDL initialization failed: no X server at display " + missing + "\n");
        const char* now = std::getenv("SDL_VIDEODRIVER");
        EXPECT_EQ(now != nullptr ? std::optional<std::string>(now) : std::nullopt, driver)
            << "opening the window changed the environment";
    }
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
