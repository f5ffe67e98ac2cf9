// GLUT is initialised on a connection from the shared display retries: freeglut's own glutInit
// ends the process when its connection fails, which a busy X server does now and then.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/graphics/DisplayConnection.h"
#include "common/graphics/glut_init.h"

namespace {

TEST(GlutInitDeathTest, NoConnectionIsAnsweredWithoutEndingTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string missing;
    for (int number = 7200; missing.empty() && number < 7400; ++number) {
        const std::string name = ":" + std::to_string(number);
        if (probeDisplayServer(name.c_str()) == DisplayServer::Missing) {
            missing = name;
        }
    }
    ASSERT_FALSE(missing.empty());
    EXPECT_EXIT(
        {
            setenv("DISPLAY", missing.c_str(), 1);
            std::string problem;
            const bool first = initialiseGlut(problem);
            std::fprintf(stderr, "%s\n", problem.c_str());
            // A later call tries again, and fails the same way.
            const bool second = initialiseGlut(problem);
            std::_Exit(!first && !second && !ensureGlutInitialised() ? 0 : 2);
        },
        ::testing::ExitedWithCode(0), "^no X server at display " + missing + "\n$");
}

// freeglut's call reaches the stand-in for XOpenDisplay that hands it the connection: the
// process resolves the name to it, not to Xlib's, in every build of the tests.
TEST(GlutInitTest, GlutsConnectionIsOpenedThroughTheHandOver) {
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(xlib, nullptr) << "Xlib is not loaded";
    void* resolved = dlsym(RTLD_DEFAULT, "XOpenDisplay");
    EXPECT_NE(resolved, nullptr);
    EXPECT_NE(resolved, dlsym(xlib, "XOpenDisplay"));
    dlclose(xlib);
}

}  // namespace
