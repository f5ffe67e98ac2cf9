#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "neat/Genome.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;
using neat_test::genome_from_text;

// A gene entry joining in to out, labelled by its innovation number.
std::string gene(int in, int out, int innovation, bool recurrent = false) {
    return "gene 0 " + std::to_string(in) + " " + std::to_string(out) + " 1 " +
           (recurrent ? "1 " : "0 ") + std::to_string(innovation) + " 0 1 ";
}

// The innovation number that a gene's debug print "[Link (i, o) INNOV (n, m) ..." shows.
int innovation_in(const std::string& print) {
    const std::size_t at = print.find("INNOV (");
    return at == std::string::npos ? -1 : std::stoi(print.substr(at + 7));
}

// The two genes of every duplicate report, in the order of the reports.
std::vector<std::pair<int, int>> duplicate_reports(const std::string& text) {
    const std::string alert = "ALERT: DUPLICATE GENES: ";
    std::vector<std::pair<int, int>> reports;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(alert, 0) != 0)
            continue;
        std::string second;
        std::getline(lines, second);
        reports.emplace_back(innovation_in(line), innovation_in(second));
    }
    return reports;
}

// The reports come as a walk over all ordered pairs gives them: for each gene in list order, every
// other gene with the same nodes and recurrent flag, in list order.
TEST(GenomeVerifyDuplicates, ReportsEveryOrderedPairInTheOrderOfAWalkOverAllPairs) {
    std::string nodes = "node 1 0 1 1 node 2 0 1 1 node 3 0 0 0 node 4 0 0 2 ";
    std::string fillers;
    for (int id = 10; id < 50; ++id) {
        nodes += "node " + std::to_string(id) + " 0 0 0 ";
        fillers += gene(2, id, 100 + id);
    }
    struct Case {
        const char* what;
        std::string genes;
        std::vector<std::pair<int, int>> reports;
    };
    const Case cases[] = {
        {"no duplicate, links that share one node or run the other way",
         gene(1, 3, 1) + gene(2, 3, 2) + gene(1, 4, 3) + gene(3, 1, 4, true) + gene(4, 3, 5, true),
         {}},
        {"a duplicate next to its twin",
         gene(1, 3, 1) + gene(1, 3, 2) + gene(2, 3, 3),
         {{1, 2}, {2, 1}}},
        {"a duplicate far from its twin",
         gene(1, 3, 1) + fillers + gene(1, 3, 2),
         {{1, 2}, {2, 1}}},
        {"the same link once recurrent and once not",
         gene(1, 3, 1) + gene(1, 3, 2, true) + gene(2, 4, 3, true) + gene(2, 4, 4),
         {}},
        {"two recurrent twins beside a plain one",
         gene(3, 3, 1, true) + gene(3, 3, 2) + gene(3, 3, 3, true),
         {{1, 3}, {3, 1}}},
        {"three of one link between two of another",
         gene(1, 3, 1) + gene(2, 3, 2) + gene(1, 3, 3) + gene(2, 3, 4) + gene(1, 3, 5),
         {{1, 3}, {1, 5}, {2, 4}, {3, 1}, {3, 5}, {4, 2}, {5, 1}, {5, 3}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Genome> genome;
        {
            CoutCapture quiet;
            genome = genome_from_text("genomestart 1 " + nodes + c.genes + "genomeend 1");
        }
        CoutCapture capture;
        EXPECT_TRUE(genome->verify()) << c.what;
        EXPECT_EQ(duplicate_reports(capture.text()), c.reports) << c.what;
    }
}

}  // namespace
