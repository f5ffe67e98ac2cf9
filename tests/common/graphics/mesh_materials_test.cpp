// Reading MTL files: block order, texture names, run matching, failures and malformed files.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "common/graphics/ObjModel.h"
#include "mesh_test_support.h"

namespace {

using mesh_test::InMeshDir;
using mesh_test::probeObj;
using mesh_test::writeTempObj;

// Checks four floats as RGBA: the three given parts and an alpha of exactly 1. Use it only for
// runs whose material was read, because runs left unmatched keep an alpha of 0, as the check below
// shows.
void expectColour(const float* actual, float r, float g, float b) {
    EXPECT_FLOAT_EQ(actual[0], r);
    EXPECT_FLOAT_EQ(actual[1], g);
    EXPECT_FLOAT_EQ(actual[2], b);
    EXPECT_FLOAT_EQ(actual[3], 1.0f);
}

using MaterialReader = InMeshDir;

// probeObj gives one run per name, in the order listed, so runs 0 and 2 are both "shared", run 4
// is "twice" and run 5 is "Case".
TEST_F(MaterialReader, FillsEveryRunOfAMaterialsNameAndOnlyThose) {
    ObjModel model;
    model.loadObj("",
                  probeObj("matching.mtl", {"shared", "other", "shared", "case", "twice", "Case"}));
    // kSkipTextures reads the colours without loading any image, which is why every texture id
    // below is 0.
    ASSERT_EQ(model.readMaterials(ObjModel::kSkipTextures), ObjModel::kMaterialsRead);
    const std::vector<ObjMaterial>& m = model.getMaterials();
    // Both runs of the name get the full block, so matching goes run by run and does not stop at
    // the first run that matches.
    for (int run : {0, 2}) {
        SCOPED_TRACE("run " + std::to_string(run));
        EXPECT_EQ(m[run].loaded, 1);
        expectColour(m[run].ambient, 0.1f, 0.2f, 0.3f);
        expectColour(m[run].diffuse, 0.4f, 0.5f, 0.6f);
        expectColour(m[run].specular, 0.7f, 0.8f, 0.9f);
        // The expected values work out to 4464 and 2: the stored number is the masked one, not the
        // one written in the block.
        EXPECT_EQ(m[run].shininess, 70000 & 0xFFFF);  // low 16 bits of Ns
        EXPECT_EQ(m[run].illumModel, 258 & 0xFF);     // low 8 bits of illum
        EXPECT_EQ(m[run].texture, 0u);
    }
    // No material is called "other", and "case" is not "Case".
    for (int run : {1, 3}) {
        // An unmatched run keeps loaded at 0 and an all-zero diffuse, alpha included.
        EXPECT_EQ(m[run].loaded, 0) << run;
        EXPECT_EQ(m[run].diffuse[0], 0.0f) << run;
        EXPECT_EQ(m[run].diffuse[3], 0.0f) << run;
    }
    // Of two materials of one name, the later wins.
    expectColour(m[4].ambient, 0.9f, 0.9f, 0.9f);
    EXPECT_EQ(m[4].illumModel, 3);
    EXPECT_EQ(m[4].shininess, 2);
    // Run 5, "Case", matches its own block and is expected to carry shininess 1.
    EXPECT_EQ(m[5].loaded, 1);
    EXPECT_EQ(m[5].shininess, 1);
}

// The test uses a single run, yet the id list has four zeros, so the list follows the library's
// material blocks, not the runs.
TEST_F(MaterialReader, SkippingTexturesLeavesTheTexturedFlagAlone) {
    ObjModel model;
    model.loadObj("", probeObj("matching.mtl", {"shared"}));
    ASSERT_EQ(model.readMaterials(ObjModel::kSkipTextures), ObjModel::kMaterialsRead);
    EXPECT_FALSE(model.isTextured());
    EXPECT_TRUE(model.materialsLoaded());
    EXPECT_EQ(model.getTextureIds(), std::vector<unsigned int>(4, 0));
}

// "ERROR.bmp" and blank texture lines load nothing, so no OpenGL context is needed here.
TEST_F(MaterialReader, TexturelessBlocksGetTextureZeroAndTheNextBlockIsFound) {
    ObjModel model;
    model.loadObj("", probeObj("matching.mtl", {"Case", "twice"}));
    // With textures asked for, isTextured is set even though every block here yields texture 0.
    ASSERT_EQ(model.readMaterials(2), ObjModel::kMaterialsRead);
    EXPECT_TRUE(model.isTextured());
    EXPECT_EQ(model.getTextureIds(), std::vector<unsigned int>(4, 0));
    EXPECT_EQ(model.getMaterials()[0].loaded, 1);
    // Run 1, "twice", takes the later block's illum of 3 here too.
    EXPECT_EQ(model.getMaterials()[1].illumModel, 3);
}

// The mtllib line names the library through meshDir's path, so it is found even with an empty
// directory passed to loadObj.
TEST_F(MaterialReader, FindsAnMtllibLineThatEndsTheFileWithoutALineEnd) {
    ObjModel model;
    model.loadObj(
        "", writeTempObj("mesh_last_line.obj",
                         "usemtl Case\nf 1 1 1\nmtllib " + mesh_test::meshDir() + "/matching.mtl"));
    ASSERT_EQ(model.readMaterials(ObjModel::kSkipTextures), ObjModel::kMaterialsRead);
    EXPECT_EQ(model.getMaterials()[0].loaded, 1);
}

// One OBJ that readMaterials fails on: the result it must return and the exact text it must print
// to standard output.
struct ReadFailure {
    const char* file;
    int result;
    const char* output;
};

// Names the case by its file in test listings.
void PrintTo(const ReadFailure& c, std::ostream* os) {
    *os << c.file;
}

class MaterialReadFailures : public InMeshDir, public testing::WithParamInterface<ReadFailure> {};

// A failed read keeps nothing partial: materialsLoaded stays false and no texture ids are made.
TEST_P(MaterialReadFailures, ReportAndChangeNothing) {
    ObjModel model;
    model.loadObj(".", GetParam().file);
    testing::internal::CaptureStdout();
    EXPECT_EQ(model.readMaterials(ObjModel::kSkipTextures), GetParam().result);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), GetParam().output);
    EXPECT_FALSE(model.materialsLoaded());
    EXPECT_TRUE(model.getTextureIds().empty());
}

// Result 1 comes with "Material Entry not Found" and result 2 with "Material File Missing". An
// empty mtllib name is treated the same as a library that cannot be opened.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MaterialReadFailures,
    testing::Values(ReadFailure{"truncated.obj", 1, "Error: Material Entry not Found\n"},
                    ReadFailure{"forms.obj", 2, "Error: Material File Missing\n"},
                    ReadFailure{"empty_mtllib.obj", 2, "Error: Material File Missing\n"}));

// The OBJ is removed after loadObj, so readMaterials has to reopen it by the kept path to find the
// mtllib line. The message then names that full path.
TEST_F(MaterialReader, ObjFileGoneSinceLoadingIsReported) {
    ObjModel model;
    const std::string path = writeTempObj("mesh_gone.obj", "mtllib x.mtl\n");
    model.loadObj("", path);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(model.readMaterials(0), ObjModel::kMaterialFileUnreadable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Error Opening Object " + path + " for Material File\n");
}

// runs are the names handed to probeObj, and materials is the expected length of the texture id
// list.
struct MalformedMtl {
    const char* file;
    std::vector<std::string> runs;
    std::vector<int> loaded;  // expected `loaded` of each run
    int materials;
};

// Names the case by its file in test listings.
void PrintTo(const MalformedMtl& c, std::ostream* os) {
    *os << c.file;
}

class MalformedMtlFiles : public InMeshDir, public testing::WithParamInterface<MalformedMtl> {};

// Textures are asked for: none of these files may reach the image loader.
TEST_P(MalformedMtlFiles, ReadToTheirEndWithoutLoadingAnything) {
    // Each run's loaded flag must match, and its texture must stay 0 even though textures are
    // asked for.
    const MalformedMtl& c = GetParam();
    ObjModel model;
    model.loadObj("", probeObj(c.file, c.runs));
    EXPECT_EQ(model.readMaterials(2), ObjModel::kMaterialsRead);
    EXPECT_EQ(model.getTextureIds(), std::vector<unsigned int>(c.materials, 0));
    for (std::size_t i = 0; i < c.runs.size(); ++i) {
        EXPECT_EQ(model.getMaterials()[i].loaded, c.loaded[i]) << c.runs[i];
        EXPECT_EQ(model.getMaterials()[i].texture, 0u) << c.runs[i];
    }
}

// no_newmtl.mtl yields no material at all, so its list is empty and run "Ka" stays unloaded.
// junk.mtl loads "junk" but never "after".
INSTANTIATE_TEST_SUITE_P(
    Fixtures, MalformedMtlFiles,
    testing::Values(
        MalformedMtl{"truncated_block.mtl", {"cut"}, {1}, 1},
        // The short first block swallows the second "newmtl" line, so "second" is never read.
        MalformedMtl{"short_block.mtl", {"first", "second"}, {1, 0}, 2},
        // An over-long texture name counts as none; an over-long material name is cut.
        MalformedMtl{"long_texts.mtl", {"long", std::string(100, 'm')}, {1, 0}, 2},
        MalformedMtl{"no_newmtl.mtl", {"Ka"}, {0}, 0},
        MalformedMtl{"junk.mtl", {"junk", "after"}, {1, 0}, 2}));

// The block cut short keeps the red ambient it read. Its unread diffuse is expected as black with
// an alpha of 1.
TEST_F(MaterialReader, TruncatedBlockKeepsWhatItHad) {
    ObjModel model;
    model.loadObj("", probeObj("truncated_block.mtl", {"cut"}));
    ASSERT_EQ(model.readMaterials(2), ObjModel::kMaterialsRead);
    expectColour(model.getMaterials()[0].ambient, 1.0f, 0.0f, 0.0f);
    expectColour(model.getMaterials()[0].diffuse, 0.0f, 0.0f, 0.0f);
}

using MaterialLibraryReader = InMeshDir;

// readMaterialLibrary gives one material per block, in block order, and one texture id per block,
// with no matching to runs.
TEST_F(MaterialLibraryReader, ReadsIllumBeforeNsOrNsAlone) {
    ObjModel model;
    model.loadObj(".", "colour_quad.obj");
    ASSERT_EQ(model.readMaterialLibrary(ObjModel::kSkipTextures), ObjModel::kMaterialsRead);
    const std::vector<ObjMaterial>& m = model.getMaterials();
    ASSERT_EQ(m.size(), 3u);
    expectColour(m[0].diffuse, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(m[0].illumModel, 1);
    expectColour(m[1].ambient, 0.0f, 0.5f, 0.0f);
    EXPECT_EQ(m[1].illumModel, 0);
    expectColour(m[2].diffuse, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(model.getTextureIds().size(), 3u);
}

// With no mtllib line the result is kNoMaterialLibrary and nothing is printed. A missing library
// prints its message without the "Error: " prefix that readMaterials adds.
TEST_F(MaterialLibraryReader, WithoutLibraryOrWithAMissingOne) {
    ObjModel none;
    none.loadObj(".", "truncated.obj");
    testing::internal::CaptureStdout();
    EXPECT_EQ(none.readMaterialLibrary(0), ObjModel::kNoMaterialLibrary);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    ObjModel missing;
    missing.loadObj(".", "forms.obj");
    testing::internal::CaptureStdout();
    EXPECT_EQ(missing.readMaterialLibrary(0), ObjModel::kMaterialFileUnreadable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Material File Missing\n");
}

// The child writes its standard output where the death test reads.
void toStderr() {
    // This is called inside EXPECT_EXIT's statement, so only the child's descriptors change and
    // the parent's standard output is left alone.
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

using TextureFailure = InMeshDir;

TEST_F(TextureFailure, DriveLetterPathIsTakenWholeWithoutTheDirectory) {
    // The threadsafe style re-runs the test binary for the child, so the child does not inherit a
    // forked copy of the parent's state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ObjModel model;
    model.loadObj(".", "drive_letter.obj");
    // The comma expression redirects output first and then reads materials. The path in the
    // message keeps its backslashes and gets no "./" prefix.
    EXPECT_EXIT((toStderr(), model.readMaterials(2)), testing::ExitedWithCode(1),
                testing::HasSubstr("Error loading image file: C:\\skins\\arm skin.bmp\n"
                                   "Quitting...\n"));
}

TEST_F(TextureFailure, MissingTextureEndsTheProcessWithAFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ObjModel model;
    // The texture name is joined to the OBJ's directory ".", which gives "./missing.bmp".
    model.loadObj(".", "missing_texture.obj");
    EXPECT_EXIT((toStderr(), model.readMaterials(2)), testing::ExitedWithCode(1),
                testing::HasSubstr("Error loading image file: ./missing.bmp\nQuitting...\n"));
}

TEST_F(TextureFailure, UnreadableImagesAndEmptyNamesEndTheProcessWithAFailureStatus) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // loadTexture is static and needs no model, and an empty name has a message of its own.
    EXPECT_EXIT((toStderr(), ObjModel::loadTexture("")), testing::ExitedWithCode(1),
                testing::HasSubstr("No image filename given.\nQuitting...\n"));
    // A cut-off file, a file that is not an image and an absent file all end with the same line,
    // which names the file as it was given.
    for (const char* file : {"truncated.png", "not_an_image.bmp", "absent.png"}) {
        EXPECT_EXIT((toStderr(), ObjModel::loadTexture(file)), testing::ExitedWithCode(1),
                    testing::HasSubstr(std::string("Error loading image file: ") + file +
                                       "\nQuitting...\n"));
    }
}

}  // namespace
