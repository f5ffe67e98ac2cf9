// The OBJ, MTL and image readers given no file (a directory or a FIFO where the file should be),
// and an MTL file whose texture name is made of control bytes and broken UTF-8.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "common/graphics/Corona.h"
#include "common/graphics/ObjModel.h"
#include "tests/support/special_files.h"

namespace {

using special_files::Kind;
using special_files::SpecialFile;

// Runs in a folder of its own, so that models load by short relative names, as the program's do.
class InFolder : public ::testing::Test {
  protected:
    void enter(const std::string& folder) {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mOldDir = cwd;
        ASSERT_EQ(chdir(folder.c_str()), 0) << folder;
    }
    void TearDown() override {
        if (!mOldDir.empty()) {
            ASSERT_EQ(chdir(mOldDir.c_str()), 0);
        }
    }

  private:
    std::string mOldDir;
};

struct NoFileCase {
    const char* reader;
    Kind kind;
};

void PrintTo(const NoFileCase& c, std::ostream* out) {
    *out << c.reader << " " << special_files::kindName(c.kind);
}

class NoFile : public InFolder, public ::testing::WithParamInterface<NoFileCase> {};

// Every reader reports the path as it reports a missing file, instead of reading a directory as an
// empty file or waiting in the open of a FIFO.
TEST_P(NoFile, IsReportedAsAFileThatCannotBeOpened) {
    const NoFileCase c = GetParam();
    enter(special_files::scratchFolder());
    const std::string reader = c.reader;
    // ctest runs the cases side by side in the same folder.
    const std::string name = "special_" + reader + special_files::kindName(c.kind);
    const std::string obj = name + ".obj";
    const SpecialFile special(c.kind, name);
    ASSERT_TRUE(special.made());
    ObjModel model;
    std::string expected;
    testing::internal::CaptureStdout();
    if (reader == "loadObj") {
        model.loadObj(".", name);
        expected = "Error opening 3D Object File: " + name + "\n";
    } else if (reader == "loadObjMultiPass") {
        model.loadObjMultiPass(".", name.c_str());
        expected = "Error: Cannot Open 3D Object: './" + name + "'\n";
    } else if (reader == "readMaterials") {
        std::ofstream(obj) << "mtllib " << name << "\nusemtl a\nf 1 1 1\n";
        model.loadObj(".", obj);
        EXPECT_EQ(model.readMaterials(ObjModel::kSkipTextures), ObjModel::kMaterialFileUnreadable);
        expected = "Error: Material File Missing\n";
    } else if (reader == "readMaterialLibrary") {
        std::ofstream(obj) << "mtllib " << name << "\nusemtl a\nf 1 1 1\n";
        model.loadObj(".", obj);
        EXPECT_EQ(model.readMaterialLibrary(ObjModel::kSkipTextures),
                  ObjModel::kMaterialFileUnreadable);
        expected = "Material File Missing\n";
    } else if (reader == "CorOpenImage") {
        EXPECT_EQ(CorOpenImage(name.c_str(), kCorFormatDetect), nullptr);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(model.getFaceCount(), reader.rfind("read", 0) == 0 ? 1 : 0);
    EXPECT_FALSE(model.materialsLoaded());
    EXPECT_FALSE(special.readerWasReleased());
    std::remove(obj.c_str());
}

INSTANTIATE_TEST_SUITE_P(Readers, NoFile,
                         ::testing::Values(NoFileCase{"loadObj", Kind::kDirectory},
                                           NoFileCase{"loadObj", Kind::kFifo},
                                           NoFileCase{"loadObjMultiPass", Kind::kDirectory},
                                           NoFileCase{"loadObjMultiPass", Kind::kFifo},
                                           NoFileCase{"readMaterials", Kind::kDirectory},
                                           NoFileCase{"readMaterials", Kind::kFifo},
                                           NoFileCase{"readMaterialLibrary", Kind::kDirectory},
                                           NoFileCase{"readMaterialLibrary", Kind::kFifo},
                                           NoFileCase{"CorOpenImage", Kind::kDirectory},
                                           NoFileCase{"CorOpenImage", Kind::kFifo}),
                         [](const ::testing::TestParamInfo<NoFileCase>& info) {
                             return std::string(info.param.reader) +
                                    special_files::kindName(info.param.kind);
                         });

using ObjFileGone = InFolder;

// The OBJ file is opened a second time for its materials; by then a directory may stand there.
TEST_F(ObjFileGone, ADirectoryInPlaceOfTheObjFileIsReported) {
    enter(special_files::scratchFolder());
    std::ofstream("replaced.obj") << "mtllib x.mtl\n";
    ObjModel model;
    model.loadObj(".", "replaced.obj");
    ASSERT_EQ(std::remove("replaced.obj"), 0);
    const SpecialFile special(Kind::kDirectory, "replaced.obj");
    testing::internal::CaptureStdout();
    EXPECT_EQ(model.readMaterials(0), ObjModel::kMaterialFileUnreadable);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: Error Opening Object ./replaced.obj for Material File\n");
}

// The child writes its standard output where the death test reads.
void toStderr() {
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

using ControlBytes = InFolder;

// A folder or file name may hold any byte; the messages show it escaped.
TEST_F(ControlBytes, PathsAreEscapedInTheMessages) {
    enter(special_files::scratchFolder());
    const std::string raw = "\x1b[31m\x07\xff";
    const std::string shown = "\\x1b[31m\\x07\\xff";
    const std::string missing = "gone" + raw + ".obj";
    const std::string replaced = "replaced" + raw + ".obj";
    struct Case {
        const char* reader;
        std::function<void(ObjModel&)> act;
        std::string message;
    };
    const Case cases[] = {
        {"loadObj", [&](ObjModel& m) { m.loadObj(".", missing); },
         "Error opening 3D Object File: gone" + shown + ".obj\n"},
        {"loadObjMultiPass", [&](ObjModel& m) { m.loadObjMultiPass(".", missing.c_str()); },
         "Error: Cannot Open 3D Object: './gone" + shown + ".obj'\n"},
        {"readMaterials",
         [&](ObjModel& m) {
             std::ofstream(replaced) << "mtllib x.mtl\n";
             m.loadObj(".", replaced);
             std::remove(replaced.c_str());
             m.readMaterials(0);
         },
         "Error: Error Opening Object ./replaced" + shown + ".obj for Material File\n"},
    };
    for (const Case& c : cases) {
        ObjModel model;
        testing::internal::CaptureStdout();
        c.act(model);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.reader;
    }
}

TEST_F(ControlBytes, TextureNameIsEscapedInTheMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    enter(std::string(TARVO_TEST_DATA) + "/meshes");
    ObjModel model;
    model.loadObj(".", "control_bytes.obj");
    EXPECT_EXIT((toStderr(), model.readMaterials(0)), testing::ExitedWithCode(1),
                testing::AllOf(testing::HasSubstr("Error loading image file: "
                                                  "./\\x1b[31mskin\\xff\\xc2\\x9b.bmp\n"
                                                  "Quitting...\n"),
                               testing::Not(testing::HasSubstr("\x1b")),
                               testing::Not(testing::HasSubstr("\xff"))));
}

}  // namespace
