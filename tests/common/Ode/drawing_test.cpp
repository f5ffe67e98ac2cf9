// Drawing of the physical objects and the light, captured through OpenGL's feedback mode and
// state queries in a small SDL window.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/ODESphere.h"
#include "common/graphics/DisplayConnection.h"
#include "common/graphics/LightSource.h"

namespace {

struct Bounds {
    float min[3] = {1e9f, 1e9f, 1e9f};
    float max[3] = {-1e9f, -1e9f, -1e9f};
    int vertices = 0;
};

class DrawingTest : public ::testing::Test {
  public:
    static constexpr int kSize = 64;
    // Scene units per window unit: glOrtho over [-kHalf, kHalf] on every axis.
    static constexpr float kHalf = 32.0f;

    static void SetUpTestSuite() {
        // No SDL_Quit at exit: it unloads the GL driver before the leak check, which then cannot
        // match the driver's own allocations against the suppressions.
        static const bool opened =
            initSdlVideo() && SDL_SetVideoMode(kSize, kSize, 0, SDL_OPENGL) != nullptr;
        ASSERT_TRUE(opened) << SDL_GetError();
    }

  protected:
    void SetUp() override {
        glViewport(0, 0, kSize, kSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-kHalf, kHalf, -kHalf, kHalf, -kHalf, kHalf);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        for (int i = 0; i < 8; ++i) {
            glDisable(GL_LIGHT0 + i);
        }
    }

    // The object's polygons in scene coordinates, through the feedback buffer.
    template <typename Draw>
    Bounds capture(Draw draw) {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        Bounds b;
        for (GLint i = 0; i < used;) {
            const GLint token = static_cast<GLint>(buffer[i++]);
            if (token != GL_POLYGON_TOKEN) {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            const int n = static_cast<int>(buffer[i++]);
            for (int v = 0; v < n; ++v, i += 3) {
                // Window x, y in 0..kSize; window depth 0..1 maps to z from +kHalf to -kHalf.
                const float p[3] = {buffer[i] - kHalf, buffer[i + 1] - kHalf,
                                    (0.5f - buffer[i + 2]) * 2 * kHalf};
                for (int a = 0; a < 3; ++a) {
                    b.min[a] = std::min(b.min[a], p[a]);
                    b.max[a] = std::max(b.max[a], p[a]);
                }
                ++b.vertices;
            }
        }
        return b;
    }

    ODESimulator sim{-68.67f, false};
};

void expectBounds(const Bounds& b, const float (&min)[3], const float (&max)[3]) {
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(b.min[a], min[a], 1e-3f) << "axis " << a;
        EXPECT_NEAR(b.max[a], max[a], 1e-3f) << "axis " << a;
    }
}

TEST_F(DrawingTest, GroundBoxDrawsGreyFacesAtItsExtent) {
    ODEBox ground(&sim, false, false, "", "", 0, -1, 0, 40, 2, 40);
    // Culling keeps only the faces turned towards the viewer (+z): the front face alone.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    const Bounds front = capture([&] { ground.draw(); });
    glDisable(GL_CULL_FACE);
    EXPECT_GT(front.vertices, 0);
    expectBounds(front, {-20, -2, 20}, {20, 0, 20});
    const Bounds all = capture([&] { ground.draw(); });
    expectBounds(all, {-20, -2, -20}, {20, 0, 20});
    GLfloat colour[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.5f);
    EXPECT_FLOAT_EQ(colour[3], 1.0f);
}

TEST_F(DrawingTest, DynamicBoxIsDrawnWithItsBodyRotation) {
    ODEBox box(&sim, true, false, "", "", 3, 4, 5, 8, 2, 1);
    dQuaternion q;
    dQFromAxisAndAngle(q, 0, 0, 1, M_PI / 2);  // x turns into y
    dBodySetQuaternion(box.getBody(), q);
    expectBounds(capture([&] { box.draw(); }), {2, 0, 4.5f}, {4, 8, 5.5f});
    EXPECT_FLOAT_EQ(box.getPosition().y, 4.0f);
}

// glutSolidSphere puts its poles on z and its rings 9 degrees apart: turned by 4.5 degrees about x,
// no vertex reaches the top in z any more.
TEST_F(DrawingTest, DynamicSphereIsDrawnTurnedAndStaticOneUpright) {
    const dReal halfRing = M_PI / 40;
    ODESphere ball(&sim, true, false, "", "", 1, 2, 3, 4);
    const Bounds upright = capture([&] { ball.draw(); });
    expectBounds(upright, {-3, -2, -1}, {5, 6, 7});
    ball.setRotation(0, halfRing);
    EXPECT_LT(capture([&] { ball.draw(); }).max[2], 7 - 0.005f);

    ODESphere fixed(&sim, false, false, "", "", -5, 0, 0, 1);
    fixed.setRotation(0, halfRing);
    expectBounds(capture([&] { fixed.draw(); }), {-6, -1, -1}, {-4, 1, 1});
}

TEST_F(DrawingTest, HumanDrawsAllItsParts) {
    ODEHuman human(&sim, false, 0, 6.11f, 0, 1.3f);
    const Bounds b = capture([&] { human.draw(); });
    // Head top at 8.71, soles at 0, arms out to 1.3, feet forward to 0.975.
    expectBounds(b, {-1.3f, 0, -0.65f}, {1.3f, 8.71f, 0.975f});
}

TEST_F(DrawingTest, LightWithIndexOutsideRangeTouchesNoLight) {
    for (int index : {8, -1}) {
        LightSource light(index, 1, 2, 3);
        light.draw();
        for (int i = 0; i < 8; ++i) {
            EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << index;
        }
    }
}

TEST_F(DrawingTest, LightIsDirectionalAndTakesItsPositionAtDraw) {
    LightSource light(2, 1, 2, 3);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
    GLfloat position[4];
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[2], 3.0f);
    EXPECT_FLOAT_EQ(position[3], 0.0f);
    light.setPosition(0, 5, 0);
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[1], 2.0f);
    light.draw();
    glGetLightfv(GL_LIGHT2, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[1], 5.0f);
    EXPECT_FLOAT_EQ(position[0], 0.0f);
}

}  // namespace
