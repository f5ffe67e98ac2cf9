// Broken start genomes end the training with one error line that names the entry, its line and
// its field, never with a training on what a half-read file left behind.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/files/PrintableText.h"
#include "training/EvolutionListener.h"
#include "training_file_cases.h"
#include "training_test_support.h"

namespace training_files_test {
namespace {

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenFileTest,
    ::testing::Values(
        // As some editors save "Unicode" text: every other byte is 0 to a reader of bytes. Each
        // file would read as UTF-8 in full.
        BrokenFileCase{"GenomeInUtf16LittleEndian", nullptr, "genome_utf16_little_endian",
                       "ERROR: genes/tarvo_start_genes is UTF-16 text (it begins with the byte "
                       "order mark FF FE); save it as UTF-8"},
        BrokenFileCase{"GenomeInUtf16BigEndian", nullptr, "genome_utf16_big_endian",
                       "ERROR: genes/tarvo_start_genes is UTF-16 text (it begins with the byte "
                       "order mark FE FF); save it as UTF-8"},
        BrokenFileCase{"EmptyGenome", nullptr, "genome_empty",
                       "ERROR: genes/tarvo_start_genes is empty"},
        BrokenFileCase{"NoGenomeStart", nullptr, "genome_no_start",
                       "ERROR: genes/tarvo_start_genes does not begin with genomestart and a "
                       "genome id"},
        BrokenFileCase{"TruncatedGenome", nullptr, "genome_truncated",
                       "ERROR: genes/tarvo_start_genes ends before genomeend"},
        BrokenFileCase{"UnclosedComment", nullptr, "genome_unclosed_comment",
                       "ERROR: genes/tarvo_start_genes ends inside a comment"},
        BrokenFileCase{"MalformedGene", nullptr, "genome_malformed_gene",
                       "ERROR: genes/tarvo_start_genes has a malformed gene entry 1, on line 5: "
                       "the weight is not a number: \"weight\""},
        BrokenFileCase{"WordForType", nullptr, "genome_node_type_word",
                       "ERROR: genes/tarvo_start_genes has a malformed node entry 2, on line 4: "
                       "the type is not a whole number: \"sensor\""},
        BrokenFileCase{"EntryCutShort", nullptr, "genome_entry_cut_short",
                       "ERROR: genes/tarvo_start_genes has a malformed gene entry 1, on line 5: "
                       "the recurrent flag is missing"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

// Numbers beyond their type, and ids that leave the engine no room to count new nodes and genes
// on, each in a genome that trains once the number is put right.
INSTANTIATE_TEST_SUITE_P(
    Numbers, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{
            "NodeIdWithoutRoom", nullptr, "genome_node_id_without_room",
            "ERROR: genes/tarvo_start_genes has no valid node entry 13, on line 15: the "
            "node id is out of range (-2147483648 to 1000000000, to leave room for the nodes that "
            "evolution adds)"},
        BrokenFileCase{
            "NodeIdBeyondInt", nullptr, "genome_node_id_beyond_int",
            "ERROR: genes/tarvo_start_genes has no valid node entry 13, on line 15: the "
            "node id is out of range (-2147483648 to 1000000000, to leave room for the nodes that "
            "evolution adds)"},
        BrokenFileCase{
            "GeneNodeBeyondInt", nullptr, "genome_gene_node_beyond_int",
            "ERROR: genes/tarvo_start_genes has no valid gene entry 5, on line 20: the out "
            "node id is out of range (-2147483648 to 2147483647)"},
        BrokenFileCase{
            "InnovationWithoutRoom", nullptr, "genome_innovation_without_room",
            "ERROR: genes/tarvo_start_genes has no valid gene entry 12, on line 27: the "
            "innovation number is out of range (-1e+12 to 1e+12, to leave room for the genes that "
            "evolution adds)"},
        // Counting on from -1e20 by 1 is as stuck as from 1e20.
        BrokenFileCase{
            "InnovationFarBelowZero", nullptr, "genome_innovation_far_below_zero",
            "ERROR: genes/tarvo_start_genes has no valid gene entry 12, on line 27: the "
            "innovation number is out of range (-1e+12 to 1e+12, to leave room for the genes that "
            "evolution adds)"},
        BrokenFileCase{
            "InnovationBeyondDouble", nullptr, "genome_innovation_beyond_double",
            "ERROR: genes/tarvo_start_genes has no valid gene entry 12, on line 27: the "
            "innovation number is out of range (-1e+12 to 1e+12, to leave room for the genes that "
            "evolution adds)"},
        BrokenFileCase{"EnabledFlagOutOfRange", nullptr, "genome_enabled_flag_out_of_range",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 3, on line 18: the "
                       "enabled flag is out of range (0 to 1)"},
        BrokenFileCase{
            "TraitParameterBeyondDouble", nullptr, "genome_trait_parameter_beyond_double",
            "ERROR: genes/tarvo_start_genes has no valid trait entry 1, on line 2: the "
            "parameter 2 is out of range (-1.7976931348623157e+308 to 1.7976931348623157e+308)"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

// Ids that no entry before defines, and numbers that are no finite numbers, named by entry, line
// and field. Blank and comment lines keep the line from following the entry's number.
INSTANTIATE_TEST_SUITE_P(
    Fields, BrokenFileTest,
    ::testing::Values(
        BrokenFileCase{"UndefinedOutNode", nullptr, "genome_undefined_node",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 1, on line 5: its "
                       "out node 9 is not defined by a node entry before it"},
        BrokenFileCase{"UndefinedInNode", nullptr, "genome_undefined_in_node",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 2, on line 9: its "
                       "in node 4 is not defined by a node entry before it"},
        // CRLF is one line end, not two; a lone CR ends a line too.
        BrokenFileCase{"UndefinedInNodeWithCrlfLineEnds", nullptr, "genome_undefined_in_node_crlf",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 2, on line 9: its "
                       "in node 4 is not defined by a node entry before it"},
        BrokenFileCase{"UndefinedGeneTrait", nullptr, "genome_undefined_gene_trait",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 1, on line 6: its "
                       "trait 3 is not defined by a trait entry before it"},
        BrokenFileCase{"UndefinedNodeTrait", nullptr, "genome_undefined_node_trait",
                       "ERROR: genes/tarvo_start_genes has no valid node entry 2, on line 5: its "
                       "trait 2 is not defined by a trait entry before it"},
        BrokenFileCase{"UndefinedNodeTraitWithLoneCrLineEnds", nullptr,
                       "genome_undefined_node_trait_lone_cr",
                       "ERROR: genes/tarvo_start_genes has no valid node entry 2, on line 5: its "
                       "trait 2 is not defined by a trait entry before it"},
        BrokenFileCase{"NanInnovation", nullptr, "genome_nan_innovation",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 2, on line 7: the "
                       "innovation number is not a finite number"},
        BrokenFileCase{"InfiniteWeight", nullptr, "genome_infinite_weight",
                       "ERROR: genes/tarvo_start_genes has no valid gene entry 1, on line 5: the "
                       "weight is not a finite number"},
        BrokenFileCase{"InfiniteTraitParameter", nullptr, "genome_infinite_trait_parameter",
                       "ERROR: genes/tarvo_start_genes has no valid trait entry 1, on line 2: the "
                       "parameter 2 is not a finite number"}),
    [](const ::testing::TestParamInfo<BrokenFileCase>& info) { return info.param.name; });

// Edits a user makes to the real genome, where entry numbers, ids and lines all differ: the line
// says which entry is meant, and the message which field and id.
TEST_P(EditedStartGenomeTest, ErrorNamesTheEntryItsLineAndTheField) {
    const EditedGenomeCase c = GetParam();
    ScratchDirectory directory;
    directory.copyDefaults();
    const std::string genome = editedStartGenome(c.replacements);
    ASSERT_NE(genome, editedStartGenome({}));
    directory.writeFile("genes/tarvo_start_genes", genome);

    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), directory.path());

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{c.expectedError});
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditedStartGenomeTest,
    ::testing::Values(
        EditedGenomeCase{"LastGeneToAnUndefinedNode",
                         {{193, "gene 1 15 99 0 0 165 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: "
                         "its out node 99 is not defined by a node entry before it"},
        EditedGenomeCase{"NodeRenumberedOntoTheOneBefore",
                         {{27, "node 24 0 0 2"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 25, on line 27: "
                         "its node id 24 is already defined by node entry 24, on line 26"},
        EditedGenomeCase{"NodeRenumberedPastTheLast",
                         {{27, "node 27 0 0 2"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 136, on line 164: "
                         "its out node 25 is not defined by a node entry before it"},
        EditedGenomeCase{
            "NodeIdAfterTheFirstNodeIsDeleted",
            {{3, ""}, {28, "node 1000000001 0 0 2"}},
            "ERROR: genes/tarvo_start_genes has no valid node entry 25, on line 27: "
            "the node id is out of range (-2147483648 to 1000000000, to leave room for "
            "the nodes that evolution adds)"},
        EditedGenomeCase{"LastInnovationNotANumber",
                         {{193, "gene 1 15 26 0 0 nan 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: "
                         "the innovation number is not a finite number"},
        EditedGenomeCase{"LastInnovationInfinite",
                         {{193, "gene 1 15 26 0 0 inf 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: "
                         "the innovation number is not a finite number"},
        // Only a word that is all of an infinity's spelling is one.
        EditedGenomeCase{"LastWeightInfx",
                         {{193, "gene 1 15 26 infx 0 165 0 1"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 165, on line "
                         "193: the weight is not a number: \"infx\""},
        // NaN and infinities are named only where a number with a fraction is expected.
        EditedGenomeCase{
            "LastNodeTraitNan",
            {{28, "node 26 nan 0 2"}},
            "ERROR: genes/tarvo_start_genes has a malformed node entry 26, on line 28: "
            "the trait id is not a whole number: \"nan\""},
        // A number that stops short of its word's end is not the field: the engine's reader
        // would take 0 here and read ".5" as the type, or 1 and skip ".5" after the last field.
        EditedGenomeCase{
            "LastNodeTraitWithAFraction",
            {{28, "node 26 0.5 0 2"}},
            "ERROR: genes/tarvo_start_genes has a malformed node entry 26, on line 28: "
            "the trait id is not a whole number: \"0.5\""},
        EditedGenomeCase{"LastEnabledFlagWithAFraction",
                         {{193, "gene 1 15 26 0 0 165 0 1.5"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 165, on line "
                         "193: the enabled flag is not 0 or 1: \"1.5\""},
        EditedGenomeCase{"LastWeightWithAWordGlued",
                         {{193, "gene 1 15 26 0.5x 0 165 0 1"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 165, on line "
                         "193: the weight is not a number: \"0.5x\""},
        EditedGenomeCase{"LastEnabledFlagAWord",
                         {{193, "gene 1 15 26 0 0 165 0 yes"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 165, on line "
                         "193: the enabled flag is not 0 or 1: \"yes\""},
        // The engine's reader skips a word it does not know and then each number after it: the
        // entry is lost. Numbers stand in no file the engine writes but in an entry.
        EditedGenomeCase{"GeneWordMisspelt",
                         {{31, "gen 1 3 16 0 0 3 0 1"}},
                         "ERROR: genes/tarvo_start_genes has numbers after \"gen\", on line 31, "
                         "which is no entry word (genomeend, trait, node, gene or /* ... */)"},
        EditedGenomeCase{"NumberOnTheLineAfterAWord",
                         {{3, "sensor\n1"}},
                         "ERROR: genes/tarvo_start_genes has a number after \"sensor\", on line "
                         "3, which is no entry word (genomeend, trait, node, gene or /* ... */)"},
        EditedGenomeCase{"GeneWordLeftOut",
                         {{31, "1 3 16 0 0 3 0 1"}},
                         "ERROR: genes/tarvo_start_genes has numbers without an entry word "
                         "(genomeend, trait, node, gene or /* ... */) before them, on line 31, "
                         "from \"1\" on"},
        EditedGenomeCase{"NumberAfterTheLastGene",
                         {{193, "gene 1 15 26 0 0 165 0 1 1"}},
                         "ERROR: genes/tarvo_start_genes has a number without an entry word "
                         "(genomeend, trait, node, gene or /* ... */) before it, on line 193: "
                         "\"1\""},
        // A type or placement the engine has no meaning for would train as a node of no kind.
        EditedGenomeCase{"NodeTypeOutOfRange",
                         {{22, "node 20 0 9 2"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 20, on line 22: "
                         "the type is out of range (0 NEURON or 1 SENSOR)"},
        EditedGenomeCase{"NodePlacementOutOfRange",
                         {{22, "node 20 0 0 7"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 20, on line 22: "
                         "the placement is out of range (0 HIDDEN, 1 INPUT, 2 OUTPUT or 3 BIAS)"},
        // Just past the last value that has a meaning, for a neuron and for a sensor.
        EditedGenomeCase{"NodeTypeTwo",
                         {{22, "node 20 0 2 2"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 20, on line 22: "
                         "the type is out of range (0 NEURON or 1 SENSOR)"},
        EditedGenomeCase{"NeuronPlacementFour",
                         {{22, "node 20 0 0 4"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 20, on line 22: "
                         "the placement is out of range (0 HIDDEN, 1 INPUT, 2 OUTPUT or 3 BIAS)"},
        EditedGenomeCase{"SensorPlacementFour",
                         {{3, "node 1 0 1 4"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 1, on line 3: "
                         "the placement is out of range (0 HIDDEN, 1 INPUT, 2 OUTPUT or 3 BIAS)"},
        EditedGenomeCase{"FirstNodePlacementBelowZero",
                         {{3, "node 1 0 1 -1"}},
                         "ERROR: genes/tarvo_start_genes has no valid node entry 1, on line 3: "
                         "the placement is out of range (0 HIDDEN, 1 INPUT, 2 OUTPUT or 3 BIAS)"},
        // A field left out: the word found shows that the next entry's keyword stands in its
        // place.
        EditedGenomeCase{"LastPlacementLeftOut",
                         {{28, "node 26 0 0"}},
                         "ERROR: genes/tarvo_start_genes has a malformed node entry 26, on line "
                         "28: the placement is not a whole number: \"gene\""},
        EditedGenomeCase{"EnabledFlagLeftOut",
                         {{31, "gene 1 3 16 0 0 3 0"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 3, on line 31: "
                         "the enabled flag is not 0 or 1: \"gene\""},
        EditedGenomeCase{"TraitParameterLeftOut",
                         {{2, "trait 1 0.1 0 0 0 0 0 0"}},
                         "ERROR: genes/tarvo_start_genes has a malformed trait entry 1, on line 2: "
                         "the parameter 8 is not a number: \"node\""},
        // Characters that a terminal shows as a blank or as nothing are part of the word.
        EditedGenomeCase{"EnabledFlagBeforeANoBreakSpace",
                         {{31, "gene 1 3 16 0 0 3 0 1\u00a0"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 3, on line 31: "
                         "the enabled flag is not 0 or 1: \"" +
                             PrintableText::escape("1\u00a0") + "\""},
        EditedGenomeCase{"EnabledFlagBeforeAZeroWidthSpace",
                         {{31, "gene 1 3 16 0 0 3 0 1\u200b"}},
                         "ERROR: genes/tarvo_start_genes has a malformed gene entry 3, on line 31: "
                         "the enabled flag is not 0 or 1: \"1<U+200B>\""},
        // Of several undefined ids, the one the engine's reader looks up first: trait, in node,
        // out node.
        EditedGenomeCase{"LastGeneToAnUndefinedTraitAndNodes",
                         {{193, "gene 7 98 99 0 0 165 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: "
                         "its trait 7 is not defined by a trait entry before it"},
        EditedGenomeCase{"LastGeneBetweenUndefinedNodes",
                         {{193, "gene 1 98 99 0 0 165 0 1"}},
                         "ERROR: genes/tarvo_start_genes has no valid gene entry 165, on line 193: "
                         "its in node 98 is not defined by a node entry before it"},
        // The engine's reader would take 1.5 for 1 and a word for no id at all, while the file
        // goes on; only an end without an id ends inside the entry.
        EditedGenomeCase{"GenomeEndIdAWord",
                         {{194, "genomeend x"}},
                         "ERROR: genes/tarvo_start_genes has a malformed genomeend entry, on line "
                         "194: the genome id is not a whole number: \"x\""},
        EditedGenomeCase{"GenomeEndIdWithAFraction",
                         {{194, "genomeend 1.5"}},
                         "ERROR: genes/tarvo_start_genes has a malformed genomeend entry, on line "
                         "194: the genome id is not a whole number: \"1.5\""},
        EditedGenomeCase{"GenomeEndIdBeyondInt",
                         {{194, "genomeend 99999999999"}},
                         "ERROR: genes/tarvo_start_genes has no valid genomeend entry, on line "
                         "194: the genome id is out of range (-2147483648 to 2147483647)"},
        EditedGenomeCase{"GenomeEndWithoutId",
                         {{194, "genomeend"}},
                         "ERROR: genes/tarvo_start_genes ends inside its genomeend entry"},
        // The opening id is read as the closing one is; the line counts blank lines before it.
        EditedGenomeCase{"GenomeStartIdWithAFraction",
                         {{1, "genomestart 1.5"}},
                         "ERROR: genes/tarvo_start_genes has a malformed genomestart entry, on "
                         "line 1: the genome id is not a whole number: \"1.5\""},
        EditedGenomeCase{"GenomeStartIdWithAWordGluedAfterABlankLine",
                         {{1, "\ngenomestart 1abc"}},
                         "ERROR: genes/tarvo_start_genes has a malformed genomestart entry, on "
                         "line 2: the genome id is not a whole number: \"1abc\""},
        EditedGenomeCase{"GenomeStartIdBeyondInt",
                         {{1, "genomestart 99999999999"}},
                         "ERROR: genes/tarvo_start_genes has no valid genomestart entry, on line "
                         "1: the genome id is out of range (-2147483648 to 2147483647)"},
        EditedGenomeCase{"GenomeStartWithoutId",
                         {{1, "genomestart"}},
                         "ERROR: genes/tarvo_start_genes has a malformed genomestart entry, on "
                         "line 1: the genome id is not a whole number: \"trait\""},
        // As some editors save it: the engine's reader would take the mark for part of the word.
        EditedGenomeCase{
            "ByteOrderMark",
            {{1, "\xef\xbb\xbfgenomestart 1"}},
            "ERROR: genes/tarvo_start_genes begins with a UTF-8 byte order mark, which "
            "the genome reader does not take; save the file without it"},
        // Two of the mark's three bytes are no mark, just no genomestart.
        EditedGenomeCase{"PartOfAByteOrderMark",
                         {{1, "\xef\xbbgenomestart 1"}},
                         "ERROR: genes/tarvo_start_genes does not begin with genomestart and a "
                         "genome id"},
        // A UTF-16 mark takes both bytes: one alone, before ordinary text, is no mark.
        EditedGenomeCase{"LoneFfByteBeforeGenomeStart",
                         {{1, "\xffgenomestart 1"}},
                         "ERROR: genes/tarvo_start_genes does not begin with genomestart and a "
                         "genome id"},
        EditedGenomeCase{"LoneFeByteBeforeGenomeStart",
                         {{1, "\xfegenomestart 1"}},
                         "ERROR: genes/tarvo_start_genes does not begin with genomestart and a "
                         "genome id"},
        // A word skipped before an entry that was read is not the word before later numbers.
        EditedGenomeCase{"NumberAfterTheLastGeneAndAWordBeforeANode",
                         {{22, "output node 20 0 0 2"}, {193, "gene 1 15 26 0 0 165 0 1 1"}},
                         "ERROR: genes/tarvo_start_genes has a number without an entry word "
                         "(genomeend, trait, node, gene or /* ... */) before it, on line 193: "
                         "\"1\""}),
    [](const ::testing::TestParamInfo<EditedGenomeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace training_files_test
