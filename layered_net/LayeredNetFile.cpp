// The plain-text weight file: score, inputs, hidden layers, outputs, then one weight a line.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "layered_net/LayeredNet.h"

namespace {

enum class FileError { kNone, kShape, kMalformed };

// Longer words are no number this file would hold.
constexpr int kMaxWordLength = 63;

// Reads one whitespace-delimited word and leaves the delimiter in the stream. False at the end of
// the file, or for a word too long to be a number.
bool readWord(FILE* file, char (&word)[kMaxWordLength + 1]) {
    if (!file) {
        return false;
    }
    int c = std::getc(file);
    while (c != EOF && std::isspace(c)) {
        c = std::getc(file);
    }
    if (c == EOF) {
        return false;
    }
    int length = 0;
    bool tooLong = false;
    while (c != EOF && !std::isspace(c)) {
        if (length < kMaxWordLength) {
            word[length++] = static_cast<char>(c);
        } else {
            tooLong = true;
        }
        c = std::getc(file);
    }
    if (c != EOF) {
        std::ungetc(c, file);
    }
    word[length] = '\0';
    return !tooLong;
}

bool readInt(FILE* file, int& value) {
    char word[kMaxWordLength + 1];
    if (!readWord(file, word)) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(word, &end, 10);
    if (end == word || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// The score is read only to be skipped, so any value the writer can produce (even nan) passes.
bool skipScore(FILE* file) {
    char word[kMaxWordLength + 1];
    if (!readWord(file, word)) {
        return false;
    }
    char* end = nullptr;
    std::strtod(word, &end);
    return end != word && *end == '\0';
}

// A weight that is not finite would make every output of the network nan.
bool readWeight(FILE* file, float& value) {
    char word[kMaxWordLength + 1];
    if (!readWord(file, word)) {
        return false;
    }
    char* end = nullptr;
    const float parsed = std::strtof(word, &end);
    if (end == word || *end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

// Reads the header and compares it with the shape the caller expects.
FileError readHeader(FILE* file, int numInputs, const int* hiddenSpec, int numOutputs) {
    int inputs = 0;
    int hiddenLayers = 0;
    if (!skipScore(file) || !readInt(file, inputs) || !readInt(file, hiddenLayers)) {
        return FileError::kMalformed;
    }
    const int expectedLayers = hiddenSpec ? hiddenSpec[0] : 0;
    // Another layer count is a mismatch already; its sizes are not worth reading.
    if (hiddenLayers != expectedLayers) {
        return FileError::kShape;
    }
    bool same = inputs == numInputs;
    for (int i = 0; i < hiddenLayers; ++i) {
        int size = 0;
        if (!readInt(file, size)) {
            return FileError::kMalformed;
        }
        same = same && size == hiddenSpec[i + 1];
    }
    int outputs = 0;
    if (!readInt(file, outputs)) {
        return FileError::kMalformed;
    }
    return same && outputs == numOutputs ? FileError::kNone : FileError::kShape;
}

[[noreturn]] void quitOnBadFile(FileError error) {
    if (error == FileError::kShape) {
        std::cout
            << "Error: Input neural net file has an unexpected number of neurons.  Quitting..."
            << std::endl;
    } else {
        std::cout << "Error: Input neural net file ends early or holds a word that is not a "
                     "number.  Quitting..."
                  << std::endl;
    }
    std::exit(1);
}

}  // namespace

LayeredNet::LayeredNet(int numInputs, const int* hiddenSpec, int numOutputs, FILE* file,
                       int activation)
    : mActivation(activation) {
    // Nothing is allocated before the header is known to fit.
    const FileError headerError = readHeader(file, numInputs, hiddenSpec, numOutputs);
    if (headerError != FileError::kNone) {
        quitOnBadFile(headerError);
    }
    setShape(numInputs, hiddenSpec ? hiddenSpec[0] : 0, hiddenSpec ? hiddenSpec + 1 : nullptr,
             numOutputs);
    // All weights are read before any neuron is built, so a bad file builds nothing.
    std::vector<float> weights(countWeights());
    for (float& weight : weights) {
        if (!readWeight(file, weight)) {
            // exit() skips destructors: free what is held so that nothing is left behind.
            std::vector<float>().swap(weights);
            std::vector<int>().swap(mHiddenLayerSizes);
            quitOnBadFile(FileError::kMalformed);
        }
    }
    build(weights);
}

void LayeredNet::save(FILE* file) const {
    if (!file) {
        return;
    }
    std::fprintf(file, "%lf\n", mScore);
    std::fprintf(file, "%d\n", mNumInputs);
    std::fprintf(file, "%d ", mNumHiddenLayers);
    for (int size : mHiddenLayerSizes) {
        std::fprintf(file, "%d ", size);
    }
    std::fprintf(file, "\n");
    std::fprintf(file, "%d\n", mNumOutputs);
    // The weights the neurons evaluate with, not the mutated copy in mWeights.
    for (size_t layer = 1; layer < mLayers.size(); ++layer) {
        for (const LayeredNeuron* neuron : mLayers[layer]) {
            for (int k = 0; k < neuron->getNumInputs(); ++k) {
                std::fprintf(file, "%f\n", static_cast<double>(neuron->getWeights()[k]));
            }
        }
    }
}
