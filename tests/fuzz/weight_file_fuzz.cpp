// The layered-network weight-file reader. It ends the process, by design, on a file of another
// shape than expected or one that ends early or holds a word that is not a number, so only files
// it must load can be fuzzed in-process. The harness takes the file's own header as the expected
// shape and hands the reader the file only when every word it will read is a plain decimal number
// (anything the reader may refuse is skipped). A plain file that the reader refuses makes the
// fuzzer report the exit.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "layered_net/LayeredNet.h"

namespace {

constexpr int kMaxLayers = 4;
constexpr int kMaxLayerSize = 64;

struct Shape {
    int inputs = 0;
    std::vector<int> hiddenSpec;  // {H, size 1, ..., size H}
    int outputs = 0;
};

std::vector<std::string> words_of(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i <= size; ++i) {
        if (i == size || std::isspace(data[i])) {
            if (!word.empty()) {
                words.push_back(word);
            }
            word.clear();
        } else {
            word.push_back(static_cast<char>(data[i]));
        }
    }
    return words;
}

bool plain_count(const std::string& word, int& value) {
    static const std::regex kCount("[+-]?[0-9]{1,6}");
    if (!std::regex_match(word, kCount)) {
        return false;
    }
    value = std::atoi(word.c_str());
    return value >= 0 && value <= kMaxLayerSize;
}

bool plain_number(const std::string& word) {
    static const std::regex kNumber("[+-]?[0-9]{1,12}(\\.[0-9]{0,12})?([eE][+-]?[0-9]{1,2})?");
    return std::regex_match(word, kNumber) && std::isfinite(std::strtof(word.c_str(), nullptr));
}

// Reads the header from the words; false unless the reader is bound to load the file.
bool loadable(const std::vector<std::string>& words, Shape& shape) {
    std::size_t next = 0;
    auto count = [&](int& value) {
        return next < words.size() && plain_count(words[next++], value);
    };
    int layers = 0;
    if (words.empty() || !plain_number(words[next++]) || !count(shape.inputs) || !count(layers) ||
        layers > kMaxLayers) {
        return false;
    }
    shape.hiddenSpec.assign(1, layers);
    int weights = 0;
    int previous = shape.inputs;
    for (int i = 0; i <= layers; ++i) {
        int size = 0;
        if (!count(size)) {
            return false;
        }
        if (i < layers) {
            shape.hiddenSpec.push_back(size);
        } else {
            shape.outputs = size;
        }
        weights += size * previous;
        previous = size;
    }
    if (words.size() < next + weights) {
        return false;
    }
    for (int i = 0; i < weights; ++i) {
        if (!plain_number(words[next++])) {
            return false;
        }
    }
    return true;
}

void exercise(LayeredNet& net) {
    std::vector<float> inputs(net.getNumInputs(), 0.5f);
    std::vector<float> outputs(net.getNumOutputs());
    net.evaluate(inputs.data(), outputs.data());
    char* text = nullptr;
    std::size_t length = 0;
    std::FILE* sink = open_memstream(&text, &length);
    if (sink) {
        net.save(sink);
        std::fclose(sink);
    }
    std::free(text);
}

}  // namespace

int fuzz_weight_file(const std::uint8_t* data, std::size_t size) {
    Shape shape;
    if (!loadable(words_of(data, size), shape)) {
        return 0;
    }
    std::vector<std::uint8_t> bytes(data, data + size);
    for (int activation = LAYERED_SIGMOID; activation <= LAYERED_SIGN + 1; ++activation) {
        std::FILE* file = fmemopen(bytes.data(), bytes.size(), "r");
        if (!file) {
            return 0;
        }
        LayeredNet net(shape.inputs, shape.hiddenSpec.data(), shape.outputs, file, activation);
        exercise(net);
        std::fclose(file);
    }
    return 0;
}
