/*
 * Tests that a LayeredNet writes itself to a text file and reads itself back. Save writes the
 * score, the input count, the hidden-layer spec line and the output count, then one weight per
 * line with six decimals. The loading constructor reads those words back from an open FILE. Each
 * test builds text with the support helpers, turns it into a temporary file with fileWith,
 * constructs a network from it, and compares neuron weights or saved text. The death tests run the
 * loader in a child process and expect exit status 1 with a fixed message when the file's shape
 * differs from the constructor's or the file is malformed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include "layered_net/LayeredNet.h"
#include "layered_test_support.h"
#include "neat/neat_random.h"

namespace {

using namespace layered_test;

// Hidden-layer spec as the constructors take it: the first entry is the hidden-layer count and the
// rest are the layer sizes, so this is two hidden layers of five.
const int kSpec[] = {2, 5, 5};

// The network is used after the file is closed, so construction must read everything it needs from
// the file before returning.
std::unique_ptr<LayeredNet> loadNet(const std::string& text, int numInputs, const int* hiddenSizes,
                                    int numOutputs) {
    FILE* file = fileWith(text);
    auto net =
        std::make_unique<LayeredNet>(numInputs, hiddenSizes, numOutputs, file, LAYERED_SIGMOID);
    std::fclose(file);
    return net;
}

// std::getline drops each newline, and a trailing newline adds no empty last entry, so a saved
// file of 4 header lines and 155 weights gives exactly 159 entries.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// Reproduces what a save and reload does to one weight: %f keeps six decimals, and strtof parses
// them back, so 0.1234567 becomes the float nearest 0.123457.
float printedAndRead(float weight) {
    char text[64];
    std::snprintf(text, sizeof text, "%f", static_cast<double>(weight));
    return std::strtof(text, nullptr);
}

TEST(LayeredNetSave, WritesScoreShapeAndOneWeightALineByteForByte) {
    auto net = loadNet(uniformWeightFile(15, {2, 5, 5}, 11, "0.1234567"), 15, kSpec, 11);
    net->setScore(2.5);
    // The score is printed with six decimals, and the spec line has a space after every entry, the
    // last one included.
    std::string expected = "2.500000\n15\n2 5 5 \n11\n";
    // 155 = 15*5 + 5*5 + 5*11 weights, each rounded to six decimals on output.
    for (int i = 0; i < 155; ++i) {
        expected += "0.123457\n";
    }
    EXPECT_EQ(savedText(*net), expected);
}

TEST(LayeredNetSave, WritesTheNeuronsWeightsNotTheMutatedCopy) {
    seed_random(1);
    LayeredNet net(15, kSpec, 11, LAYERED_SIGMOID);
    net.setScore(-12.0625);
    const std::vector<std::string> lines = linesOf(savedText(net));
    ASSERT_EQ(lines.size(), 4u + 155u);
    EXPECT_EQ(lines[0], "-12.062500");
    EXPECT_EQ(lines[1], "15");
    EXPECT_EQ(lines[2], "2 5 5 ");
    EXPECT_EQ(lines[3], "11");
    // Matching the neurons' weights line by line shows that save writes them and not the mutated
    // copy returned by getWeights, which differs in some weights.
    const std::vector<float> weights = neuronWeights(net);
    // Random weights lie in [-1, 1], so every line is an optional minus sign, a 0 or 1, a point
    // and six digits.
    const std::regex sixDecimals("-?[01]\\.[0-9]{6}");
    for (size_t i = 0; i < weights.size(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[4 + i], sixDecimals)) << lines[4 + i];
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<double>(weights[i]));
        EXPECT_EQ(lines[4 + i], text);
    }
}

TEST(LayeredNetSave, UnequalHiddenLayersWriteAsManyWeightsAsTheLayerBeforeHasNeurons) {
    const int hiddenSizes[] = {2, 3, 8};
    LayeredNet net(4, hiddenSizes, 2, LAYERED_SIGMOID);
    const std::vector<std::string> lines = linesOf(savedText(net));
    EXPECT_EQ(lines[2], "2 3 8 ");
    // Each layer after the inputs has one weight per neuron of the layer before: 4*3 into the
    // first hidden layer, 3*8 into the second and 8*2 into the outputs, so the spec's leading 2 is
    // a count and not a size.
    EXPECT_EQ(lines.size(), 4u + 3 * 4 + 8 * 3 + 2 * 8);
}

TEST(LayeredNetLoad, RestoresTheWeightsToSixDecimalsWithScoreZero) {
    seed_random(21);
    LayeredNet original(15, kSpec, 11, LAYERED_SIGMOID);
    original.setScore(7.25);
    auto loaded = loadNet(savedText(original), 15, kSpec, 11);
    // The saved score of 7.25 is not restored; a loaded network starts at zero.
    EXPECT_EQ(loaded->getScore(), 0.0);
    const std::vector<float> before = neuronWeights(original);
    const std::vector<float> after = neuronWeights(*loaded);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        // Loaded weights equal the originals only after the same print-and-parse rounding that
        // save applies.
        EXPECT_EQ(after[i], printedAndRead(before[i]));
    }
}

TEST(LayeredNetLoad, WeightBeyondSixDecimalsComesBackRounded) {
    auto precise = loadNet(uniformWeightFile(15, {2, 5, 5}, 11, "0.1234567"), 15, kSpec, 11);
    // Loading keeps every digit the text gives: seven decimals parse to the same float as the
    // literal.
    EXPECT_EQ(neuronWeights(*precise)[0], 0.1234567f);
    auto reloaded = loadNet(savedText(*precise), 15, kSpec, 11);
    for (float w : neuronWeights(*reloaded)) {
        // Saving the precise net rounds to six decimals, so the second load gives 0.123457 for
        // every weight.
        ASSERT_EQ(w, 0.123457f);
    }
}

TEST(LayeredNetLoad, ReadsWordsWhateverTheLineBreaks) {
    seed_random(2);
    LayeredNet original(15, kSpec, 11, LAYERED_SIGMOID);
    std::string text = savedText(original);
    std::string spaced;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each newline becomes either a tab or spaces around a CRLF, so the reader must split on
        // any whitespace for both loads to agree.
        spaced += text[i] == '\n' ? (i % 3 == 0 ? "\t" : "  \r\n ") : std::string(1, text[i]);
    }
    auto fromSpaced = loadNet(spaced, 15, kSpec, 11);
    auto fromSaved = loadNet(text, 15, kSpec, 11);
    EXPECT_EQ(neuronWeights(*fromSpaced), neuronWeights(*fromSaved));
}

TEST(LayeredNetLoad, StopsAfterTheLastWeightSoFilesCanFollowEachOther) {
    seed_random(3);
    LayeredNet first(15, kSpec, 11, LAYERED_SIGMOID);
    const int hiddenSizes[] = {1, 2};
    LayeredNet second(2, hiddenSizes, 1, LAYERED_SIGMOID);
    FILE* file = fileWith(savedText(first) + savedText(second));
    // Both constructors read from one FILE in turn, and the second starts where the first stopped,
    // so the first must not read past its last weight.
    LayeredNet loadedFirst(15, kSpec, 11, file, LAYERED_SIGMOID);
    LayeredNet loadedSecond(2, hiddenSizes, 1, file, LAYERED_SIGMOID);
    std::fclose(file);
    EXPECT_EQ(savedText(loadedFirst), savedText(first));
    // The second shape has 2*2 + 2*1 = 6 weights.
    EXPECT_EQ(neuronWeights(loadedSecond).size(), 6u);
}

TEST(LayeredNetLoad, DrawsForItsOwnMutatedCopyAsEveryConstructionDoes) {
    const std::string text = readFixture("small.txt");
    const int hiddenSizes[] = {1, 2};
    seed_random(8);
    auto net = loadNet(text, 2, hiddenSizes, 1);
    // This next draw marks where construction left the generator, so the check below can show that
    // construction used exactly the copy's draws.
    const int after = random_int();
    // Replaying from the same seed: if loading drew nothing before the copy, the copy equals
    // mutatedLayeredWeight applied to each loaded weight in order.
    seed_random(8);
    std::vector<float> expected;
    for (float w : neuronWeights(*net)) {
        expected.push_back(mutatedLayeredWeight(w));
    }
    const LayeredNetWeights& set = *net->getWeights();
    std::vector<float> copy;
    // With one hidden layer, set layers 0 and 1 are the hidden layer and the output layer.
    for (int layer = 0; layer <= 1; ++layer) {
        for (int j = 0; j < set.getLayerSize(layer); ++j) {
            for (int k = 0; k < set.getLayerInputs(layer); ++k) {
                copy.push_back(set.getNeuronWeights(layer, j)[k]);
            }
        }
    }
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(random_int(), after);
    EXPECT_EQ(neuronWeights(*net), (std::vector<float>{1.0f, 2.0f, -1.0f, 0.5f, 3.0f, -2.0f}));
}

// Runs the reader on text in a child process, with standard output sent where the death test
// reads it.
void loadAndDie(const std::string& text, int numInputs, const std::vector<int>& hiddenSizes,
                int numOutputs) {
    std::cout.rdbuf(std::cerr.rdbuf());
    FILE* file = fileWith(text);
    LayeredNet net(numInputs, hiddenSizes.data(), numOutputs, file, LAYERED_SIGMOID);
    std::fclose(file);
}

// These are regular expressions matched against the child's standard error, hence the escaped
// dots.
const char kShapeMessage[] =
    "Error: Input neural net file has an unexpected number of neurons\\.  Quitting\\.\\.\\.";
const char kMalformedMessage[] =
    "Error: Input neural net file ends early or holds a word that is not a number\\.  "
    "Quitting\\.\\.\\.";

// A network saved with one shape and loaded with another; the saved fields describe the file and
// the expected fields the constructor's arguments.
struct ShapeCase {
    const char* name;
    int savedInputs;
    std::vector<int> savedSpec;
    int savedOutputs;
    int expectedInputs;
    std::vector<int> expectedSpec;
    int expectedOutputs;
};

// Makes gtest print the case's name in failure messages instead of its raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class LayeredNetShapeMismatchTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(LayeredNetShapeMismatchTest, EndsTheProcessWithStatusOne) {
    // The threadsafe style runs the child as a fresh execution of the test rather than a fork of
    // the current process state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ShapeCase& c = GetParam();
    LayeredNet saved(c.savedInputs, c.savedSpec.data(), c.savedOutputs, LAYERED_SIGMOID);
    const std::string text = savedText(saved);
    EXPECT_EXIT(loadAndDie(text, c.expectedInputs, c.expectedSpec, c.expectedOutputs),
                ::testing::ExitedWithCode(1), kShapeMessage);
}

// Each case saves a shape that differs from 15 inputs, {2, 5, 5} and 11 outputs in the input
// count, a hidden size, the hidden-layer count or the output count.
INSTANTIATE_TEST_SUITE_P(
    Shapes, LayeredNetShapeMismatchTest,
    ::testing::Values(ShapeCase{"FewerInputsExpected", 15, {2, 5, 5}, 11, 14, {2, 5, 5}, 11},
                      ShapeCase{"SecondHiddenLayerLarger", 15, {2, 5, 6}, 11, 15, {2, 5, 5}, 11},
                      ShapeCase{"FirstHiddenLayerSmaller", 15, {2, 4, 5}, 11, 15, {2, 5, 5}, 11},
                      ShapeCase{"OtherHiddenLayerCount", 15, {3, 5, 5, 5}, 11, 15, {2, 5, 5}, 11},
                      ShapeCase{"OneHiddenLayerOnly", 15, {1, 5}, 11, 15, {2, 5, 5}, 11},
                      ShapeCase{"MoreOutputs", 15, {2, 5, 5}, 12, 15, {2, 5, 5}, 11}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return info.param.name; });

class LayeredNetMalformedFileTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LayeredNetMalformedFileTest, EndsTheProcessWithStatusOneInsteadOfBuildingFromGarbage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each parameter names a fixture in the test data directory; all are loaded with the small.txt
    // shape of 2 inputs, one hidden layer of 2 and 1 output.
    const std::string text = readFixture(std::string(GetParam()) + ".txt");
    EXPECT_EXIT(loadAndDie(text, 2, {1, 2}, 1), ::testing::ExitedWithCode(1), kMalformedMessage);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, LayeredNetMalformedFileTest,
                         ::testing::Values("empty", "truncated_header", "truncated_weights",
                                           "word_for_score", "word_for_layer_size",
                                           "word_in_weights", "number_with_suffix", "nan_weight",
                                           "infinite_weight", "oversized_count"));

TEST(LayeredNetMalformedFile, FixturesDifferFromAGoodFileOnlyByTheirFault) {
    // The good file of the same shape loads, so the failures above are the faults' alone.
    const int hiddenSizes[] = {1, 2};
    auto net = loadNet(readFixture("small.txt"), 2, hiddenSizes, 1);
    // 2*2 weights into the hidden layer plus 2*1 into the output.
    EXPECT_EQ(neuronWeights(*net).size(), 6u);
}

}  // namespace
