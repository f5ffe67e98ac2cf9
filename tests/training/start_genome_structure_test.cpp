// Start genomes that the engine reads in full but that do not fit the body or would evolve into
// corrupt genomes are refused with one error line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

// Each case keeps the default parameter file (parameterFixture is null) and swaps in only a genome
// fixture from DATA. The test then expects expectedError to be the only line starting with "ERROR:
// ", and no generation to begin. Entry numbers and innovation numbers are named apart because they
// can differ: in DuplicateLinksSevenDigits, entries 3 and 14 carry innovation numbers 1234567 and
// 1234568, printed in full rather than in exponent form. The lambda names each test by the case's
// name field, which gtest requires to hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{"DuplicateLinks", nullptr, "genome_duplicate_links",
                       "ERROR: genes/tarvo_start_genes has gene entries 3 and 14, on lines 18 and "
                       "29 (innovation numbers 3 and 14) that both join node 1 to node 5 as "
                       "non-recurrent links"},
        BrokenFileCase{"DuplicateRecurrentLinks", nullptr, "genome_duplicate_recurrent_links",
                       "ERROR: genes/tarvo_start_genes has gene entries 13 and 15, on lines 28 "
                       "and 30 (innovation numbers 13 and 15) that both join node 13 to node 3 "
                       "as recurrent links"},
        BrokenFileCase{"DuplicateLinksSevenDigits", nullptr, "genome_duplicate_links_seven_digits",
                       "ERROR: genes/tarvo_start_genes has gene entries 3 and 14, on lines 18 and "
                       "29 (innovation numbers 1234567 and 1234568) that both join node 1 to node "
                       "5 as non-recurrent links"},
        BrokenFileCase{"TooManySensors", nullptr, "genome_sixteen_sensors",
                       "ERROR: genes/tarvo_start_genes has 16 sensor nodes; the body supplies "
                       "only 15"},
        BrokenFileCase{"TooFewOutputs", nullptr, "genome_ten_outputs",
                       "ERROR: genes/tarvo_start_genes has 10 output nodes; the body needs "
                       "exactly 11"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

// Genomes that the engine would read in full and then evolve into corrupt ones: ids that new
// nodes and genes would take again, sensors and outputs that children would lose, and nodes
// whose type and placement shift the body's values onto other inputs.
INSTANTIATE_TEST_SUITE_P(
    Structure, EditedStartGenomeTest,
    ::testing::Values(
        EditedGenomeCase{
            "LastGeneMovedToTheFront",
            {{kFirstGeneLine, "gene 1 15 26 0 0 165 0 1\ngene 1 1 16 0 0 1 0 1"},
             {kLastGeneLine, ""}},
            "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: its "
            "innovation number 164 is below innovation number 165 of gene entry 1, on line 29, "
            "but new genes are numbered on from the last gene entry's innovation number"},
        EditedGenomeCase{"LastNodeMovedToTheFront",
                         {{3, "node 26 0 0 2\nnode 1 0 1 1"}, {28, ""}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 26, on line 28: "
                         "its node id 25 is below node id 26 of node entry 1, on line 3, but new "
                         "nodes are numbered on from the last node entry's node id"},
        EditedGenomeCase{"InnovationNumberTwice",
                         {{31, "gene 1 3 16 0 0 2 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "its innovation number 2 is already held by gene entry 2, on line 30"},
        // In full, with the digits each takes: fewer than six would show 100000 as 1e+05, and six
        // show 1000001 as 1e+06.
        EditedGenomeCase{"SixDigitInnovationNumberTwice",
                         {{30, "gene 1 2 16 0 0 100000 0 1"}, {31, "gene 1 3 16 0 0 100000 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "its innovation number 100000 is already held by gene entry 2, on line "
                         "30"},
        EditedGenomeCase{"SevenDigitInnovationNumberTwice",
                         {{30, "gene 1 2 16 0 0 1000001 0 1"}, {31, "gene 1 3 16 0 0 1000001 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "its innovation number 1000001 is already held by gene entry 2, on line "
                         "30"},
        // Equal to the engine, though written otherwise.
        EditedGenomeCase{"InnovationNumberTwiceInAnotherSpelling",
                         {{31, "gene 1 3 16 0 0 0.2e1 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "its innovation number 2 is already held by gene entry 2, on line 30"},
        EditedGenomeCase{"FirstNodeIdTwice",
                         {{4, "node 1 0 1 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 2, on line 4: "
                         "its node id 1 is already defined by node entry 1, on line 3"},
        EditedGenomeCase{"TraitIdTwice",
                         {{2, "trait 1 0.1 0 0 0 0 0 0 0\ntrait 1 0.5 0 0 0 0 0 0 0"}},
                         "ERROR: genes/tarvo_start_genes has no valid trait entry 2, on line 3: "
                         "its trait id 1 is already defined by trait entry 1, on line 2"},
        EditedGenomeCase{"GenesIntoTheLastOutputDeleted",
                         deletedLines(kLastGeneLine - 14, kLastGeneLine, 1),
                         "ERROR: genes/tarvo_start_genes has no valid node entry 26, on line 28: "
                         "no gene entry joins this output, and a child of a mating keeps only the "
                         "nodes its genes join"},
        EditedGenomeCase{"GenesOutOfTheFirstSensorDeleted",
                         deletedLines(kFirstGeneLine, kLastGeneLine, 15),
                         "ERROR: genes/tarvo_start_genes has no valid node entry 1, on line 3: no "
                         "gene entry joins this sensor, and a child of a mating keeps only the "
                         "nodes its genes join"},
        EditedGenomeCase{"SensorPlacedHidden",
                         {{3, "node 1 0 1 0"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 1, on line 3: the "
                         "placement 0 HIDDEN does not fit the type 1 SENSOR, which is placed as 1 "
                         "INPUT or 3 BIAS"},
        EditedGenomeCase{"SensorPlacedAsAnOutput",
                         {{28, "node 26 0 1 2"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 26, on line 28: "
                         "the placement 2 OUTPUT does not fit the type 1 SENSOR, which is placed "
                         "as 1 INPUT or 3 BIAS"},
        EditedGenomeCase{"NeuronPlacedAsAnInput",
                         {{3, "node 1 0 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 1, on line 3: the "
                         "placement 1 INPUT does not fit the type 0 NEURON, which is placed as 0 "
                         "HIDDEN or 2 OUTPUT"},
        EditedGenomeCase{"NeuronPlacedAsABias",
                         {{17, "node 15 0 0 3"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 15, on line 17: "
                         "the placement 3 BIAS does not fit the type 0 NEURON, which is placed as "
                         "0 HIDDEN or 2 OUTPUT"},
        EditedGenomeCase{"GeneIntoASensor",
                         {{47, "gene 1 4 12 0 0 19 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 19, on line 47: "
                         "its out node 12 is a sensor, which no link leads into"},
        // Taken as 0 or 1 alone, as the enabled flag is.
        EditedGenomeCase{"RecurrentFlagTwo",
                         {{31, "gene 1 3 16 0 2 3 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "the recurrent flag is out of range (0 to 1)"},
        EditedGenomeCase{"RecurrentFlagMinusOne",
                         {{31, "gene 1 3 16 0 -1 3 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "the recurrent flag is out of range (0 to 1)"},
        EditedGenomeCase{"RecurrentFlagLargestInt",
                         {{31, "gene 1 3 16 0 2147483647 3 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 31: "
                         "the recurrent flag is out of range (0 to 1)"},
        EditedGenomeCase{"RecurrentFlagWithAFraction",
                         {{31, "gene 1 3 16 0 0.5 3 0 1"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 3, on line 31: "
                         "the recurrent flag is not 0 or 1: \"0.5\""}),
    [](const ::testing::TestParamInfo<EditedGenomeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace training_files_test
