// Counts the bytes the process allocates (tests/support/allocation_counter), to show that a
// training file is held in memory once however long it is, and that a file too large to hold ends
// the training with an error line instead of an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "tests/support/allocation_counter.h"
#include "training/TrainingFiles.h"
#include "training_test_support.h"

namespace {

using training_test::linesStartingWith;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

// Lines after what the readers take, which neither reader reads but the check holds.
std::string tailOf(std::size_t bytes) {
    const std::string line = std::string(63, 'x') + "\n";
    std::string tail;
    tail.reserve(bytes);
    while (tail.size() + line.size() <= bytes) {
        tail += line;
    }
    return tail;
}

std::string defaultText(const std::string& relativePath) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/" + relativePath);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The repository's file at relativePath with tailBytes of lines after it, in directory.
std::uintmax_t writeLongFile(const ScratchDirectory& directory, const std::string& relativePath,
                             std::size_t tailBytes) {
    directory.copyDefaults();
    directory.writeFile(relativePath, defaultText(relativePath) + tailOf(tailBytes));
    return std::filesystem::file_size(directory.path() + "/" + relativePath);
}

bool checkParameters(const std::string& path, const std::string& name) {
    std::string text;
    return TrainingFiles::checkParameterFile(path, name, text);
}

bool readGenome(const std::string& path, const std::string& name) {
    Genome* genome = TrainingFiles::readStartGenome(path, name);
    delete genome;
    return genome != nullptr;
}

struct LongFileCase {
    const char* name;
    const char* file;  // relative to the working directory
    bool (*check)(const std::string& path, const std::string& name);
};

void PrintTo(const LongFileCase& c, std::ostream* out) {
    *out << c.name;
}

class LongFileTest : public ::testing::TestWithParam<LongFileCase> {};

// A copy of the text for each stream that reads it would make a file of a third of the memory
// too large; the engine's genome itself is small beside the text.
TEST_P(LongFileTest, TextIsHeldOnce) {
    const LongFileCase c = GetParam();
    ScratchDirectory directory;
    const std::uintmax_t size = writeLongFile(directory, c.file, 16 << 20);
    const std::size_t before = live_allocation_bytes();
    reset_peak_allocation_bytes();

    EXPECT_TRUE(c.check(directory.path() + "/" + c.file, c.file));

    EXPECT_LT(peak_allocation_bytes() - before, size + size / 4);
}

// Limits every allocation of the process while it lives.
class AllocationLimit {
  public:
    explicit AllocationLimit(std::size_t bytes) { limit_allocation_size(bytes); }
    ~AllocationLimit() { limit_allocation_size(0); }
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

TEST_P(LongFileTest, FileTooLargeToHoldEndsTheTrainingWithAnErrorLine) {
    const LongFileCase c = GetParam();
    ScratchDirectory directory;
    const std::uintmax_t size = writeLongFile(directory, c.file, 4 << 20);

    TrainingRecord record;
    {
        const AllocationLimit limit(2 << 20);
        record = runTraining(smallTraining(1, 1, 4), directory.path());
    }

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: " + std::string(c.file) +
                                       " is too large to be held in memory (" +
                                       std::to_string(size) + " bytes)"});
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
    ASSERT_GE(record.lines().size(), 3u);
    EXPECT_EQ(record.lines()[record.lines().size() - 2], "   Finished Training");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LongFileTest,
    ::testing::Values(LongFileCase{"Parameters", "tarvo_params.ne", checkParameters},
                      LongFileCase{"StartGenome", "genes/tarvo_start_genes", readGenome}),
    [](const ::testing::TestParamInfo<LongFileCase>& info) { return info.param.name; });

}  // namespace
