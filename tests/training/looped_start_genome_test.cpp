// A start genome whose hidden nodes form a long loop: the recurrence test of every add-link
// mutation goes round it until its bound, the square of the node count, in visits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "training/EvolutionListener.h"
#include "training_test_support.h"

namespace {

using training_test::linesStartingWith;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

std::string defaultFile(const std::string& relativePath) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/" + relativePath);
    std::ostringstream read;
    read << file.rdbuf();
    return read.str();
}

// Puts text in place of the first occurrence of what.
void replace(std::string& in, const std::string& what, const std::string& text) {
    const std::size_t at = in.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    in.replace(at, what.size(), text);
}

// The default start genome with hidden nodes 27 to 26 + size after its nodes, joined in a ring of
// links not marked recurrent after its genes.
std::string startGenomeWithRing(int size) {
    std::string nodes = "node 26 0 0 2\n";
    std::string genes = "gene 1 15 26 0 0 165 0 1\n";
    for (int i = 0; i < size; ++i) {
        const int id = 27 + i;
        const int next = (i + 1 == size) ? 27 : id + 1;
        nodes += "node " + std::to_string(id) + " 0 0 0\n";
        genes += "gene 1 " + std::to_string(id) + " " + std::to_string(next) + " 0 0 " +
                 std::to_string(166 + i) + " 0 1\n";
    }
    std::string genome = defaultFile("genes/tarvo_start_genes");
    replace(genome, "node 26 0 0 2\n", nodes);
    replace(genome, "gene 1 15 26 0 0 165 0 1\n", genes);
    return genome;
}

// On the training's own thread, as the window runs it: the walk needs no frame of that thread's
// stack per visit.
TEST(LoopedStartGenomeTest, RingOfFourHundredHiddenNodesTrainsToItsEnd) {
    ScratchDirectory directory;
    std::string parameters = defaultFile("tarvo_params.ne");
    replace(parameters, "p_add_link 0.05\n", "p_add_link 1\n");
    directory.writeFile("tarvo_params.ne", parameters);
    directory.writeFile("genes/tarvo_start_genes", startGenomeWithRing(400));

    const TrainingRecord record = runTraining(smallTraining(1, 2, 8), directory.path());

    EXPECT_TRUE(linesStartingWith(record.lines(), "ERROR: ").empty()) << record.output;
    // Some tests went round the ring until their bound, and said so.
    EXPECT_FALSE(
        linesStartingWith(record.lines(), "LOOP DETECTED DURING A RECURRENCY CHECK").empty());
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 2u);
    ASSERT_GE(record.lines().size(), 3u);
    EXPECT_EQ(record.lines()[record.lines().size() - 2], "   Finished Training");
    ASSERT_FALSE(record.notifications.empty());
    EXPECT_EQ(record.notifications.back().first, NOTIFY_FINISHED);
}

}  // namespace
