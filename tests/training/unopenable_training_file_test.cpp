// A training file that cannot be opened as a file ends the training with one error line that
// says where it was looked for and why.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/printable_output.h"
#include "tests/support/read_permission.h"
#include "tests/support/special_files.h"
#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

// What stands where a file should be, or, for kFileForFolder, where its folder should be.
enum class Obstacle { kNothing, kDirectory, kFifo, kUnreadableFile, kFileForFolder };

struct CannotOpenCase {
    const char* name;
    const char* file;  // relative to the working directory
    Obstacle obstacle;
    const char* reason;
};

// Lets gtest show a case by its name in failure messages instead of as raw bytes.
void PrintTo(const CannotOpenCase& c, std::ostream* out) {
    *out << c.name;
}

class CannotOpenTest : public ::testing::TestWithParam<CannotOpenCase> {};

// A directory reads as an empty stream and a FIFO blocks its reader: neither is a file. The line
// tells the folder, since a user who started the program elsewhere would look in the wrong one.
TEST_P(CannotOpenTest, TrainingSaysWhereItLookedAndWhy) {
    const CannotOpenCase c = GetParam();
    ScratchDirectory directory;
    directory.copyDefaults();
    const std::string path = directory.path() + "/" + c.file;
    // Clears whatever the default copy put at the path, so each obstacle starts from an absent
    // file.
    std::remove(path.c_str());
    // The whole folder is replaced by a plain file, so the path's parent cannot be entered.
    if (c.obstacle == Obstacle::kFileForFolder) {
        const std::string folder = std::filesystem::path(c.file).parent_path().string();
        std::filesystem::remove_all(directory.path() + "/" + folder);
        directory.writeFile(folder, "a file where the folder should be");
    }
    std::unique_ptr<special_files::SpecialFile> special;
    // Only the directory and FIFO cases need a special file; it is kept until the end for the FIFO
    // check.
    if (c.obstacle == Obstacle::kDirectory || c.obstacle == Obstacle::kFifo) {
        special = std::make_unique<special_files::SpecialFile>(c.obstacle == Obstacle::kDirectory
                                                                   ? special_files::Kind::kDirectory
                                                                   : special_files::Kind::kFifo,
                                                               path);
        ASSERT_TRUE(special->made());
    }
    // The training's own thread gives up root's right to read every file.
    std::atomic<bool> refused{true};
    // Stays empty outside the unreadable case, so the training then runs without a notification
    // hook.
    NotificationHook withoutOverride;
    if (c.obstacle == Obstacle::kUnreadableFile) {
        directory.writeFile(c.file, "unread");
        ASSERT_TRUE(read_permission::forbid(path));
        // Runs on the training's thread: only when that thread gave up its override and the read
        // is then really refused does the case count, since a thread that may read anything would
        // open the file.
        withoutOverride = [&refused, path](int type, int) {
            if (type == NOTIFY_STARTED) {
                refused = read_permission::overrideForThisThread(false) &&
                          read_permission::refusedHere(path);
            }
        };
    }

    // The arguments to smallTraining and the folder the training looks in; the hook sees each
    // notification.
    const TrainingRecord record =
        runTraining(smallTraining(1, 1, 4), directory.path(), withoutOverride);
    // Skipping comes after the run, because only the training's own thread can tell whether the
    // refusal held.
    if (!refused) {
        GTEST_SKIP() << "this system lets the training read a file without permission";
    }

    // Exactly one error line, naming the file as given, the folder looked in and the case's
    // reason.
    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: " + std::string(c.file) +
                                       " cannot be opened as a file in " + directory.path() + ": " +
                                       c.reason});
    // The training ends before any generation begins.
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
    // At least three lines, so that reading the second to last is in bounds.
    ASSERT_GE(record.lines().size(), 3u);
    EXPECT_EQ(record.lines()[record.lines().size() - 2], "   Finished Training");
    // Progress stays at its start value: no generation was counted.
    EXPECT_EQ(record.progressValues(), std::vector<int>{0});
    ASSERT_FALSE(record.notifications.empty());
    // The training still reports its end, as the last of its notifications.
    EXPECT_EQ(record.notifications.back().first, NOTIFY_FINISHED);
    if (special != nullptr) {
        // A released reader would mean the training had opened the FIFO and blocked there.
        EXPECT_FALSE(special->readerWasReleased()) << "the training waited in the open of a FIFO";
    }
}

// The name generator makes each case's name the test's suffix, such as
// Files/CannotOpenTest.GenomeFifo.
INSTANTIATE_TEST_SUITE_P(
    Files, CannotOpenTest,
    ::testing::Values(
        CannotOpenCase{"MissingParameters", "tarvo_params.ne", Obstacle::kNothing, "not found"},
        CannotOpenCase{"ParametersDirectory", "tarvo_params.ne", Obstacle::kDirectory,
                       "is a directory"},
        CannotOpenCase{"ParametersFifo", "tarvo_params.ne", Obstacle::kFifo,
                       "is not a regular file"},
        CannotOpenCase{"UnreadableParameters", "tarvo_params.ne", Obstacle::kUnreadableFile,
                       "Permission denied"},
        CannotOpenCase{"MissingGenome", "genes/tarvo_start_genes", Obstacle::kNothing, "not found"},
        CannotOpenCase{"GenomeDirectory", "genes/tarvo_start_genes", Obstacle::kDirectory,
                       "is a directory"},
        CannotOpenCase{"GenomeFifo", "genes/tarvo_start_genes", Obstacle::kFifo,
                       "is not a regular file"},
        CannotOpenCase{"UnreadableGenome", "genes/tarvo_start_genes", Obstacle::kUnreadableFile,
                       "Permission denied"},
        CannotOpenCase{"GenomeFolderIsAFile", "genes/tarvo_start_genes", Obstacle::kFileForFolder,
                       "genes is not a folder"}),
    [](const ::testing::TestParamInfo<CannotOpenCase>& info) { return info.param.name; });

// Changes the process's working directory while it lives.
class WorkingDirectory {
  public:
    // The earlier working directory is recorded before the change, so the destructor can go back
    // to it.
    explicit WorkingDirectory(const std::string& folder)
        : mBefore(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory() { std::filesystem::current_path(mBefore); }
    // Copying is deleted, so the earlier directory is restored once only.
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path mBefore;
};

// As a user who started the program from another folder: the names alone do not say where.
TEST(TrainingFilesTest, MissingFileIsReportedWithTheWorkingDirectory) {
    ScratchDirectory directory;
    // The training is then given an empty folder, so it looks in the working directory.
    const WorkingDirectory inScratch(directory.path());
    // Read after the change, so it is the working directory as the process itself sees it.
    const std::string folder = std::filesystem::current_path().string();

    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), "");

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: tarvo_params.ne cannot be opened as a file in " +
                                       folder + ": not found"});
}

TEST(TrainingFilesTest, FolderOfAMissingFileIsEscapedInTheLog) {
    ScratchDirectory directory;
    // A folder name with bytes that the log must show as escapes rather than write out raw.
    const std::string folder = "run\x1b[31m\x07\xff";
    // The genes folder exists but holds no start genome, so the parameters load and the genome is
    // the missing file.
    std::filesystem::create_directories(directory.path() + "/" + folder + "/genes");
    directory.copyFile(std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne",
                       folder + "/tarvo_params.ne");

    const TrainingRecord record =
        runTraining(smallTraining(1, 1, 4), directory.path() + "/" + folder);

    // No raw control or invalid bytes reach the output.
    EXPECT_EQ(printable_output::problemIn(record.output), "");
    // The folder appears with each unprintable byte written as a backslash-x escape.
    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: genes/tarvo_start_genes cannot be opened as a file "
                                       "in " +
                                       directory.path() + "/run\\x1b[31m\\x07\\xff: not found"});
}

}  // namespace
}  // namespace training_files_test
