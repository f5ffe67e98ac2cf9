/*
 * Implements the test helpers: steering the shared random generator to chosen draws, moving text
 * in and out of anonymous temporary files, building uniform weight files, reading fixtures and
 * listing a network's neuron weights. seedForDraws relies on the linear recurrence noted below: it
 * searches for a state whose next two outputs match the wanted pair, then seeds with the state one
 * step earlier. seedWhere tries seeds in order until the caller's test accepts the draws.
 */
#include "layered_test_support.h"

#include <cstdint>
#include <fstream>

#include "layered_net/LayeredNet.h"
#include "neat/neat_random.h"

namespace layered_test {

namespace {

// The generator's recurrence: state = state * kMultiplier + kIncrement, output bits 16..30.
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;

// An odd number is its own inverse modulo 8 (3 bits), and five doublings reach 96 bits, more than
// the 32 needed for the inverse modulo 2^32.
std::uint32_t inverseOfMultiplier() {
    std::uint32_t inverse = kMultiplier;  // Newton's iteration doubles the correct low bits.
    for (int i = 0; i < 5; ++i) {
        inverse *= 2u - kMultiplier * inverse;
    }
    return inverse;
}

int outputOf(std::uint32_t state) {
    return static_cast<int>((state >> 16) & 0x7fffu);
}

}  // namespace

// The first output fixes state bits 16..30, so only bit 31 and the low 16 bits are searched: 2 *
// 65536 candidates. A candidate is kept when the next state's output is second.
bool seedForDraws(int first, int second) {
    for (std::uint32_t top = 0; top < 2; ++top) {
        for (std::uint32_t low = 0; low < 65536u; ++low) {
            const std::uint32_t state =
                (top << 31) | (static_cast<std::uint32_t>(first) << 16) | low;
            if (outputOf(state * kMultiplier + kIncrement) == second) {
                // Undoing one step of the recurrence gives the state whose next draw yields first.
                seed_random((state - kIncrement) * inverseOfMultiplier());
                return true;
            }
        }
    }
    return false;
}

// Tries seeds 1, 2, 3 and so on with no upper bound, so an accept that no seed can satisfy never
// returns. The winning seed is set again so the caller's draws start with the first of the tested
// ones.
void seedWhere(int count, const std::function<bool(const std::vector<int>&)>& accept) {
    for (unsigned int seed = 1;; ++seed) {
        seed_random(seed);
        std::vector<int> draws;
        for (int i = 0; i < count; ++i) {
            draws.push_back(random_int());
        }
        if (accept(draws)) {
            seed_random(seed);
            return;
        }
    }
}

float difference(int r1, int r2) {
    return (static_cast<float>(r1) - static_cast<float>(r2)) / 32767.0f;
}

float fraction(int r1, int r2) {
    return (difference(r1, r2) + 1.0f) / 2.0f;
}

// The text is written and the file rewound, so the reader starts at the first byte.
FILE* fileWith(const std::string& text) {
    FILE* file = std::tmpfile();
    std::fputs(text.c_str(), file);
    std::rewind(file);
    return file;
}

// Rewinds first, so a file that was just written can be read back whole.
std::string contentsOf(FILE* file) {
    std::rewind(file);
    std::string text;
    int c;
    while ((c = std::getc(file)) != EOF) {
        text.push_back(static_cast<char>(c));
    }
    return text;
}

std::string savedText(const LayeredNet& net) {
    FILE* file = std::tmpfile();
    net.save(file);
    std::string text = contentsOf(file);
    std::fclose(file);
    return text;
}

// For 15 inputs, {2, 5, 5} and 11 outputs, sizes becomes {5, 5, 11} and the file gets 75 + 25 + 55
// = 155 weight lines after a zero score and the same header layout that save writes.
std::string uniformWeightFile(int numInputs, const std::vector<int>& hiddenSpec, int numOutputs,
                              const std::string& weight) {
    std::ostringstream text;
    text << "0.000000\n" << numInputs << "\n";
    for (int value : hiddenSpec) {
        text << value << " ";
    }
    text << "\n" << numOutputs << "\n";
    int previous = numInputs;
    std::vector<int> sizes(hiddenSpec.begin() + 1, hiddenSpec.end());
    sizes.push_back(numOutputs);
    for (int size : sizes) {
        for (int i = 0; i < size * previous; ++i) {
            text << weight << "\n";
        }
        previous = size;
    }
    return text.str();
}

std::string readFixture(const std::string& name) {
    // Opened in binary so the fixture's bytes, including any carriage returns, reach the reader
    // unchanged.
    std::ifstream in(std::string(TARVO_TEST_DATA) + "/layered_net/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<float> neuronWeights(const LayeredNet& net) {
    std::vector<float> weights;
    const LayeredNeuronTable& layers = net.getLayers();
    // Layer 0 holds the input neurons, which have no weights, so the listing starts at layer 1.
    for (size_t layer = 1; layer < layers.size(); ++layer) {
        for (const LayeredNeuron* neuron : layers[layer]) {
            weights.insert(weights.end(), neuron->getWeights(),
                           neuron->getWeights() + neuron->getNumInputs());
        }
    }
    return weights;
}

}  // namespace layered_test
