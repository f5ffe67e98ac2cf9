// Reading OBJ files: counting, face forms, bounds, offsets, the second reader and long texts.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

#include "common/graphics/ObjModel.h"
#include "mesh_test_support.h"

namespace {

using mesh_test::InMeshDir;

// Expected index of each of the three corners for vertex, texture and normal, with 0 where the
// face form gives none.
struct Corners {
    int v[3], t[3], n[3];
};

// All nine indices are compared, and each failure is tagged with its corner.
void expectFace(const ObjFace& face, const Corners& expected) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(face.corners[i].vertex, expected.v[i]) << "corner " << i;
        EXPECT_EQ(face.corners[i].texCoord, expected.t[i]) << "corner " << i;
        EXPECT_EQ(face.corners[i].normal, expected.n[i]) << "corner " << i;
    }
}

// The index must be below getFaceCount(), because nothing here checks it before reading the face
// array.
const ObjFace& faceAt(const ObjModel& model, int index) {
    const ObjFace* faces = nullptr;
    model.getFaces(&faces);
    return faces[index];
}

using ObjReader = InMeshDir;

// The vertex arrays are separate x, y and z arrays indexed from 0, so x[1], y[1] and z[1] form the
// second vertex.
TEST_F(ObjReader, FirstPassCountsOnlyKeywordsAtTheStartOfTheLine) {
    ObjModel model;
    model.loadObj(".", "forms.obj");
    // The indented "v" and "vn" lines, "vtx" and a bare "usemtl" count for nothing.
    EXPECT_EQ(model.getVertexCount(), 2);
    EXPECT_EQ(model.getTexCoordCount(), 1);
    EXPECT_EQ(model.getNormalCount(), 1);
    EXPECT_EQ(model.getFaceCount(), 5);
    ASSERT_EQ(model.getRunCount(), 1);
    EXPECT_EQ(model.getMaterials()[0].name, "a");
    EXPECT_EQ(model.getRunStarts()[0], 0);
    const float *x, *y, *z;
    model.getVertexArrays(&x, &y, &z);
    EXPECT_EQ(x[1], -1.0f);
    EXPECT_EQ(y[1], 5.0f);
    EXPECT_EQ(z[1], 0.0f);
}

TEST_F(ObjReader, ReadsTheThreeFaceFormsAndTrianglesOnly) {
    ObjModel model;
    model.loadObj(".", "forms.obj");
    ASSERT_EQ(model.getFaceCount(), 5);
    const Corners expected[] = {
        {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}},  // f 1 2 3
        {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}},  // f 1//4 2//5 3//6
        {{1, 2, 3}, {7, 8, 9}, {4, 5, 6}},  // f 1/7/4 2/8/5 3/9/6
        {{1, 2, 3}, {0, 0, 0}, {0, 0, 0}},  // f 1 2 3 4: the first triangle
        {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}},  // f 1/2 3/4 5/6: the full form stops at the blank
    };
    for (int f = 0; f < 5; ++f) {
        SCOPED_TRACE("face " + std::to_string(f));
        expectFace(faceAt(model, f), expected[f]);
    }
}

// Bounds come in min/max pairs per axis. Here they are x from -1 to 1, y from -2 to 5 and z from 0
// to 3.
TEST_F(ObjReader, BoundsFollowTheVerticesAndTheOffsetMovesOnlyTheBounds) {
    ObjModel model;
    model.loadObj(".", "forms.obj");
    const float expected[6] = {-1.0f, 1.0f, -2.0f, 5.0f, 0.0f, 3.0f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(model.getBounds()[i], expected[i]) << i;
    }
    // With an offset of (10, 20, 30), the bounds move at once, for example -1 + 10 = 9 and 5 + 20
    // = 25. The vertices only move on applyOffset, so x[0] goes from 1 to 11.
    model.setOffset(10.0f, 20.0f, 30.0f);
    const float moved[6] = {9.0f, 11.0f, 18.0f, 25.0f, 30.0f, 33.0f};
    const float *x, *y, *z;
    model.getVertexArrays(&x, &y, &z);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(model.getBounds()[i], moved[i]) << i;
    }
    EXPECT_EQ(x[0], 1.0f);
    model.applyOffset();
    EXPECT_EQ(x[0], 11.0f);
    EXPECT_EQ(y[0], 18.0f);
    EXPECT_EQ(z[0], 33.0f);
}

// The path joins the directory and file with "/" only when the directory is not empty, and the
// directory is kept as given.
TEST_F(ObjReader, LastMtllibLineWinsAndTheFullPathIsKept) {
    ObjModel model;
    model.loadObj(".", "forms.obj");
    EXPECT_EQ(model.getMtlLib(), "second.mtl");
    EXPECT_EQ(model.getPath(), "./forms.obj");
    EXPECT_EQ(model.getDir(), ".");

    ObjModel alone;
    alone.loadObj("", "forms.obj");
    EXPECT_EQ(alone.getPath(), "forms.obj");
    EXPECT_EQ(alone.getDir(), "");
}

// The message names the file alone, without the directory, and the bounds stay all zero.
TEST_F(ObjReader, MissingFileNamesTheFileAloneAndLeavesTheModelEmpty) {
    ObjModel model;
    testing::internal::CaptureStdout();
    model.loadObj("no/such/dir", "absent.obj");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening 3D Object File: absent.obj\n");
    EXPECT_EQ(model.getVertexCount(), 0);
    EXPECT_EQ(model.getFaceCount(), 0);
    EXPECT_EQ(model.getPath(), "");
    const float* bounds = model.getBounds();
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bounds[i], 0.0f);
    }
}

// A path of 79 characters is taken, one of 80 is refused as if it could not be opened.
TEST_F(ObjReader, PathsLongerThanSeventyNineCharactersAreRefused) {
    // forms.obj has 9 characters. The directory grows from "." by "/." pairs to 69 characters, so
    // the joined path is 69 + 1 + 9 = 79. A single "/" is added only when one character is left to
    // fill.
    const std::string file = "forms.obj";
    std::string dir = ".";
    while (dir.size() + 1 + file.size() < ObjModel::kMaxPathLength) {
        dir += dir.size() + 1 + file.size() + 2 <= ObjModel::kMaxPathLength ? "/." : "/";
    }
    ASSERT_EQ(dir.size() + 1 + file.size(), ObjModel::kMaxPathLength);
    ObjModel fits;
    fits.loadObj(dir, file);
    EXPECT_EQ(fits.getVertexCount(), 2);
    EXPECT_EQ(fits.getPath().size(), 79u);

    ObjModel tooLong;
    testing::internal::CaptureStdout();
    // The trailing "/" makes the joined path 80 characters, and loadObj reports that as an open
    // failure.
    tooLong.loadObj(dir + "/", file);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error opening 3D Object File: forms.obj\n");
    EXPECT_EQ(tooLong.getVertexCount(), 0);
}

// The run name is cut to 31 characters, but an over-long mtllib name leaves the library name empty
// instead of being cut.
TEST_F(ObjReader, LongRunNamesAreCutAndLongLibraryNamesIgnored) {
    ObjModel model;
    model.loadObj(".", "long_names.obj");
    ASSERT_EQ(model.getRunCount(), 1);
    EXPECT_EQ(model.getMaterials()[0].name, std::string(31, 'n'));
    EXPECT_EQ(model.getMtlLib(), "");
}

// The counts loadObj is expected to report for each file.
struct MalformedObj {
    const char* file;
    int vertices, texCoords, normals, faces, runs;
};

// Names the case by its file in test listings.
void PrintTo(const MalformedObj& c, std::ostream* os) {
    *os << c.file;
}

class MalformedObjFiles : public InMeshDir, public testing::WithParamInterface<MalformedObj> {};

TEST_P(MalformedObjFiles, LoadWithTheirCountsAndWithoutReadingPastAnyLine) {
    const MalformedObj& c = GetParam();
    ObjModel model;
    model.loadObj(".", c.file);
    EXPECT_EQ(model.getVertexCount(), c.vertices);
    EXPECT_EQ(model.getTexCoordCount(), c.texCoords);
    EXPECT_EQ(model.getNormalCount(), c.normals);
    EXPECT_EQ(model.getFaceCount(), c.faces);
    EXPECT_EQ(model.getRunCount(), c.runs);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, MalformedObjFiles,
                         testing::Values(MalformedObj{"bad_indices.obj", 3, 1, 1, 5, 0},
                                         MalformedObj{"no_vertices.obj", 0, 0, 0, 2, 0},
                                         MalformedObj{"truncated.obj", 2, 1, 0, 2, 0},
                                         MalformedObj{"long_names.obj", 1, 0, 0, 1, 1},
                                         MalformedObj{"garbage.obj", 3, 0, 0, 2, 1},
                                         MalformedObj{"crlf.obj", 1, 1, 1, 1, 1}));

// The second vertex has no z and keeps 0. In bad_indices.obj, face 3's first index is too large
// and is clamped to INT_MAX instead of wrapping.
TEST_F(ObjReader, MissingNumbersStayZeroAndHugeIndicesAreClamped) {
    ObjModel model;
    model.loadObj(".", "truncated.obj");
    const float *x, *y, *z;
    model.getVertexArrays(&x, &y, &z);
    EXPECT_EQ(x[1], 4.0f);
    EXPECT_EQ(y[1], 5.0f);
    EXPECT_EQ(z[1], 0.0f);
    expectFace(faceAt(model, 0), {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    expectFace(faceAt(model, 1), {{1, 0, 0}, {2, 0, 0}, {0, 0, 0}});

    ObjModel bad;
    bad.loadObj(".", "bad_indices.obj");
    EXPECT_EQ(faceAt(bad, 3).corners[0].vertex, INT_MAX);
}

// The carriage returns are not kept, so the library name, the run name and all nine indices read
// as on Unix lines.
TEST_F(ObjReader, DosLineEndsReadLikeUnixOnes) {
    ObjModel model;
    model.loadObj(".", "crlf.obj");
    EXPECT_EQ(model.getMtlLib(), "quad.mtl");
    EXPECT_EQ(model.getMaterials()[0].name, "left");
    expectFace(faceAt(model, 0), {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
}

// A second load drops everything from the first file, so only forms.obj's counts remain.
TEST_F(ObjReader, ReloadingReplacesTheModel) {
    ObjModel model;
    model.loadObj(".", "quad.obj");
    model.loadObj(".", "forms.obj");
    EXPECT_EQ(model.getVertexCount(), 2);
    EXPECT_EQ(model.getFaceCount(), 5);
    EXPECT_EQ(model.getRunCount(), 1);
}

using MultiPassReader = InMeshDir;

TEST_F(MultiPassReader, AllowsIndentedTexCoordsAndNormalsAndKnowsTwoFaceForms) {
    ObjModel model;
    model.loadObjMultiPass(".", "forms.obj");
    EXPECT_EQ(model.getVertexCount(), 2);
    EXPECT_EQ(model.getTexCoordCount(), 2);  // "vt" and "vtx"
    EXPECT_EQ(model.getNormalCount(), 2);    // the tab-indented "vn" too
    ASSERT_EQ(model.getFaceCount(), 5);
    EXPECT_EQ(model.getRunCount(), 1);
    // Unlike loadObj on the same file, this reader records no material library.
    EXPECT_EQ(model.getMtlLib(), "");
    EXPECT_EQ(model.getPath(), "./forms.obj");
    // A vertex-only line is read by the full form, which stops after the first index.
    expectFace(faceAt(model, 0), {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    expectFace(faceAt(model, 1), {{1, 2, 3}, {0, 0, 0}, {4, 5, 6}});
    expectFace(faceAt(model, 2), {{1, 2, 3}, {7, 8, 9}, {4, 5, 6}});
}

// colour_quad.obj has no vt line, yet one texture coordinate is given. Its third run starts at
// face 2.
TEST_F(MultiPassReader, GivesAMeshWithoutTexCoordsOneAtTheOrigin) {
    ObjModel model;
    model.loadObjMultiPass("", "colour_quad.obj");
    EXPECT_EQ(model.getVertexCount(), 6);
    EXPECT_EQ(model.getTexCoordCount(), 1);
    EXPECT_EQ(model.getRunCount(), 3);
    EXPECT_EQ(model.getRunStarts()[2], 2);
}

// A failed multi-pass load after a successful loadObj clears every count. Its message quotes the
// joined path, whereas loadObj's names the file alone.
TEST_F(MultiPassReader, MissingFileNamesThePathAndEmptiesTheModel) {
    ObjModel model;
    model.loadObj(".", "forms.obj");
    testing::internal::CaptureStdout();
    model.loadObjMultiPass("nowhere", "absent.obj");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Cannot Open 3D Object: 'nowhere/absent.obj'\n");
    EXPECT_EQ(model.getVertexCount(), 0);
    EXPECT_EQ(model.getFaceCount(), 0);
    EXPECT_EQ(model.getNormalCount(), 0);
    EXPECT_EQ(model.getTexCoordCount(), 0);
}

}  // namespace
