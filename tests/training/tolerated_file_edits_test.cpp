// Edits of the default files that a training takes without ending: what the engine ignores or
// what the window overrides changes nothing, and a mismatched genome end only adds the engine's
// own error line.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "training_test_support.h"

namespace {

using training_test::linesStartingWith;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

using Replacements = std::vector<std::pair<std::string, std::string>>;

// The repository's file at relativePath, each first text of replacements replaced by the second.
std::string editedDefaultFile(const std::string& relativePath, const Replacements& replacements) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/" + relativePath);
    std::ostringstream read;
    read << file.rdbuf();
    std::string text = read.str();
    for (const auto& replacement : replacements) {
        const std::size_t at = text.find(replacement.first);
        EXPECT_NE(at, std::string::npos) << replacement.first;
        if (at != std::string::npos) {
            text.replace(at, replacement.first.size(), replacement.second);
        }
    }
    return text;
}

std::vector<std::string> withoutErrorLines(const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    for (const std::string& line : lines) {
        if (line.rfind("ERROR: ", 0) != 0) {
            kept.push_back(line);
        }
    }
    return kept;
}

struct FileEditCase {
    const char* name;
    const char* file;                 // relative to the working directory
    Replacements base;                // made for both trainings
    Replacements edit;                // made for the second one only
    std::vector<std::string> errors;  // the engine's error lines the edit adds
};

void PrintTo(const FileEditCase& c, std::ostream* out) {
    *out << c.name;
}

class ToleratedFileEditTest : public ::testing::TestWithParam<FileEditCase> {};

TEST_P(ToleratedFileEditTest, TrainingGoesOnAsWithTheDefaultFiles) {
    const FileEditCase c = GetParam();
    // One folder for both trainings, so that the paths they print are the same.
    ScratchDirectory directory;
    directory.copyDefaults();
    const ExperimentParameters parameters = smallTraining(1, 3, 8);
    directory.writeFile(c.file, editedDefaultFile(c.file, c.base));
    const TrainingRecord unchanged = runTraining(parameters, directory.path());
    ASSERT_EQ(linesStartingWith(unchanged.lines(), "End of Generation ").size(), 3u);

    Replacements both = c.base;
    both.insert(both.end(), c.edit.begin(), c.edit.end());
    directory.writeFile(c.file, editedDefaultFile(c.file, both));
    const TrainingRecord edited = runTraining(parameters, directory.path());

    EXPECT_EQ(linesStartingWith(edited.lines(), "ERROR: "), c.errors);
    EXPECT_EQ(withoutErrorLines(edited.lines()), unchanged.lines());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, ToleratedFileEditTest,
    ::testing::Values(
        // The window's population size and number of runs replace the file's. The engine reads
        // pop_size in its delta coding, which a negative stagnation age makes every epoch do.
        FileEditCase{"PopulationSizeAndRunCount",
                     "tarvo_params.ne",
                     {{"stagnation_age 15", "stagnation_age -5"}},
                     {{"pop_size 64", "pop_size 999"}, {"run_count 1", "run_count 7"}},
                     {}},
        // Values are taken by position; the words before them are skipped.
        FileEditCase{"MisspeltNames",
                     "tarvo_params.ne",
                     {},
                     {{"compat_thresh", "compat_treshold"}, {"stagnation_age", "x"}},
                     {}},
        // As some editors save the file: the mark is skipped with the name it is glued to.
        FileEditCase{"ByteOrderMarkOnTheFirstName",
                     "tarvo_params.ne",
                     {},
                     {{"trait_mutation_threshold", "\xef\xbb\xbftrait_mutation_threshold"}},
                     {}},
        // One byte of a UTF-16 mark alone is no mark: it is skipped with the name, as a mark is.
        FileEditCase{"LoneFeByteOnTheFirstName",
                     "tarvo_params.ne",
                     {},
                     {{"trait_mutation_threshold", "\xfetrait_mutation_threshold"}},
                     {}},
        // Words the engine's reader skips: a comment's, numbers included, and a word alone
        // before an entry or before genomeend. Nothing after genomeend's id is read.
        FileEditCase{"WordsTheReaderSkips",
                     "genes/tarvo_start_genes",
                     {{"node 16 0 0 2", "/* outputs 1 to 11 */\nnode 16 0 0 2"}},
                     {{"node 20 0 0 2", "output node 20 0 0 2"},
                      {"genomeend 1", "end genomeend 1 2 3\ngene 1 1 16 0 0 1 0 1"}},
                     {}},
        FileEditCase{"GenomeEndWithAnotherId",
                     "genes/tarvo_start_genes",
                     {},
                     {{"genomeend 1", "genomeend 2"}},
                     {"ERROR: id mismatch in genome"}}),
    [](const ::testing::TestParamInfo<FileEditCase>& info) { return info.param.name; });

}  // namespace
