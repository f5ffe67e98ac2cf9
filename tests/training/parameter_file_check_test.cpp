// Broken parameter files end the training with one error line, never with a training on what a
// half-read file left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

// Instantiated here for parameter files and in the start genome's tests for genomes.
TEST_P(BrokenFileTest, TrainingEndsWithOneErrorLineAndTheEndBanner) {
    const BrokenFileCase c = GetParam();
    ScratchDirectory directory;
    directory.copyDefaults();
    if (c.parameterFixture != nullptr) {
        std::remove((directory.path() + "/tarvo_params.ne").c_str());
        if (*c.parameterFixture != '\0') {
            directory.copyFile(DATA + c.parameterFixture, "tarvo_params.ne");
        }
    }
    if (c.genomeFixture != nullptr) {
        std::remove((directory.path() + "/genes/tarvo_start_genes").c_str());
        if (*c.genomeFixture != '\0') {
            directory.copyFile(DATA + c.genomeFixture, "genes/tarvo_start_genes");
        }
    }

    const TrainingRecord record = runTraining(smallTraining(2, 2, 4), directory.path());
    const std::vector<std::string> lines = record.lines();

    EXPECT_EQ(linesStartingWith(lines, "ERROR: "), std::vector<std::string>{c.expectedError});
    EXPECT_TRUE(linesStartingWith(lines, "Beginning of Generation ").empty());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[lines.size() - 2], "   Finished Training");
    EXPECT_EQ(record.progressValues(), std::vector<int>{0});
    EXPECT_EQ(record.notifications.back().first, NOTIFY_FINISHED);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{"EmptyParameters", "params_empty.ne", nullptr,
                       "ERROR: tarvo_params.ne is empty"},
        // The file has no name for the values it lacks: the engine's name is given.
        BrokenFileCase{"ShortParameters", "params_only_doubles.ne", nullptr,
                       "ERROR: tarvo_params.ne ends after 27 of 33 values: value 28 (pop_size) is "
                       "missing"},
        BrokenFileCase{"NameWithoutValue", "params_name_without_value.ne", nullptr,
                       "ERROR: tarvo_params.ne ends after 1 of 33 values: value 2 "
                       "(trait_mutation_power) is missing"},
        BrokenFileCase{"FractionalCount", "params_fractional_int.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 30 (add_link_tries), on line 30: "
                       "a whole number is expected, not \"20.5\""},
        BrokenFileCase{"WordForNumber", "params_word_for_number.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 10 (compat_thresh), on line 10: "
                       "a number is expected, not \"three\""},
        // The name after a value left out stands where the value should: quoted, it shows why
        // the line named is not the line at fault.
        BrokenFileCase{"ValueLeftOut", "params_value_left_out.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 12 (survival_fraction), on line "
                       "13: a number is expected, not \"p_mutate_only\""},
        BrokenFileCase{"ParametersAfterBlankLines", "params_blank_lines_on_top.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 10 (compat_thresh), on line 12: "
                       "a number is expected, not \"three\""},
        // Alone, the mark would be taken for the first name and that name for its value.
        BrokenFileCase{
            "ByteOrderMarkOnALineOfItsOwn", "params_byte_order_mark_line.ne", nullptr,
            "ERROR: tarvo_params.ne begins with a UTF-8 byte order mark as a word of its "
            "own, which the parameter reader takes for the first name; save the file "
            "without it"},
        // As some editors save "Unicode" text: every other byte is 0 to a reader of bytes. Each
        // file would read as UTF-8 in full.
        BrokenFileCase{"ParametersInUtf16LittleEndian", "params_utf16_little_endian.ne", nullptr,
                       "ERROR: tarvo_params.ne is UTF-16 text (it begins with the byte order mark "
                       "FF FE); save it as UTF-8"},
        BrokenFileCase{"ParametersInUtf16BigEndian", "params_utf16_big_endian.ne", nullptr,
                       "ERROR: tarvo_params.ne is UTF-16 text (it begins with the byte order mark "
                       "FE FF); save it as UTF-8"},
        // A lone CR ends a line, as in old Mac files; the blank line between counts too.
        BrokenFileCase{
            "ParametersWithLoneCrLineEnds", "params_lone_cr.ne", nullptr,
            "ERROR: tarvo_params.ne has no valid value 2 (trait_mutation_power), on line "
            "3: a number is expected, not \"one\""},
        BrokenFileCase{"WholeNumberTooLarge", "params_int_out_of_range.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 28 (pop_size), on line 28: the "
                       "whole number is out of range (-2147483648 to 2147483647)"},
        BrokenFileCase{"WholeNumberTooSmall", "params_negative_int_out_of_range.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 32 (babies_stolen), on line 32: "
                       "the whole number is out of range (-2147483648 to 2147483647)"},
        BrokenFileCase{"NumberTooLarge", "params_number_out_of_range.ne", nullptr,
                       "ERROR: tarvo_params.ne has no valid value 5 (weight_mutation_power), on "
                       "line 5: the number is out of range (-1.7976931348623157e+308 to "
                       "1.7976931348623157e+308)"},
        BrokenFileCase{
            "NumberTooSmall", "params_negative_number_out_of_range.ne", nullptr,
            "ERROR: tarvo_params.ne has no valid value 11 (youth_boost), on line 11: "
            "the number is out of range (-1.7976931348623157e+308 to 1.7976931348623157e+308)"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

TEST(TrainingFilesTest, ZeroPopulationIsRefused) {
    ScratchDirectory directory;
    directory.copyDefaults();
    const TrainingRecord record = runTraining(smallTraining(1, 2, 0), directory.path());

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: ").size(), 1u);
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
}

}  // namespace
}  // namespace training_files_test
