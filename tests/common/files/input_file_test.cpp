// Only regular files, or links to them, are opened for the readers; everything else fails at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include "common/files/InputFile.h"
#include "tests/support/read_permission.h"
#include "tests/support/special_files.h"

namespace {

using special_files::Kind;
using special_files::SpecialFile;

// Every scratch path shares the input_file_ prefix inside the shared scratch folder.
std::string scratch(const std::string& name) {
    return special_files::scratchFolder() + "/input_file_" + name;
}

TEST(InputFile, RegularFilesAndLinksToThemOpen) {
    const std::string file = scratch("regular");
    const std::string link = scratch("link");
    std::ofstream(file) << "word";
    // A link left over from an earlier run must go first, because symlink fails when the path
    // already exists.
    std::remove(link.c_str());
    ASSERT_EQ(::symlink(file.c_str(), link.c_str()), 0);
    // The file and the link to it must both open, read back the same word, and report an empty
    // reason on success.
    for (const std::string& path : {file, link}) {
        std::ifstream in;
        ASSERT_TRUE(InputFile::open(in, path)) << path;
        EXPECT_EQ(InputFile::openFile(in, path).reason(), "") << path;
        std::string word;
        EXPECT_TRUE(in >> word) << path;
        EXPECT_EQ(word, "word");
    }
    std::remove(link.c_str());
    std::remove(file.c_str());
}

// Each refused path is refused at once, with the reason a message gives for it.
TEST(InputFile, PathsThatAreNoRegularFileStayClosedAndSayWhy) {
    const SpecialFile directory(Kind::kDirectory, scratch("directory"));
    const SpecialFile fifo(Kind::kFifo, scratch("fifo"));
    ASSERT_TRUE(directory.made());
    ASSERT_TRUE(fifo.made());
    const std::string dangling = scratch("dangling");
    const std::string linkToDirectory = scratch("link_to_directory");
    const std::string plain = scratch("plain");
    std::remove(dangling.c_str());
    std::remove(linkToDirectory.c_str());
    std::ofstream(plain) << "word";
    ASSERT_EQ(::symlink(scratch("nothing_here").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(::symlink(directory.path().c_str(), linkToDirectory.c_str()), 0);

    // A link is judged by its target: a link to a directory counts as a directory, and a dangling
    // link counts as not found. A path that runs through a regular file as if it were a folder
    // also reads as not found.
    const struct {
        std::string path;
        InputFile::Problem problem;
        const char* reason;
    } cases[] = {
        {directory.path(), InputFile::Problem::kDirectory, "is a directory"},
        {linkToDirectory, InputFile::Problem::kDirectory, "is a directory"},
        {fifo.path(), InputFile::Problem::kNotRegularFile, "is not a regular file"},
        {"/dev/null", InputFile::Problem::kNotRegularFile, "is not a regular file"},
        {dangling, InputFile::Problem::kNotFound, "not found"},
        {scratch("missing"), InputFile::Problem::kNotFound, "not found"},
        {scratch("missing_folder/file"), InputFile::Problem::kNotFound, "not found"},
        // A file where the path needs a folder.
        {plain + "/file", InputFile::Problem::kNotFound, "not found"},
        {"", InputFile::Problem::kNotFound, "not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // All three entry points must agree on each path: isRegularFile, open and openFile, with
        // the stream left closed after both attempts.
        EXPECT_FALSE(InputFile::isRegularFile(c.path));
        std::ifstream in;
        EXPECT_FALSE(InputFile::open(in, c.path));
        EXPECT_FALSE(in.is_open());
        const InputFile::OpenResult result = InputFile::openFile(in, c.path);
        EXPECT_FALSE(in.is_open());
        EXPECT_FALSE(result.opened());
        EXPECT_EQ(result.problem, c.problem);
        EXPECT_EQ(result.reason(), c.reason);
    }
    // Opening a FIFO for reading waits for a writer, so the refusal must come before any open; the
    // FIFO's reader must still be held.
    EXPECT_FALSE(fifo.readerWasReleased());
    std::remove(dangling.c_str());
    std::remove(linkToDirectory.c_str());
    std::remove(plain.c_str());
}

// The system's own words for what it refused.
TEST(InputFile, UnreadableFileSaysPermissionDenied) {
    const std::string file = scratch("unreadable");
    std::ofstream(file) << "word";
    ASSERT_TRUE(read_permission::forbid(file));
    // Dropping the thread's permission override lets the test see a real refusal. refusedHere then
    // probes whether this system enforces it at all.
    ASSERT_TRUE(read_permission::overrideForThisThread(false));
    const bool refused = read_permission::refusedHere(file);
    std::ifstream in;
    const InputFile::OpenResult result = InputFile::openFile(in, file);
    // The override is restored and the file removed before a possible skip, so a skipped run
    // leaves nothing behind.
    read_permission::overrideForThisThread(true);
    std::remove(file.c_str());
    if (!refused) {
        GTEST_SKIP() << "this system lets the test read a file without permission";
    }

    EXPECT_FALSE(in.is_open());
    EXPECT_EQ(result.problem, InputFile::Problem::kRefused);
    EXPECT_EQ(result.error, EACCES);
    EXPECT_EQ(result.reason(), "Permission denied");
}

// A stream that held another file does not stay open on it when the next path is refused.
TEST(InputFile, RefusedPathClosesTheStream) {
    const std::string file = scratch("first");
    std::ofstream(file) << "word";
    const SpecialFile directory(Kind::kDirectory, scratch("second"));
    std::ifstream in;
    // Opening the first file succeeds, so the stream is open when the refused directory path
    // arrives. The check that follows shows the refusal closes it rather than leaving it on the
    // first file.
    ASSERT_TRUE(InputFile::open(in, file));
    EXPECT_FALSE(InputFile::open(in, directory.path()));
    EXPECT_FALSE(in.is_open());
    std::remove(file.c_str());
}

}  // namespace
