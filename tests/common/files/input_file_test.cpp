// Only regular files, or links to them, are opened for the readers; everything else fails at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "common/files/InputFile.h"
#include "tests/support/special_files.h"

namespace {

using special_files::Kind;
using special_files::SpecialFile;

std::string scratch(const std::string& name) {
    return special_files::scratchFolder() + "/input_file_" + name;
}

TEST(InputFile, RegularFilesAndLinksToThemOpen) {
    const std::string file = scratch("regular");
    const std::string link = scratch("link");
    std::ofstream(file) << "word";
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    for (const std::string& path : {file, link}) {
        std::ifstream in;
        ASSERT_TRUE(InputFile::open(in, path)) << path;
        std::string word;
        EXPECT_TRUE(in >> word) << path;
        EXPECT_EQ(word, "word");
    }
    std::remove(link.c_str());
    std::remove(file.c_str());
}

TEST(InputFile, PathsThatAreNoRegularFileStayClosed) {
    const SpecialFile directory(Kind::kDirectory, scratch("directory"));
    const SpecialFile fifo(Kind::kFifo, scratch("fifo"));
    ASSERT_TRUE(directory.made());
    ASSERT_TRUE(fifo.made());
    const std::string dangling = scratch("dangling");
    const std::string linkToDirectory = scratch("link_to_directory");
    std::remove(dangling.c_str());
    std::remove(linkToDirectory.c_str());
    ASSERT_EQ(::symlink(scratch("nothing_here").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(::symlink(directory.path().c_str(), linkToDirectory.c_str()), 0);

    for (const std::string& path : {directory.path(), fifo.path(), linkToDirectory, dangling,
                                    scratch("missing"), std::string("/dev/null"), std::string()}) {
        EXPECT_FALSE(InputFile::isRegularFile(path)) << path;
        std::ifstream in;
        EXPECT_FALSE(InputFile::open(in, path)) << path;
        EXPECT_FALSE(in.is_open()) << path;
    }
    EXPECT_FALSE(fifo.readerWasReleased());
    std::remove(dangling.c_str());
    std::remove(linkToDirectory.c_str());
}

// A stream that held another file does not stay open on it when the next path is refused.
TEST(InputFile, RefusedPathClosesTheStream) {
    const std::string file = scratch("first");
    std::ofstream(file) << "word";
    const SpecialFile directory(Kind::kDirectory, scratch("second"));
    std::ifstream in;
    ASSERT_TRUE(InputFile::open(in, file));
    EXPECT_FALSE(InputFile::open(in, directory.path()));
    EXPECT_FALSE(in.is_open());
    std::remove(file.c_str());
}

}  // namespace
