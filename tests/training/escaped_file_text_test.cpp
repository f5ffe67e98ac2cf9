// What the training echoes of its files and folders reaches the log as printable text.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/printable_output.h"
#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

struct ControlBytesCase {
    const char* name;
    const char* parameterFixture;  // null: the default file
    const char* genomeFixture;
    const char* expectedLine;  // the escaped echo of the file's text
};

void PrintTo(const ControlBytesCase& c, std::ostream* out) {
    *out << c.name;
}

class ControlBytesTest : public ::testing::TestWithParam<ControlBytesCase> {};

// Files of control bytes and broken UTF-8: what the training echoes of them is escaped, and
// nothing else of the output is anything but printable text.
TEST_P(ControlBytesTest, EchoedTextIsEscaped) {
    const ControlBytesCase c = GetParam();
    ScratchDirectory directory;
    copyFilesWith(directory, c.parameterFixture, c.genomeFixture);

    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), directory.path());

    EXPECT_EQ(printable_output::problemIn(record.output), "");
    const std::vector<std::string> lines = record.lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.expectedLine), lines.end())
        << "expected the line " << c.expectedLine << " in:\n"
        << record.output;
}

INSTANTIATE_TEST_SUITE_P(
    Files, ControlBytesTest,
    ::testing::Values(
        ControlBytesCase{"ParameterName", "params_control_bytes.ne", nullptr,
                         "ERROR: tarvo_params.ne has no valid value 2 "
                         "(\\x1b[2J\\x1b]0;owned\\x07\\xff\\xc3(\\x7f\\xc2\\x9b), on line 2: a "
                         "number is expected, not \"x\""},
        // Marks and zero-width spaces that show nothing are named where they stand.
        ControlBytesCase{"ByteOrderMarkForAName", "params_byte_order_mark_inside.ne", nullptr,
                         "ERROR: tarvo_params.ne has no valid value 5 (<U+FEFF>), on line 6: a "
                         "number is expected, not \"weight_mutation_power\""},
        ControlBytesCase{
            "ZeroWidthSpaceBeforeAValue", "params_zero_width_space.ne", nullptr,
            "ERROR: tarvo_params.ne has no valid value 10 (compat_thresh), on line 10: "
            "a number is expected, not \"<U+200B>3.0\""},
        ControlBytesCase{"GenomeComment", nullptr, "genome_control_bytes",
                         "K\xc3\xa4rki \\x1b[31mred\\x1b[0m \\x08\\x08 \\xfe\\xe2\\x82 "}),
    [](const ::testing::TestParamInfo<ControlBytesCase>& info) { return info.param.name; });

// The folder a user picks may have any bytes in its name: the log shows it escaped.
TEST(TrainingFilesTest, FolderNameIsEscapedInTheLog) {
    ScratchDirectory directory;
    const std::string folder = "run\x1b[31m\x07\xff";
    std::filesystem::create_directories(directory.path() + "/" + folder + "/genes");
    directory.copyFile(std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne",
                       folder + "/tarvo_params.ne");
    directory.copyFile(std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes",
                       folder + "/genes/tarvo_start_genes");

    const TrainingRecord record =
        runTraining(smallTraining(1, 1, 4), directory.path() + "/" + folder);

    EXPECT_EQ(printable_output::problemIn(record.output), "");
    EXPECT_EQ(linesStartingWith(record.lines(), "Reading NEAT parameters from file: "),
              std::vector<std::string>{"Reading NEAT parameters from file: " + directory.path() +
                                       "/run\\x1b[31m\\x07\\xff/tarvo_params.ne"});
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 1u);
}

}  // namespace
}  // namespace training_files_test
