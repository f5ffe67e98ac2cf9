// Shared helpers of the mesh tests: the fixture folder, throw-away OBJ files and an OpenGL window.
#ifndef TARVO_TESTS_COMMON_GRAPHICS_MESH_TEST_SUPPORT_H
#define TARVO_TESTS_COMMON_GRAPHICS_MESH_TEST_SUPPORT_H

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "common/graphics/DisplayConnection.h"

namespace mesh_test {

inline std::string meshDir() {
    return std::string(TARVO_TEST_DATA) + "/meshes";
}

// Runs each test in the fixture folder, so that models load with the short directory ".", as the
// program loads its own from "./data".
class InMeshDir : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mOldDir = cwd;
        ASSERT_EQ(chdir(meshDir().c_str()), 0) << meshDir();
    }
    void TearDown() override { ASSERT_EQ(chdir(mOldDir.c_str()), 0); }

  private:
    std::string mOldDir;
};

// A folder of this process for throw-away files, with a short path: model paths are limited to
// 79 characters, which the test runner's own scratch folders may exceed.
inline const std::string& scratchDir() {
    struct Folder {
        std::string path;
        Folder() {
            char name[] = "/tmp/tarvo_mesh_XXXXXX";
            if (mkdtemp(name) != nullptr)
                path = name;
        }
        ~Folder() {
            std::error_code ignored;
            if (!path.empty())
                std::filesystem::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    return folder.path;
}

// Writes an OBJ file of the given lines into the scratch folder and returns its path.
inline std::string writeTempObj(const std::string& name, const std::string& text) {
    const std::string path = scratchDir() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// An OBJ file that names one of the fixture MTL files and has one run per name.
inline std::string probeObj(const std::string& mtlFixture, const std::vector<std::string>& runs) {
    std::string text = "mtllib " + meshDir() + "/" + mtlFixture + "\n";
    for (const std::string& run : runs) {
        text += "usemtl " + run + "\nf 1 1 1\n";
    }
    return writeTempObj("mesh_probe.obj", text);
}

// Tests drawing into an SDL OpenGL window of 64 x 64 pixels, from a plain 2D state.
class GlWindowTest : public InMeshDir {
  public:
    static constexpr int kSize = 64;

    // One window serves every test of the process. The window is never closed: closing unloads
    // Mesa's driver, and the leak checker at exit could then no longer tell the driver's own blocks
    // from ours.
    static bool openWindow() {
        static const bool opened = [] {
            // Without Mesa's rasterizer threads the leak checker's stop-the-world pass at exit
            // has only our own thread to stop; with them it crashed now and then.
            setenv("LP_NUM_THREADS", "0", 0);
            if (!initSdlVideo()) {
                return false;
            }
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            return SDL_SetVideoMode(kSize, kSize, 0, SDL_OPENGL) != nullptr;
        }();
        return opened;
    }

  protected:
    void SetUp() override {
        InMeshDir::SetUp();
        ASSERT_TRUE(openWindow()) << SDL_GetError();
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    static std::array<int, 3> pixelAt(int x, int y) {
        unsigned char rgb[3] = {0, 0, 0};
        glFinish();
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    static std::array<int, 3> leftHalf() { return pixelAt(kSize / 4, kSize / 2); }
    static std::array<int, 3> rightHalf() { return pixelAt(3 * kSize / 4, kSize / 2); }
};

// Colours compare within one step of rounding.
inline void expectColour(const std::array<int, 3>& actual, const std::array<int, 3>& expected) {
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(actual[c], expected[c], 1) << "channel " << c;
    }
}

}  // namespace mesh_test

#endif
