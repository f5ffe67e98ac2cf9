/*
 * Tests the Genome text format by reading genomes from data files or inline strings through the
 * support helpers, writing them back with genome_text or write, and comparing the text. Every test
 * wraps reading in a CoutCapture, so what the reader prints is either checked exactly or kept out
 * of the test output. The cases cover exact round trips, trait renumbering on write, number
 * formatting, input the reader tolerates, where reading stops, duplicate trait ids, file
 * overwriting, and broken files that must leave an incomplete but consistent genome.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/neat_random.h"
#include "neat_test_support.h"

namespace {

using neat_test::CoutCapture;
using neat_test::data_path;
using neat_test::file_contents;
using neat_test::genome_from_text;
using neat_test::genome_text;

// The reader must turn ids into the objects it has already built. Gene 1's link has to point at
// the second node object and the first trait object, not hold a copy of either.
TEST(GenomeFormat, ExampleGenomeReadsAndWritesBackByteForByte) {
    const std::string text = file_contents(data_path("two_sensors_bias_one_output.genome"));
    CoutCapture quiet;
    std::unique_ptr<Genome> genome = genome_from_text(text);
    EXPECT_TRUE(genome->is_complete());
    ASSERT_EQ(genome->nodes.size(), 4u);
    ASSERT_EQ(genome->genes.size(), 3u);
    EXPECT_EQ(genome->nodes[2]->placement, BIAS);
    EXPECT_EQ(genome->genes[1]->link->weight, -0.25);
    EXPECT_EQ(genome->genes[1]->link->in_node, genome->nodes[1]);
    EXPECT_EQ(genome->genes[1]->link->trait, genome->traits[0]);
    // A byte-for-byte match means the data file must already be in the writer's exact layout, down
    // to spacing and number formatting.
    EXPECT_EQ(genome_text(*genome), text);
    // Reading a well-formed file is expected to print nothing at all.
    EXPECT_EQ(quiet.text(), "");
}

// Seed 5 makes the random genome repeatable. One gene is disabled and one node has its trait
// cleared by hand, so the format must carry both cases through a write and a re-read.
TEST(GenomeFormat, WrittenRandomGenomeReadsBackToTheSameText) {
    CoutCapture quiet;
    seed_random(5);
    Genome random(2, 4, 2, 2, 3, true, 0.5);
    random.genes[0]->enabled = false;
    random.nodes[1]->trait = nullptr;
    const std::string first = genome_text(random);
    std::unique_ptr<Genome> again = genome_from_text(first);
    EXPECT_TRUE(again->is_complete());
    EXPECT_EQ(genome_text(*again), first);
}

// Traits are read with ids 7 and 3 and written as 1 and 2 in vector order. References follow: node
// 1 named trait 3, the second trait, so it is written with 2. Node 2 named trait 7 and is written
// with 1. The gene's trait 3 becomes 2.
TEST(GenomeFormat, WriterRenumbersTraitsInVectorOrderAndKeepsTheNewIds) {
    const std::string text =
        "genomestart 4\n"
        "trait 7 0 0 0 0 0 0 0 0\n"
        "trait 3 1 0 0 0 0 0 0 0\n"
        "node 1 3 1 1\n"
        "node 2 7 0 2\n"
        "gene 3 1 2 0.5 0 1 0 1\n"
        "genomeend 4\n";
    CoutCapture quiet;
    std::unique_ptr<Genome> genome = genome_from_text(text);
    EXPECT_EQ(genome_text(*genome),
              "genomestart 4\n"
              "trait 1 0 0 0 0 0 0 0 0 \n"
              "trait 2 1 0 0 0 0 0 0 0 \n"
              "node 1 2 1 1\n"
              "node 2 1 0 2\n"
              "gene 2 1 2 0.5 0 1 0 1\n"
              "genomeend 4\n");
    // Writing changes the genome itself: the new ids are stored back into the Trait objects, not
    // only printed.
    EXPECT_EQ(genome->traits[0]->trait_id, 1);
    EXPECT_EQ(genome->traits[1]->trait_id, 2);
}

// The weight 0.1234567 and the innovation number 1234567 show how numbers are limited to six
// significant digits.
TEST(GenomeFormat, NumbersComeBackWithSixSignificantDigits) {
    const std::string text =
        "genomestart 1\n"
        "node 1 0 1 1\nnode 2 0 0 2\n"
        "gene 0 1 2 0.1234567 1 1234567 -0.333333333 1\n"
        "genomeend 1\n";
    CoutCapture quiet;
    std::unique_ptr<Genome> genome = genome_from_text(text);
    std::ostringstream fancy;
    // The stream is set to fixed, showpos and precision 2, yet the expected text is plain
    // six-significant-digit output. This shows that write applies its own number format whatever
    // the caller's flags are.
    fancy.setf(std::ios::fixed | std::ios::showpos);
    fancy.precision(2);
    genome->write(fancy);
    EXPECT_EQ(fancy.str(),
              "genomestart 1\nnode 1 0 1 1\nnode 2 0 0 2\n"
              "gene 0 1 2 0.123457 1 1.23457e+06 -0.333333 1\ngenomeend 1\n");
    // The round trip loses digits. Innovation 1234567 was written as 1.23457e+06, so it reads back
    // as 1234570, and the weight comes back as 0.123457.
    std::unique_ptr<Genome> again = genome_from_text(fancy.str());
    EXPECT_EQ(again->genes[0]->link->weight, 0.123457);
    EXPECT_EQ(again->genes[0]->innovation_number, 1234570);
}

// Things the reader accepts that the writer never produces.
TEST(GenomeFormat, ReaderToleratesWhatTheWriterNeverWrites) {
    // The Genome(id, stream) constructor reads entries under the id it is given, so these texts
    // start after genomestart. Its written form always opens with genomestart 5.
    struct Case {
        const char* what;
        std::string text;
        std::string written;  // what the genome then writes
        std::string printed;  // what reading it prints
    };
    const Case cases[] = {
        {"nothing but the end", "genomeend 5", "genomestart 5\ngenomeend 5\n", ""},
        {"mismatched end id", "genomeend 6", "genomestart 5\ngenomeend 5\n",
         "ERROR: id mismatch in genome\n"},
        {"comment between entries", "node 1 0 1 1 /* start genome for the human */ genomeend 5",
         "genomestart 5\nnode 1 0 1 1\ngenomeend 5\n", "start genome for the human \n"},
        {"comment opener glued to a word", "/*glued node 1 0 1 1 */ genomeend 5",
         "genomestart 5\nnode 1 0 1 1\ngenomeend 5\n", ""},
        {"unknown words and entries on one line",
         "hello node 1 0 1 1 world node 2 0 0 2 gene 0 1 2 1 7 1 0 0 genomeend 5",
         "genomestart 5\nnode 1 0 1 1\nnode 2 0 0 2\ngene 0 1 2 1 1 1 0 0\ngenomeend 5\n", ""},
        {"nodes out of id order keep the file's order", "node 2 0 1 1 node 1 0 0 2 genomeend 5",
         "genomestart 5\nnode 2 0 1 1\nnode 1 0 0 2\ngenomeend 5\n", ""},
        {"a nested genomestart is an unknown word",
         "node 1 0 1 1 genomestart 8 node 2 0 0 2 genomeend 8",
         "genomestart 5\nnode 1 0 1 1\nnode 2 0 0 2\ngenomeend 5\n",
         "ERROR: id mismatch in genome\n"},
        {"keywords are case-sensitive", "Node 1 0 1 1 genomeend 5", "genomestart 5\ngenomeend 5\n",
         ""},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.text);
        CoutCapture capture;
        Genome genome(5, in);
        EXPECT_EQ(capture.text(), c.printed) << c.what;
        EXPECT_TRUE(genome.is_complete()) << c.what;
        // The id comes from the constructor argument, even when the genomeend entry names a
        // different one.
        EXPECT_EQ(genome.genome_id, 5) << c.what;
        EXPECT_EQ(genome_text(genome), c.written) << c.what;
    }
}

// Reading consumes genomeend and its id and nothing more. The next word is still in the stream for
// the caller.
TEST(GenomeFormat, ReaderStopsJustAfterTheEndEntry) {
    std::istringstream in("node 1 0 1 1 genomeend 5 genomestart 6");
    CoutCapture quiet;
    Genome genome(5, in);
    std::string next;
    in >> next;
    EXPECT_EQ(next, "genomestart");
}

// Both traits with id 2 are kept. Every lookup of id 2, from the node or from the gene, lands on
// the first one in the vector.
TEST(GenomeFormat, DuplicateTraitIdsResolveToTheFirst) {
    CoutCapture quiet;
    std::unique_ptr<Genome> genome = genome_from_text(
        "genomestart 1 trait 2 1 0 0 0 0 0 0 0 trait 2 9 0 0 0 0 0 0 0 "
        "node 1 2 1 1 node 2 0 0 2 gene 2 1 2 1 0 1 0 1 genomeend 1");
    ASSERT_EQ(genome->traits.size(), 2u);
    EXPECT_EQ(genome->nodes[0]->trait, genome->traits[0]);
    EXPECT_EQ(genome->genes[0]->link->trait, genome->traits[0]);
}

// The file is first filled with text longer than the genome. If write_to_file appended or did not
// truncate, the old bytes would remain after genomeend.
TEST(GenomeFormat, WriteToFileReplacesTheFileContents) {
    const std::string path = ::testing::TempDir() + "genome_format_test.genome";
    std::FILE* f = std::fopen(path.c_str(), "w");
    std::fputs("old content that is longer than the genome will be ..........................", f);
    std::fclose(f);
    CoutCapture quiet;
    std::unique_ptr<Genome> genome = genome_from_text("genomestart 2 node 1 0 1 1 genomeend 2");
    genome->write_to_file(path.c_str());
    EXPECT_EQ(file_contents(path), "genomestart 2\nnode 1 0 1 1\ngenomeend 2\n");
    std::remove(path.c_str());
}

// Broken genome files: the reader must end, say what went wrong on one "ERROR: " line each, keep
// what it could read and mark the genome incomplete.
TEST(GenomeFormat, BrokenFilesEndWithAnErrorAndAnIncompleteGenome) {
    // complete is the expected is_complete result. errors lists the exact ERROR lines in order.
    // The three counts are how many traits, nodes and genes survive reading.
    struct Case {
        const char* file;
        bool complete;
        std::vector<std::string> errors;
        std::size_t traits, nodes, genes;
    };
    // An entry that names a trait or node not yet read is dropped and reported, not kept with a
    // dangling reference. The empty file reports genome 0 because no id was read.
    // long_words.genome is the one file that must read cleanly with no errors.
    const Case cases[] = {
        {"bad_empty.genome", false, {"ERROR: genome 0 ends before genomeend"}, 0, 0, 0},
        {"bad_ends_before_genomeend.genome",
         false,
         {"ERROR: genome 3 ends before genomeend"},
         1,
         3,
         1},
        {"bad_ends_inside_comment.genome",
         false,
         {"ERROR: genome 3 ends inside a comment, before */ and genomeend"},
         1,
         1,
         0},
        {"bad_ends_inside_gene.genome",
         false,
         {"ERROR: genome 3 ends inside a gene entry, before genomeend"},
         1,
         2,
         0},
        {"bad_node_not_a_number.genome",
         false,
         {"ERROR: genome 3 has a node entry with a word that is not a number; reading stops "
          "before genomeend"},
         1,
         1,
         0},
        {"bad_genomeend_without_id.genome",
         false,
         {"ERROR: genome 3 ends inside its genomeend entry, before the id"},
         1,
         2,
         1},
        {"bad_node_names_missing_trait.genome",
         false,
         {"ERROR: node 2 names trait 2, which was not read before it; the node is left out"},
         1,
         2,
         1},
        {"bad_gene_names_missing_node.genome",
         false,
         {"ERROR: gene with innovation number 1 names node 9, which was not read before it; the "
          "gene is left out",
          "ERROR: gene with innovation number 2 names trait 4, which was not read before it; the "
          "gene is left out"},
         1,
         2,
         1},
        {"long_words.genome", true, {}, 1, 2, 1},
    };
    for (const Case& c : cases) {
        std::istringstream in(file_contents(data_path(c.file)));
        CoutCapture capture;
        // read_genome comes from the test support and reads a whole file from the stream, unlike
        // the constructor, which takes its id from the caller.
        std::unique_ptr<Genome> genome = neat_test::read_genome(in);
        std::vector<std::string> errors;
        std::istringstream lines(capture.text());
        for (std::string line; std::getline(lines, line);) {
            // Only lines starting with "ERROR: " are compared, so other printed text, such as
            // echoed comments, does not affect the result.
            if (line.rfind("ERROR: ", 0) == 0)
                errors.push_back(line);
        }
        EXPECT_EQ(genome->is_complete(), c.complete) << c.file;
        EXPECT_EQ(errors, c.errors) << c.file;
        EXPECT_EQ(genome->traits.size(), c.traits) << c.file;
        EXPECT_EQ(genome->nodes.size(), c.nodes) << c.file;
        EXPECT_EQ(genome->genes.size(), c.genes) << c.file;
        // What was kept is consistent: every gene joins nodes of the genome.
        EXPECT_TRUE(genome->verify()) << c.file;
    }
}

}  // namespace
