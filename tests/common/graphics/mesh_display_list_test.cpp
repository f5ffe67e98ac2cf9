// Drawing meshes in a real OpenGL context: immediate mode, the compiled display list, run switching
// and corners that point outside the arrays.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>

#include "common/graphics/ObjModel.h"
#include "mesh_test_support.h"

namespace {

using mesh_test::expectColour;
using mesh_test::GlWindowTest;

// quad.obj samples texel (0,0) of checker.bmp on its left half and texel (1,1) of checker.png on
// its right half.
const std::array<int, 3> kLeftTexel = {200, 30, 10};
const std::array<int, 3> kRightTexel = {60, 60, 60};

using MeshDrawing = GlWindowTest;

TEST_F(MeshDrawing, DisplayListBindsEachRunsTextureAndFreesTheGeometry) {
    ObjModel model;
    model.loadObj(".", "quad.obj");
    model.buildDisplayList();
    ASSERT_TRUE(model.listBuilt());
    EXPECT_TRUE(glIsList(model.getDisplayList()));
    EXPECT_TRUE(model.isTextured());

    // Only the faces, the texture names and the library name remain.
    EXPECT_EQ(model.getVertexCount(), 0);
    const float *x = nullptr, *y = nullptr, *z = nullptr;
    model.getVertexArrays(&x, &y, &z);
    EXPECT_EQ(x, nullptr);
    EXPECT_EQ(model.getNormalCount(), 0);
    EXPECT_EQ(model.getTexCoordCount(), 0);
    EXPECT_EQ(model.getRunCount(), 0);
    EXPECT_TRUE(model.getMaterials().empty());
    EXPECT_EQ(model.getPath(), "");
    EXPECT_EQ(model.getFaceCount(), 4);
    EXPECT_EQ(model.getTextureIds().size(), 2u);
    EXPECT_EQ(model.getMtlLib(), "quad.mtl");

    model.draw();
    expectColour(leftHalf(), kLeftTexel);
    expectColour(rightHalf(), kRightTexel);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));

    // A second build has nothing left to compile from and leaves the list alone.
    const unsigned int list = model.getDisplayList();
    model.buildDisplayList();
    EXPECT_EQ(model.getDisplayList(), list);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(MeshDrawing, ImmediateModeSwitchesTexturesAtEachRun) {
    ObjModel model;
    model.loadObj(".", "quad.obj");
    ASSERT_EQ(model.readMaterials(0), ObjModel::kMaterialsRead);
    model.draw();
    expectColour(leftHalf(), kLeftTexel);
    expectColour(rightHalf(), kRightTexel);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

TEST_F(MeshDrawing, UntexturedImmediateModeKeepsTheCurrentColour) {
    ObjModel model;
    model.loadObj(".", "colour_quad.obj");
    glColor3f(0.0f, 0.0f, 1.0f);
    model.draw();
    expectColour(leftHalf(), {0, 0, 255});
    expectColour(rightHalf(), {0, 0, 255});
}

// The first library of colour_quad.obj is missing, so the list is built from the colours read
// from its last one. The faces before the first run take material 0 (red); of the two runs that
// start at face 2 only the first (green) is switched to, never the second (blue).
TEST_F(MeshDrawing, ColourListSwitchesOncePerFace) {
    ObjModel model;
    model.loadObj(".", "colour_quad.obj");
    ASSERT_EQ(model.readMaterialLibrary(ObjModel::kSkipTextures), ObjModel::kMaterialsRead);
    testing::internal::CaptureStdout();
    model.buildDisplayList();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Material File Missing\n");
    ASSERT_TRUE(model.listBuilt());
    EXPECT_FALSE(model.isTextured());
    glColor3f(1.0f, 1.0f, 1.0f);
    model.draw();
    expectColour(leftHalf(), {255, 0, 0});
    expectColour(rightHalf(), {0, 255, 0});
}

// Every face of these files is drawn and compiled; the sanitizer builds catch any read past the
// arrays.
TEST_F(MeshDrawing, MalformedMeshesDrawAndCompileWithoutReadingOutside) {
    for (const char* file : {"bad_indices.obj", "no_vertices.obj", "truncated.obj",
                             "long_names.obj", "garbage.obj", "crlf.obj", "forms.obj"}) {
        SCOPED_TRACE(file);
        ObjModel model;
        model.loadObj(".", file);
        model.drawImmediate();
        testing::internal::CaptureStdout();
        model.buildDisplayList();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(model.listBuilt());
        model.draw();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Corners at 0 and below take the first element; a corner past the vertices drops its face.
TEST_F(MeshDrawing, CornersOutsideTheArraysDrawTheFirstElementOrNothing) {
    ObjModel model;
    model.loadObj("", mesh_test::writeTempObj("mesh_corners.obj",
                                              "v -1 -1 0\nv 3 -1 0\nv -1 3 0\n"
                                              "f 0 -7 3\n"    // (-1,-1) (-1,-1) (-1,3): no area
                                              "f 1 2 4\n"));  // past the vertices
    model.draw();
    expectColour(leftHalf(), {0, 0, 0});

    ObjModel whole;
    whole.loadObj(
        "", mesh_test::writeTempObj("mesh_whole.obj", "v -1 -1 0\nv 3 -1 0\nv -1 3 0\nf -5 2 3\n"));
    whole.draw();
    expectColour(leftHalf(), {255, 255, 255});
    expectColour(rightHalf(), {255, 255, 255});
}

TEST_F(MeshDrawing, EmptyModelDrawsNothing) {
    ObjModel model;
    model.draw();
    model.buildDisplayList();
    model.draw();
    expectColour(leftHalf(), {0, 0, 0});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
