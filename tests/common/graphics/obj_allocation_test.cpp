// A mesh whose lines ask for more memory than the process can get: allocations above a limit fail
// as when memory runs out, and the loaders must report it and leave an empty model, not abort.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/graphics/ObjModel.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr int kFaceLines = 100000;
// Far below what the faces need (36 bytes each), far above any single line of the file.
constexpr std::size_t kLargestAllocation = 1 << 20;
// The messages show a file name escaped, as they show any text taken from a file.
constexpr char kControlBytesName[] = "faces\x1b[31m\xff.obj";

// Runs in the test's scratch folder: mesh paths are limited to 79 characters, so the models load
// by their bare file names.
class ObjAllocation : public ::testing::Test {
  protected:
    void SetUp() override {
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        mOldDir = cwd;
        const char* scratch = std::getenv("TEST_TMPDIR");
        ASSERT_NE(scratch, nullptr);
        ASSERT_EQ(chdir(scratch), 0) << scratch;
        std::ofstream("triangle.obj") << "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
        for (const char* name : {"faces.obj", kControlBytesName}) {
            std::ofstream faces(name);
            faces << "v 0 0 0\nusemtl a\n";
            for (int i = 0; i < kFaceLines; ++i) {
                faces << "f \n";
            }
        }
    }
    void TearDown() override { ASSERT_EQ(chdir(mOldDir.c_str()), 0); }

  private:
    std::string mOldDir;
};

// Collects what is written to std::cout while it lives, and lifts the allocation limit when it
// ends, also when an exception ends the test.
class LimitedLoad {
  public:
    LimitedLoad() : mPrevious(std::cout.rdbuf(mText.rdbuf())) {
        limit_allocation_size(kLargestAllocation);
    }
    ~LimitedLoad() {
        limit_allocation_size(0);
        std::cout.rdbuf(mPrevious);
    }
    std::string text() const { return mText.str(); }

  private:
    std::ostringstream mText;
    std::streambuf* mPrevious;
};

void expectEmpty(const ObjModel& model) {
    EXPECT_EQ(model.getVertexCount(), 0);
    EXPECT_EQ(model.getFaceCount(), 0);
    EXPECT_EQ(model.getRunCount(), 0);
    const ObjFace face;
    const ObjFace* faces = &face;
    model.getFaces(&faces);
    EXPECT_EQ(faces, nullptr);
    const float* x = nullptr;
    model.getVertexArrays(&x, nullptr, nullptr);
    EXPECT_EQ(x, nullptr);
}

TEST_F(ObjAllocation, AMeshTooLargeForMemoryGivesAnErrorLineAndAnEmptyModel) {
    struct Case {
        const char* name;
        void (*load)(ObjModel&, const char* file);
        const char* file;
        const char* message;
    };
    const auto loadObj = [](ObjModel& m, const char* file) { m.loadObj("", file); };
    const auto loadObjMultiPass = [](ObjModel& m, const char* file) {
        m.loadObjMultiPass("", file);
    };
    const Case cases[] = {
        {"loadObj", loadObj, "faces.obj",
         "Error loading 3D Object File: faces.obj (out of memory)\n"},
        {"loadObjMultiPass", loadObjMultiPass, "faces.obj",
         "Error: Cannot Load 3D Object: 'faces.obj' (out of memory)\n"},
        {"loadObj, control bytes", loadObj, kControlBytesName,
         "Error loading 3D Object File: faces\\x1b[31m\\xff.obj (out of memory)\n"},
        {"loadObjMultiPass, control bytes", loadObjMultiPass, kControlBytesName,
         "Error: Cannot Load 3D Object: 'faces\\x1b[31m\\xff.obj' (out of memory)\n"},
    };
    for (const Case& c : cases) {
        ObjModel model;
        c.load(model, "triangle.obj");
        ASSERT_EQ(model.getFaceCount(), 1) << c.name;
        std::string printed;
        {
            LimitedLoad limited;
            c.load(model, c.file);
            printed = limited.text();
        }
        EXPECT_EQ(printed, c.message) << c.name;
        expectEmpty(model);
    }
}

}  // namespace
