// llvmpipe sets up process-wide state the first time it draws a lit sphere and keeps it until
// exit, allocated from its generated code, which the leak checker cannot attribute to any library.
// One sphere is drawn with leak detection off before the tests, so that only the tests' own
// allocations are checked.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <thread>

#include "common/graphics/DisplayConnection.h"
#include "common/graphics/solid_sphere.h"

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

namespace {

class DriverWarmUp : public ::testing::Environment {
  public:
    void SetUp() override {
        std::thread([] {
            if (initSdlVideo() && SDL_SetVideoMode(64, 64, 0, SDL_OPENGL) != nullptr) {
#if TARVO_LEAK_CHECKED
                __lsan_disable();
#endif
                drawSolidSphere(1.0, 16, 16);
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

}  // namespace
