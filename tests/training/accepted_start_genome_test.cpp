// Start genomes that differ from the repository's but leave evolution what it needs train.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

struct AcceptedGenomeCase {
    const char* name;
    std::map<int, std::string> replacements;
    const char* alert;  // the start of an alert that the engine prints about the genome, or null
};

void PrintTo(const AcceptedGenomeCase& c, std::ostream* out) {
    *out << c.name;
}

class AcceptedStartGenomeTest : public ::testing::TestWithParam<AcceptedGenomeCase> {};

// Edits that leave every id, sensor and output where evolution needs them: the genome trains
// through a generation of mated children.
TEST_P(AcceptedStartGenomeTest, StartGenomeTrains) {
    const AcceptedGenomeCase c = GetParam();
    ScratchDirectory directory;
    directory.copyDefaults();
    const std::string genome = editedStartGenome(c.replacements);
    ASSERT_NE(genome, editedStartGenome({}));
    directory.writeFile("genes/tarvo_start_genes", genome);

    const TrainingRecord record = runTraining(smallTraining(1, 2, 8), directory.path());

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "), std::vector<std::string>{});
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 2u);
    if (c.alert != nullptr) {
        EXPECT_FALSE(linesStartingWith(record.lines(), c.alert).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edits, AcceptedStartGenomeTest,
    ::testing::Values(AcceptedGenomeCase{"HiddenNodeSplittingTheLastGene",
                                         {{28, "node 26 0 0 2\nnode 27 0 0 0"},
                                          {kLastGeneLine,
                                           "gene 1 15 26 0 0 165 0 0\ngene 1 15 27 1 0 166 0 1\n"
                                           "gene 1 27 26 0.5 0 167 0 1"}},
                                         nullptr},
                      // Hidden nodes with unique ids and the largest last: the engine reports
                      // the order of every copy, and new nodes still get ids of their own.
                      AcceptedGenomeCase{"HiddenNodesOutOfIdOrder",
                                         {{17, "node 15 0 1 1\nnode 27 0 0 0"},
                                          {28, "node 26 0 0 2\nnode 28 0 0 0"}},
                                         "ALERT: NODES OUT OF ORDER in GENOME START"},
                      AcceptedGenomeCase{"SensorPlacedAsABias", {{17, "node 15 0 1 3"}}, nullptr},
                      // A child keeps the nodes of the genes it inherits, enabled or not.
                      AcceptedGenomeCase{"SensorJoinedByADisabledGeneAlone",
                                         [] {
                                             std::map<int, std::string> edits = deletedLines(
                                                 kFirstGeneLine + 15, kLastGeneLine, 15);
                                             edits[kFirstGeneLine] = "gene 1 1 16 0 0 1 0 0";
                                             return edits;
                                         }(),
                                         nullptr}),
    [](const ::testing::TestParamInfo<AcceptedGenomeCase>& info) { return info.param.name; });

// The repository's start genome with its last node (26) numbered node and its last gene's
// innovation number (165) written as innovation; the genes that name node 26 follow it.
std::string renumberedStartGenome(const std::string& node, const std::string& innovation) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes");
    std::ostringstream text;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream entry(line);
        std::vector<std::string> words(std::istream_iterator<std::string>{entry},
                                       std::istream_iterator<std::string>{});
        if (words.size() == 5 && words[0] == "node" && words[1] == "26") {
            words[1] = node;
        } else if (words.size() == 9 && words[0] == "gene") {
            std::replace(words.begin() + 2, words.begin() + 4, std::string("26"), node);
            std::replace(words.begin() + 6, words.begin() + 7, std::string("165"), innovation);
        }
        for (std::size_t k = 0; k < words.size(); ++k) {
            text << (k == 0 ? "" : " ") << words[k];
        }
        text << "\n";
    }
    return text.str();
}

struct RenumberedCase {
    const char* name;
    const char* node;
    const char* innovation;
    const char* expectedError;  // null: trains as the unchanged genome does
};

void PrintTo(const RenumberedCase& c, std::ostream* out) {
    *out << c.name;
}

class RenumberedStartGenomeTest : public ::testing::TestWithParam<RenumberedCase> {};

// Ids within the room count on to the same trainings: the ids differ, but never their order, so
// every comparison, split and new link comes out as before. Ids without room are refused.
TEST_P(RenumberedStartGenomeTest, TrainsAsTheUnchangedGenomeOrIsRefused) {
    const RenumberedCase c = GetParam();
    // One folder for every training, so that the paths they print are the same.
    ScratchDirectory directory;
    directory.copyDefaults();
    const ExperimentParameters parameters = smallTraining(1, 4, 64);
    const std::string genome = renumberedStartGenome(c.node, c.innovation);
    ASSERT_NE(genome, renumberedStartGenome("26", "165"));
    directory.writeFile("genes/tarvo_start_genes", genome);
    const TrainingRecord record = runTraining(parameters, directory.path());

    if (c.expectedError != nullptr) {
        EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
                  std::vector<std::string>{c.expectedError});
        EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
        return;
    }
    directory.copyDefaults();
    const TrainingRecord unchanged = runTraining(parameters, directory.path());
    ASSERT_EQ(linesStartingWith(unchanged.lines(), "End of Generation ").size(), 4u);
    EXPECT_EQ(record.output, unchanged.output);
}

INSTANTIATE_TEST_SUITE_P(
    Ids, RenumberedStartGenomeTest,
    ::testing::Values(
        RenumberedCase{"NodeThousand", "1000", "165", nullptr},
        RenumberedCase{"LargestNodeAndInnovation", "1000000000", "1e12", nullptr},
        RenumberedCase{
            "NodeLargestInt", "2147483647", "165",
            "ERROR: genes/tarvo_start_genes has no valid node entry 26, on line 28: the "
            "node id is out of range (-2147483648 to 1000000000, to leave room for the nodes that "
            "evolution adds)"},
        RenumberedCase{
            "InnovationTenToTheTwenty", "26", "1e20",
            "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: the "
            "innovation number is out of range (-1e+12 to 1e+12, to leave room for the genes that "
            "evolution adds)"}),
    [](const ::testing::TestParamInfo<RenumberedCase>& info) { return info.param.name; });

class DistinctLinksTest : public ::testing::TestWithParam<const char*> {};

// Links that join the same two nodes are no duplicates when their direction or their recurrent
// flag differs: such a start genome trains, and no copy of it is reported.
TEST_P(DistinctLinksTest, StartGenomeTrains) {
    ScratchDirectory directory;
    directory.copyDefaults();
    directory.copyFile(DATA + GetParam(), "genes/tarvo_start_genes");

    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), directory.path());

    EXPECT_TRUE(linesStartingWith(record.lines(), "ERROR: ").empty()) << record.output;
    EXPECT_TRUE(linesStartingWith(record.lines(), "ALERT: DUPLICATE GENES").empty());
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, DistinctLinksTest,
                         ::testing::Values("genome_recurrent_and_plain_links",
                                           "genome_opposite_links"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param).substr(std::strlen("genome_"));
                         });

TEST(TrainingFilesTest, DefaultStartGenomeFitsTheBody) {
    ScratchDirectory directory;
    directory.copyDefaults();
    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), directory.path());

    EXPECT_TRUE(linesStartingWith(record.lines(), "ERROR: ").empty());
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 1u);
}

}  // namespace
}  // namespace training_files_test
