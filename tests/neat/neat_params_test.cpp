/*
 * Checks how read_neat_parameters fills the global parameters from a file of alternating name and
 * value words, matched to parameters purely by position. Each fixture test resets the globals
 * before and after it runs, writes its text to a scratch file of its own, and reads it through
 * read_text while standard output is captured. Expected results start from kFullFileValues, the
 * values of params_full.ne, and are compared through all_params in the same positional order.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "neat/neat_params.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;

// Every parameter in file order, read as doubles so that one table covers both kinds.
std::vector<double> all_params() {
    return {trait_mutation_threshold,
            trait_mutation_power,
            reserved_param_3,
            reserved_param_4,
            weight_mutation_power,
            reserved_param_6,
            disjoint_coeff,
            excess_coeff,
            weight_diff_coeff,
            compat_thresh,
            youth_boost,
            survival_fraction,
            p_mutate_only,
            p_mutate_random_trait,
            p_mutate_link_trait,
            p_mutate_node_trait,
            p_mutate_link_weights,
            p_toggle_enable,
            p_reenable,
            p_add_node,
            p_add_link,
            p_interspecies_mate,
            p_mate_uniform,
            p_mate_average,
            p_mate_single_point,
            p_mate_only,
            p_recurrent_only,
            static_cast<double>(pop_size),
            static_cast<double>(stagnation_age),
            static_cast<double>(add_link_tries),
            static_cast<double>(reserved_param_31),
            static_cast<double>(babies_stolen),
            static_cast<double>(run_count)};
}

// Position for position with all_params, so indices 27 to 32 hold the integer parameters and index
// 32 is run_count.
const std::vector<double> kFullFileValues = {
    0.5,  1.0,  0.1,  0.2,  2.5,   0.3, 1.0, 1.0,   0.4, 3.0,    1.0, 0.2, 0.25, 0.1, 0.1, 0.1, 0.9,
    0.01, 0.02, 0.03, 0.05, 0.001, 0.6, 0.4, 0.125, 0.2, 0.0625, 150, 15,  20,   7,   3,   4};

// Splits on any run of whitespace, so in a parameter file even indices are names and odd indices
// are values; "a 1\n\nb 2" gives {"a", "1", "b", "2"}.
std::vector<std::string> words_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

class NeatParams : public ::testing::Test {
  protected:
    // Resetting on both sides keeps one test's globals from reaching the next.
    void SetUp() override { reset_neat_parameters(); }
    void TearDown() override {
        reset_neat_parameters();
        std::remove(path_.c_str());
    }

    // Writes text to a scratch file and reads it as a parameter file; answers what was printed.
    std::string read_text(const std::string& text) {
        // The temporary stream is flushed and closed at the end of this statement, before the read
        // opens the same path.
        std::ofstream(path_) << text;
        // Constructed before the read so that the announcement line lands in the capture.
        CoutCapture capture;
        read_neat_parameters(path_.c_str());
        return capture.text();
    }

    // The fixture's words with the names replaced and every word joined by one separator.
    static std::string rewritten_full_file(const std::string& name, const std::string& separator) {
        std::vector<std::string> words =
            words_of(neat_test::file_contents(neat_test::data_path("params_full.ne")));
        std::string out;
        for (std::size_t i = 0; i < words.size(); ++i) {
            // Even indices are names and are replaced, odd indices are values and are kept; ("x",
            // "\t\n\n") gives "x\t\n\n0.5\t\n\nx\t\n\n1\t\n\n...".
            out += (i % 2 == 0 ? name : words[i]) + separator;
        }
        return out;
    }

    // One file per test: ctest runs the cases of this fixture side by side.
    const std::string path_ = ::testing::TempDir() + "neat_params_" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                              ".ne";
};

// Messages name a value by these names, and the file's names are the ones users read: in the
// repository's own file they must stand in the same order.
TEST(NeatParamNames, MatchTheRepositorysParameterFileByPosition) {
    const std::vector<std::string> words =
        words_of(neat_test::file_contents(std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne"));
    // One name and one value per parameter.
    ASSERT_EQ(words.size(), 2u * NUM_NEAT_PARAMS);
    for (int k = 0; k < NUM_NEAT_PARAMS; ++k) {
        SCOPED_TRACE("value " + std::to_string(k + 1));
        EXPECT_EQ(neat_param_names[k], words[2 * k]);
    }
}

TEST_F(NeatParams, ResetZeroesEverythingButTheRunCount) {
    pop_size = 9;
    compat_thresh = 4.0;
    run_count = 5;
    reset_neat_parameters();
    std::vector<double> expected(NUM_NEAT_PARAMS, 0.0);
    // run_count is the last parameter and is the only one that reset sets to 1.
    expected.back() = 1.0;
    EXPECT_EQ(all_params(), expected);
}

TEST_F(NeatParams, FullFileAssignsEveryValueByPosition) {
    CoutCapture capture;
    const std::string path = neat_test::data_path("params_full.ne");
    read_neat_parameters(path.c_str());
    EXPECT_EQ(all_params(), kFullFileValues);
    // A complete, valid file prints nothing beyond the announcement.
    EXPECT_EQ(capture.text(), "Reading NEAT parameters from file: " + path + "\n");
}

TEST_F(NeatParams, NamesAndLineBreaksDoNotMatter) {
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        {"arbitrary names, one line", rewritten_full_file("whatever", " ")},
        {"tabs and blank lines", rewritten_full_file("x", "\t\n\n")},
        {"names longer than any buffer", rewritten_full_file(std::string(300, 'n'), "\n")},
    };
    for (const Case& c : cases) {
        reset_neat_parameters();
        read_text(c.text);
        EXPECT_EQ(all_params(), kFullFileValues) << c.what;
    }
}

TEST_F(NeatParams, MissingOrEmptyFileChangesNothingButStillAnnouncesItself) {
    compat_thresh = 2.5;
    pop_size = 40;
    const std::vector<double> before = all_params();

    // An empty file still announces itself but leaves every value as it was.
    EXPECT_EQ(read_text(""), "Reading NEAT parameters from file: " + path_ + "\n");
    EXPECT_EQ(all_params(), before);

    CoutCapture capture;
    read_neat_parameters("/nonexistent/dir/tarvo_params.ne");
    EXPECT_EQ(capture.text(),
              "Reading NEAT parameters from file: /nonexistent/dir/tarvo_params.ne\n");
    EXPECT_EQ(all_params(), before);
}

TEST_F(NeatParams, ReadingStopsAtTheFirstBadValueAndKeepsTheRest) {
    // Earlier values, to tell "kept" apart from "zeroed by a failed extraction".
    weight_mutation_power = 7.5;
    p_add_node = 0.75;
    babies_stolen = 11;
    std::vector<std::string> words =
        words_of(neat_test::file_contents(neat_test::data_path("params_full.ne")));
    // Position 5 is index 4, and its value is word 2 * 4 + 1 = 9.
    words[2 * 4 + 1] = "strong";  // the value of position 5
    std::string text;
    for (const std::string& w : words)
        text += w + " ";
    read_text(text);

    // From position 5 on nothing is read: each value keeps what it held, which is reset's zeros,
    // the three set above and run_count's 1.
    std::vector<double> expected = kFullFileValues;
    for (std::size_t i = 4; i < expected.size(); ++i)
        expected[i] = 0.0;
    // The value that failed to parse is left at 7.5, not zeroed.
    expected[4] = 7.5;
    expected[19] = 0.75;
    expected[31] = 11;
    expected[32] = 1;
    EXPECT_EQ(all_params(), expected);
}

TEST_F(NeatParams, FractionalIntTakesItsWholePartAndStopsTheRead) {
    std::vector<std::string> words =
        words_of(neat_test::file_contents(neat_test::data_path("params_full.ne")));
    // Index 27 is pop_size, whose value is word 2 * 27 + 1 = 55.
    words[2 * 27 + 1] = "150.5";  // pop_size
    std::string text;
    for (const std::string& w : words)
        text += w + " ";
    read_text(text);

    std::vector<double> expected = kFullFileValues;
    // ".5" is read as the next name, the name "stagnation_age" then fails as a value.
    for (std::size_t i = 28; i < expected.size(); ++i)
        expected[i] = 0.0;
    // pop_size takes the whole part 150, and every later integer keeps its reset value.
    expected[27] = 150;
    expected[32] = 1;
    EXPECT_EQ(all_params(), expected);
}

TEST_F(NeatParams, ShorterSecondFileKeepsTheFirstFilesValuesForWhatItLacks) {
    const std::string path = neat_test::data_path("params_full.ne");
    {
        // Kept in its own scope so this capture ends before read_text starts another.
        CoutCapture quiet;
        read_neat_parameters(path.c_str());
    }
    // Only the 27 doubles, all different from the first file.
    std::string text;
    for (int i = 0; i < 27; ++i)
        text += "p " + std::to_string(10 + i) + "\n";
    read_text(text);

    // The six integers are absent from the second file, so they keep the first file's values from
    // index 27 on.
    std::vector<double> expected = kFullFileValues;
    for (int i = 0; i < 27; ++i)
        expected[i] = 10 + i;
    EXPECT_EQ(all_params(), expected);
}

}  // namespace
