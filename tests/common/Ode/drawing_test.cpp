// Drawing of the physical objects and the light, captured through OpenGL's feedback mode and
// state queries in a small SDL window.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/ODESphere.h"
#include "common/Ode/body_transform.h"
#include "common/graphics/DisplayConnection.h"
#include "common/graphics/LightSource.h"

namespace {

using Vertex = std::array<float, 3>;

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

    // Every vertex of the polygons that `draw` sends, in scene coordinates, through the feedback
    // buffer: each vertex once per polygon that holds it.
    template <typename Draw>
    std::vector<Vertex> capturedVertices(Draw draw) {
        std::vector<GLfloat> buffer(1 << 16);
        glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        std::vector<Vertex> vertices;
        if (used < 0) {
            ADD_FAILURE() << "feedback buffer of " << buffer.size() << " values overflowed";
            return vertices;
        }
        for (GLint i = 0; i < used;) {
            const GLint token = static_cast<GLint>(buffer[i++]);
            if (token != GL_POLYGON_TOKEN) {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            const int n = static_cast<int>(buffer[i++]);
            for (int v = 0; v < n; ++v, i += 3) {
                // Window x, y in 0..kSize; window depth 0..1 maps to z from +kHalf to -kHalf.
                vertices.push_back(
                    {buffer[i] - kHalf, buffer[i + 1] - kHalf, (0.5f - buffer[i + 2]) * 2 * kHalf});
            }
        }
        return vertices;
    }

    // The object's polygons in scene coordinates, through the feedback buffer.
    template <typename Draw>
    Bounds capture(Draw draw) {
        Bounds b;
        for (const Vertex& p : capturedVertices(draw)) {
            for (int a = 0; a < 3; ++a) {
                b.min[a] = std::min(b.min[a], p[a]);
                b.max[a] = std::max(b.max[a], p[a]);
            }
            ++b.vertices;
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

// The sphere has its poles on z and its rings 9 degrees apart: turned by 4.5 degrees about x, no
// vertex reaches the top in z any more.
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

// Half the head test's window, in scene units.
constexpr float kHeadView = 0.8f;

// Draws `head` as the window draws the human's head: the window's light, the material that the
// ground drawn before it leaves behind, culling and depth test, on black. The red channel read
// back from the window.
std::vector<unsigned char> drawnAsInTheWindow(ODESphere& head) {
    constexpr int kSize = DrawingTest::kSize;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-kHeadView, kHeadView, -kHeadView, kHeadView, -kHeadView, kHeadView);
    glMatrixMode(GL_MODELVIEW);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    LightSource light(0, -30, 10, 30);
    light.draw();
    setStaticMaterial();
    head.draw();
    std::vector<unsigned char> red(kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_RED, GL_UNSIGNED_BYTE, red.data());
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    return red;
}

struct DiscComparison {
    int drawnOutside = 0;
    int wrongInside = 0;
    float worstError = 0;
    std::string worst;
};

// Compares `red` with a sphere of `radius` in the middle of the window, lit as the light of
// drawnAsInTheWindow lights outward normals: ambient, plus diffuse in proportion to the normal's
// cosine to the light. A thin ring at the rim, where the polygons cut the circle, is left out.
DiscComparison compareWithLitSphere(const std::vector<unsigned char>& red, float radius) {
    constexpr int kSize = DrawingTest::kSize;
    // Red: the scene's ambient 0.2 and the light's 0.5, its diffuse 0.9, on the material's 0.5.
    constexpr float kAmbient = (0.2f + 0.5f) * 0.5f;
    constexpr float kDiffuse = 0.9f * 0.5f;
    const float length = std::sqrt(30.0f * 30.0f + 10.0f * 10.0f + 30.0f * 30.0f);
    const float toLight[3] = {-30 / length, 10 / length, 30 / length};
    DiscComparison result;
    for (int row = 0; row < kSize; ++row) {
        for (int column = 0; column < kSize; ++column) {
            // The pixel's centre, in radii from the sphere's centre.
            const float x = ((column + 0.5f) * 2 * kHeadView / kSize - kHeadView) / radius;
            const float y = ((row + 0.5f) * 2 * kHeadView / kSize - kHeadView) / radius;
            const float r2 = x * x + y * y;
            const int shown = red[static_cast<size_t>(row * kSize + column)];
            if (r2 > 1.05f * 1.05f) {
                result.drawnOutside += shown != 0 ? 1 : 0;
            } else if (r2 < 0.95f * 0.95f) {
                const float cosine =
                    x * toLight[0] + y * toLight[1] + std::sqrt(1 - r2) * toLight[2];
                const float expected = 255 * (kAmbient + kDiffuse * std::max(cosine, 0.0f));
                const float error = std::abs(shown - expected);
                result.wrongInside += error > 12 ? 1 : 0;
                if (error > result.worstError) {
                    result.worstError = error;
                    result.worst = "red " + std::to_string(shown) + " at (" +
                                   std::to_string(column) + ", " + std::to_string(row) +
                                   "), expected " + std::to_string(expected);
                }
            }
        }
    }
    return result;
}

// Read back from a window, the head fills its disc and is shaded as its outward normals take the
// light: brightest towards the light, ambient only on the far side.
TEST_F(DrawingTest, HeadFillsItsDiscLitOnTheLightsSide) {
    constexpr float kHeadRadius = 0.5f * 1.3f;  // the human's, at the training's scale
    ODESphere head(&sim, true, false, "", "", 0, 0, 0, kHeadRadius);
    const DiscComparison shown = compareWithLitSphere(drawnAsInTheWindow(head), kHeadRadius);
    EXPECT_EQ(shown.drawnOutside, 0);
    EXPECT_EQ(shown.wrongInside, 0) << "worst: " << shown.worst;
}

// Vertices nearer than this, in scene units, are one vertex sent with several polygons.
constexpr float kSameVertex = 1e-3f;

// The distinct vertices of `sent`, grouped into rings of equal z, from the lowest z up.
std::vector<std::vector<Vertex>> ringsAlongZ(const std::vector<Vertex>& sent) {
    std::vector<Vertex> distinct;
    for (const Vertex& v : sent) {
        const bool seen = std::any_of(distinct.begin(), distinct.end(), [&](const Vertex& d) {
            return std::abs(d[0] - v[0]) < kSameVertex && std::abs(d[1] - v[1]) < kSameVertex &&
                   std::abs(d[2] - v[2]) < kSameVertex;
        });
        if (!seen) {
            distinct.push_back(v);
        }
    }
    std::sort(distinct.begin(), distinct.end(),
              [](const Vertex& a, const Vertex& b) { return a[2] < b[2]; });
    std::vector<std::vector<Vertex>> rings;
    for (const Vertex& v : distinct) {
        if (rings.empty() || v[2] - rings.back().back()[2] > kSameVertex) {
            rings.emplace_back();
        }
        rings.back().push_back(v);
    }
    return rings;
}

// The head's tessellation, counted on its distinct vertices so that neither how the driver splits
// quads into triangles nor their order matters: 20 stacks give 21 rings along the sphere's axis
// (z), poles included, and 20 slices give 20 vertices on each ring between the poles.
TEST_F(DrawingTest, HeadIsDrawnWithTwentySlicesAndTwentyStacks) {
    constexpr size_t kSlices = 20;
    constexpr size_t kStacks = 20;
    // Nearly the whole view, so that neighbouring vertices lie at least a pixel apart.
    constexpr float kRadius = 30;
    ODESphere head(&sim, true, false, "", "", 0, 0, 0, kRadius);
    glDisable(GL_CULL_FACE);
    const std::vector<std::vector<Vertex>> rings =
        ringsAlongZ(capturedVertices([&] { head.draw(); }));
    ASSERT_GE(rings.size(), 2u);

    EXPECT_EQ(rings.size(), kStacks + 1) << "stacks: rings from pole to pole";
    for (const auto& pole : {rings.front(), rings.back()}) {
        ASSERT_EQ(pole.size(), 1u) << "a pole at z " << pole[0][2];
        EXPECT_NEAR(std::abs(pole[0][2]), kRadius, 1e-3f);
        EXPECT_NEAR(std::hypot(pole[0][0], pole[0][1]), 0, 1e-3f);
    }
    std::vector<size_t> perRing;
    for (size_t r = 1; r + 1 < rings.size(); ++r) {
        perRing.push_back(rings[r].size());
    }
    EXPECT_EQ(perRing, std::vector<size_t>(perRing.size(), kSlices))
        << "slices: vertices on each ring between the poles";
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
