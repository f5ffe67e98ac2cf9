// The body hands its values to the network's inputs and drives its hinges from the outputs in list
// order, and a child of a mating lists its nodes by id: a start genome is refused unless every
// organism made from it, copy or child, lists its sensors and outputs in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/Node.h"
#include "training/TrainingFiles.h"
#include "training_test_support.h"

namespace {

using training_test::ScratchDirectory;

constexpr int kNodes = 26;

// Node ids 1 to 26 in the order of the default genome's entries, with from moved to stand before
// before (0: at the end).
std::vector<int> moved(std::vector<int> ids, int from, int before) {
    ids.erase(std::find(ids.begin(), ids.end(), from));
    const auto at = before == 0 ? ids.end() : std::find(ids.begin(), ids.end(), before);
    ids.insert(at, from);
    return ids;
}

std::vector<int> shipped() {
    std::vector<int> ids;
    for (int id = 1; id <= kNodes; ++id) {
        ids.push_back(id);
    }
    return ids;
}

// The default start genome with its node entries in the order of ids, and the sensor bias (if
// not 0) placed as a bias.
std::string reorderedStartGenome(const std::vector<int>& ids, int bias) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes");
    std::vector<std::string> head;
    std::map<int, std::string> nodes;
    std::ostringstream genes;
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream entry(line);
        std::string word;
        int id = 0;
        entry >> word >> id;
        if (word == "node") {
            nodes[id] = id == bias ? "node " + std::to_string(id) + " 0 1 3" : line;
        } else if (nodes.empty()) {
            head.push_back(line);
        } else {
            genes << line << "\n";
        }
    }
    std::ostringstream text;
    for (const std::string& opening : head) {
        text << opening << "\n";
    }
    for (const int id : ids) {
        text << nodes.at(id) << "\n";
    }
    return text.str() + genes.str();
}

struct OrderCase {
    const char* name;
    std::vector<int> ids;
    int bias;                   // the sensor placed as a bias, or 0
    std::string expectedError;  // empty: the genome is accepted
};

void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.name;
}

// The ids of a network's nodes, in list order.
std::vector<int> idsOf(const std::vector<Node*>& nodes) {
    std::vector<int> ids;
    for (const Node* node : nodes) {
        ids.push_back(node->node_id);
    }
    return ids;
}

struct BrainOrder {
    std::vector<int> inputs;
    std::vector<int> outputs;
};

bool operator==(const BrainOrder& a, const BrainOrder& b) {
    return a.inputs == b.inputs && a.outputs == b.outputs;
}

void PrintTo(const BrainOrder& order, std::ostream* out) {
    *out << "inputs";
    for (const int id : order.inputs) {
        *out << " " << id;
    }
    *out << ", outputs";
    for (const int id : order.outputs) {
        *out << " " << id;
    }
}

BrainOrder brainOrderOf(Genome& genome) {
    const std::unique_ptr<Network> network(genome.build_phenotype(genome.genome_id));
    return {idsOf(network->inputs), idsOf(network->outputs)};
}

class StartGenomeOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(StartGenomeOrderTest, EveryOrganismListsTheSensorsAndOutputsAsTheStartGenome) {
    const OrderCase c = GetParam();
    ScratchDirectory directory;
    directory.writeFile("genes/tarvo_start_genes", reorderedStartGenome(c.ids, c.bias));
    ::testing::internal::CaptureStdout();
    const std::unique_ptr<Genome> start(TrainingFiles::readStartGenome(
        directory.path() + "/genes/tarvo_start_genes", "genes/tarvo_start_genes"));
    const std::string printed = ::testing::internal::GetCapturedStdout();
    if (!c.expectedError.empty()) {
        EXPECT_EQ(start, nullptr);
        EXPECT_EQ(printed, c.expectedError + "\n");
        return;
    }
    ASSERT_NE(start, nullptr) << printed;
    EXPECT_EQ(printed, "");

    const BrainOrder expected = brainOrderOf(*start);
    EXPECT_EQ(expected.inputs.size(), 15u);
    EXPECT_EQ(expected.outputs.size(), 11u);
    const std::unique_ptr<Genome> copy(start->duplicate(2));
    EXPECT_EQ(brainOrderOf(*copy), expected) << "copy";
    // Every gene matches: each child joins all of the parents' nodes.
    const std::unique_ptr<Genome> children[] = {
        std::unique_ptr<Genome>(start->mate_uniform(copy.get(), 3, 1.0, 1.0)),
        std::unique_ptr<Genome>(start->mate_average(copy.get(), 4, 1.0, 1.0)),
        std::unique_ptr<Genome>(start->mate_single_point(copy.get(), 5))};
    for (const std::unique_ptr<Genome>& child : children) {
        EXPECT_EQ(brainOrderOf(*child), expected) << "child " << child->genome_id;
    }
}

const std::string kRefused = "ERROR: genes/tarvo_start_genes has no valid node entry ";
const std::string kSensorsWhy =
    ", but a child of a mating lists its nodes by id, and the body hands its values to the "
    "sensors in list order";
const std::string kOutputsWhy =
    ", but a child of a mating lists its nodes by id, and the body drives its hinges from the "
    "outputs in list order";

INSTANTIATE_TEST_SUITE_P(
    Reorderings, StartGenomeOrderTest,
    ::testing::Values(
        OrderCase{"AsShipped", shipped(), 0, ""},
        // Only the order among the sensors and among the outputs reaches the body; the engine
        // alerts about the rest.
        OrderCase{"SensorsAfterTheOutputs",
                  {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 1,  2,  3,
                   4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 26},
                  0,
                  ""},
        OrderCase{"SensorsAndOutputsInterleaved",
                  {1,  16, 2,  17, 3,  18, 4,  19, 5,  20, 6,  21, 7,
                   22, 8,  23, 9,  24, 10, 25, 11, 12, 13, 14, 15, 26},
                  0,
                  ""},
        OrderCase{"BiasAfterTheOutputs", moved(shipped(), 15, 26), 15, ""},
        OrderCase{"FirstTwoSensorsSwapped", moved(shipped(), 2, 1), 0,
                  kRefused +
                      "2, on line 4: its node id 1 is below node id 2 of the sensor in "
                      "node entry 1, on line 3" +
                      kSensorsWhy},
        OrderCase{"FirstSensorAfterTheOutputs", moved(shipped(), 1, 26), 0,
                  kRefused +
                      "25, on line 27: its node id 1 is below node id 15 of the sensor in "
                      "node entry 14, on line 16" +
                      kSensorsWhy},
        // A bias takes the body's value at its place among the inputs, as a sensor does.
        OrderCase{"BiasFirst", moved(shipped(), 15, 1), 15,
                  kRefused +
                      "2, on line 4: its node id 1 is below node id 15 of the sensor in "
                      "node entry 1, on line 3" +
                      kSensorsWhy},
        OrderCase{"FirstTwoOutputsSwapped", moved(shipped(), 17, 16), 0,
                  kRefused +
                      "17, on line 19: its node id 16 is below node id 17 of the output "
                      "in node entry 16, on line 18" +
                      kOutputsWhy},
        OrderCase{"OutputBeforeTheSensors", moved(shipped(), 25, 1), 0,
                  kRefused +
                      "17, on line 19: its node id 16 is below node id 25 of the output "
                      "in node entry 1, on line 3" +
                      kOutputsWhy}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

}  // namespace
