// Broken parameter files and start genomes end the training with one error line, never with a
// training on what a half-read file left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/files/PrintableText.h"
#include "tests/support/printable_output.h"
#include "tests/support/read_permission.h"
#include "tests/support/special_files.h"
#include "training/EvolutionListener.h"
#include "training_test_support.h"

namespace {

using training_test::linesStartingWith;
using training_test::NotificationHook;
using training_test::runTraining;
using training_test::ScratchDirectory;
using training_test::smallTraining;
using training_test::TrainingRecord;

const std::string DATA = std::string(TARVO_TEST_DATA) + "/training/";

// The default files in directory, with the fixtures named in their place (null: the default).
void copyFilesWith(ScratchDirectory& directory, const char* parameterFixture,
                   const char* genomeFixture) {
    directory.copyDefaults();
    if (parameterFixture != nullptr) {
        directory.copyFile(DATA + parameterFixture, "tarvo_params.ne");
    }
    if (genomeFixture != nullptr) {
        directory.copyFile(DATA + genomeFixture, "genes/tarvo_start_genes");
    }
}

struct BrokenFileCase {
    const char* name;
    const char* parameterFixture;  // null: the default file; "": no file at all
    const char* genomeFixture;
    const char* expectedError;
};

void PrintTo(const BrokenFileCase& c, std::ostream* out) {
    *out << c.name;
}

class BrokenFileTest : public ::testing::TestWithParam<BrokenFileCase> {};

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
        BrokenFileCase{"GenomeInUtf16LittleEndian", nullptr, "genome_utf16_little_endian",
                       "ERROR: genes/tarvo_start_genes is UTF-16 text (it begins with the byte "
                       "order mark FF FE); save it as UTF-8"},
        BrokenFileCase{"GenomeInUtf16BigEndian", nullptr, "genome_utf16_big_endian",
                       "ERROR: genes/tarvo_start_genes is UTF-16 text (it begins with the byte "
                       "order mark FE FF); save it as UTF-8"},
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
            "the number is out of range (-1.7976931348623157e+308 to 1.7976931348623157e+308)"},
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
                       "the recurrent flag is missing"},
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

// The repository's start genome with whole lines replaced, by their numbers; an empty
// replacement deletes the line.
std::string editedStartGenome(const std::map<int, std::string>& replacements) {
    std::ifstream file(std::string(TARVO_SOURCE_DIR) + "/genes/tarvo_start_genes");
    std::ostringstream text;
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        const auto replacement = replacements.find(number);
        if (replacement == replacements.end()) {
            text << line << "\n";
        } else if (!replacement->second.empty()) {
            text << replacement->second << "\n";
        }
    }
    return text.str();
}

// Replacements that delete the lines from first to last, every step-th.
std::map<int, std::string> deletedLines(int first, int last, int step) {
    std::map<int, std::string> deleted;
    for (int line = first; line <= last; line += step) {
        deleted[line] = "";
    }
    return deleted;
}

// The repository's start genome has the trait on line 2, node k (1 to 15 sensors, 16 to 26
// outputs) on line k + 2, and the gene with innovation number i (from sensor (i - 1) % 15 + 1 to
// output (i - 1) / 15 + 16) on line i + 28.
constexpr int kFirstGeneLine = 29;
constexpr int kLastGeneLine = 193;

struct EditedGenomeCase {
    const char* name;
    std::map<int, std::string> replacements;
    std::string expectedError;
};

void PrintTo(const EditedGenomeCase& c, std::ostream* out) {
    *out << c.name;
}

class EditedStartGenomeTest : public ::testing::TestWithParam<EditedGenomeCase> {};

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
                      // Unique ids and the largest last: the engine reports the order of every
                      // copy, and new nodes still get ids of their own.
                      AcceptedGenomeCase{"NodesOutOfIdOrder",
                                         {{3, "node 2 0 1 1"}, {4, "node 1 0 1 1"}},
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

struct HugeNumbersCase {
    const char* name;
    const char* parameterFixture;  // null: the default file
    const char* genomeFixture;     // null: the default genome
    int deltaCodings;              // "PERFORMING DELTA CODING" lines in the three generations
};

void PrintTo(const HugeNumbersCase& c, std::ostream* out) {
    *out << c.name;
}

class HugeNumbersTest : public ::testing::TestWithParam<HugeNumbersCase> {};

// Weights so large that a network's sum becomes inf - inf, written in the start genome or reached
// by mutation: the hinge of an output that is no number gets no torque, which the physics engine
// would abort on, and the training runs to its end, the same every time. So do whole numbers at
// the ends of an int's range: the largest stagnation age never asks for delta coding, the
// smallest asks for it in every generation.
TEST_P(HugeNumbersTest, TrainingRunsToItsEndTheSameEveryTime) {
    const HugeNumbersCase c = GetParam();
    ScratchDirectory directory;
    copyFilesWith(directory, c.parameterFixture, c.genomeFixture);
    const ExperimentParameters parameters = smallTraining(1, 3, 8);

    const TrainingRecord first = runTraining(parameters, directory.path());
    const TrainingRecord second = runTraining(parameters, directory.path());

    EXPECT_EQ(linesStartingWith(first.lines(), "End of Generation ").size(), 3u) << first.output;
    ASSERT_GE(first.lines().size(), 3u);
    EXPECT_EQ(first.lines()[first.lines().size() - 2], "   Finished Training");
    ASSERT_FALSE(first.notifications.empty());
    EXPECT_EQ(first.notifications.back().first, NOTIFY_FINISHED);
    EXPECT_EQ(second.output, first.output);
    EXPECT_EQ(linesStartingWith(first.lines(), "PERFORMING DELTA CODING").size(),
              static_cast<std::size_t>(c.deltaCodings));
}

INSTANTIATE_TEST_SUITE_P(
    Files, HugeNumbersTest,
    ::testing::Values(
        HugeNumbersCase{"OpposedWeightsInTheStartGenome", nullptr, "genome_opposed_huge_weights",
                        0},
        HugeNumbersCase{"HugeWeightMutationPower", "params_huge_weight_mutation_power.ne", nullptr,
                        0},
        HugeNumbersCase{"LargestStagnationAge", "params_largest_stagnation_age.ne", nullptr, 0},
        HugeNumbersCase{"SmallestStagnationAge", "params_smallest_stagnation_age.ne", nullptr, 3},
        HugeNumbersCase{"TraitIdsAtTheEndsOfTheIntRange", nullptr, "genome_trait_ids_at_int_ends",
                        0}),
    [](const ::testing::TestParamInfo<HugeNumbersCase>& info) { return info.param.name; });

// What stands where a file should be, or, for kFileForFolder, where its folder should be.
enum class Obstacle { kNothing, kDirectory, kFifo, kUnreadableFile, kFileForFolder };

struct CannotOpenCase {
    const char* name;
    const char* file;  // relative to the working directory
    Obstacle obstacle;
    const char* reason;
};

void PrintTo(const CannotOpenCase& c, std::ostream* out) {
    *out << c.name;
}

class CannotOpenTest : public ::testing::TestWithParam<CannotOpenCase> {};

// A directory reads as an empty stream and a FIFO blocks its reader: neither is a file. The line
// tells the folder, since a user who started the program elsewhere would look in the wrong one.
TEST_P(CannotOpenTest, TrainingSaysWhereItLookedAndWhy) {
    const CannotOpenCase c = GetParam();
    ScratchDirectory directory;
    directory.copyDefaults();
    const std::string path = directory.path() + "/" + c.file;
    std::remove(path.c_str());
    if (c.obstacle == Obstacle::kFileForFolder) {
        const std::string folder = std::filesystem::path(c.file).parent_path().string();
        std::filesystem::remove_all(directory.path() + "/" + folder);
        directory.writeFile(folder, "a file where the folder should be");
    }
    std::unique_ptr<special_files::SpecialFile> special;
    if (c.obstacle == Obstacle::kDirectory || c.obstacle == Obstacle::kFifo) {
        special = std::make_unique<special_files::SpecialFile>(c.obstacle == Obstacle::kDirectory
                                                                   ? special_files::Kind::kDirectory
                                                                   : special_files::Kind::kFifo,
                                                               path);
        ASSERT_TRUE(special->made());
    }
    // The training's own thread gives up root's right to read every file.
    std::atomic<bool> refused{true};
    NotificationHook withoutOverride;
    if (c.obstacle == Obstacle::kUnreadableFile) {
        directory.writeFile(c.file, "unread");
        ASSERT_TRUE(read_permission::forbid(path));
        withoutOverride = [&refused, path](int type, int) {
            if (type == NOTIFY_STARTED) {
                refused = read_permission::overrideForThisThread(false) &&
                          read_permission::refusedHere(path);
            }
        };
    }

    const TrainingRecord record =
        runTraining(smallTraining(1, 1, 4), directory.path(), withoutOverride);
    if (!refused) {
        GTEST_SKIP() << "this system lets the training read a file without permission";
    }

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: " + std::string(c.file) +
                                       " cannot be opened as a file in " + directory.path() + ": " +
                                       c.reason});
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
    ASSERT_GE(record.lines().size(), 3u);
    EXPECT_EQ(record.lines()[record.lines().size() - 2], "   Finished Training");
    EXPECT_EQ(record.progressValues(), std::vector<int>{0});
    ASSERT_FALSE(record.notifications.empty());
    EXPECT_EQ(record.notifications.back().first, NOTIFY_FINISHED);
    if (special != nullptr) {
        EXPECT_FALSE(special->readerWasReleased()) << "the training waited in the open of a FIFO";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CannotOpenTest,
    ::testing::Values(
        CannotOpenCase{"MissingParameters", "tarvo_params.ne", Obstacle::kNothing, "not found"},
        CannotOpenCase{"ParametersDirectory", "tarvo_params.ne", Obstacle::kDirectory,
                       "is a directory"},
        CannotOpenCase{"ParametersFifo", "tarvo_params.ne", Obstacle::kFifo,
                       "is not a regular file"},
        CannotOpenCase{"UnreadableParameters", "tarvo_params.ne", Obstacle::kUnreadableFile,
                       "Permission denied"},
        CannotOpenCase{"MissingGenome", "genes/tarvo_start_genes", Obstacle::kNothing, "not found"},
        CannotOpenCase{"GenomeDirectory", "genes/tarvo_start_genes", Obstacle::kDirectory,
                       "is a directory"},
        CannotOpenCase{"GenomeFifo", "genes/tarvo_start_genes", Obstacle::kFifo,
                       "is not a regular file"},
        CannotOpenCase{"UnreadableGenome", "genes/tarvo_start_genes", Obstacle::kUnreadableFile,
                       "Permission denied"},
        CannotOpenCase{"GenomeFolderIsAFile", "genes/tarvo_start_genes", Obstacle::kFileForFolder,
                       "genes is not a folder"}),
    [](const ::testing::TestParamInfo<CannotOpenCase>& info) { return info.param.name; });

// Changes the process's working directory while it lives.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::string& folder)
        : mBefore(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~WorkingDirectory() { std::filesystem::current_path(mBefore); }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path mBefore;
};

// As a user who started the program from another folder: the names alone do not say where.
TEST(TrainingFilesTest, MissingFileIsReportedWithTheWorkingDirectory) {
    ScratchDirectory directory;
    const WorkingDirectory inScratch(directory.path());
    const std::string folder = std::filesystem::current_path().string();

    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), "");

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: tarvo_params.ne cannot be opened as a file in " +
                                       folder + ": not found"});
}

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

TEST(TrainingFilesTest, FolderOfAMissingFileIsEscapedInTheLog) {
    ScratchDirectory directory;
    const std::string folder = "run\x1b[31m\x07\xff";
    std::filesystem::create_directories(directory.path() + "/" + folder + "/genes");
    directory.copyFile(std::string(TARVO_SOURCE_DIR) + "/tarvo_params.ne",
                       folder + "/tarvo_params.ne");

    const TrainingRecord record =
        runTraining(smallTraining(1, 1, 4), directory.path() + "/" + folder);

    EXPECT_EQ(printable_output::problemIn(record.output), "");
    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: "),
              std::vector<std::string>{"ERROR: genes/tarvo_start_genes cannot be opened as a file "
                                       "in " +
                                       directory.path() + "/run\\x1b[31m\\x07\\xff: not found"});
}

TEST(TrainingFilesTest, ZeroPopulationIsRefused) {
    ScratchDirectory directory;
    directory.copyDefaults();
    const TrainingRecord record = runTraining(smallTraining(1, 2, 0), directory.path());

    EXPECT_EQ(linesStartingWith(record.lines(), "ERROR: ").size(), 1u);
    EXPECT_TRUE(linesStartingWith(record.lines(), "Beginning of Generation ").empty());
}

TEST(TrainingFilesTest, DefaultStartGenomeFitsTheBody) {
    ScratchDirectory directory;
    directory.copyDefaults();
    const TrainingRecord record = runTraining(smallTraining(1, 1, 4), directory.path());

    EXPECT_TRUE(linesStartingWith(record.lines(), "ERROR: ").empty());
    EXPECT_EQ(linesStartingWith(record.lines(), "End of Generation ").size(), 1u);
}

}  // namespace
