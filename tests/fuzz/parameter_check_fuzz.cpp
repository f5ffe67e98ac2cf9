// The training driver's check of the NEAT parameter file, held against the engine's reader: a
// file the check accepts must set all 33 values, or a training would run on a half-read file.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "neat/neat_params.h"
#include "tests/fuzz/fuzz_support.h"
#include "training/HeldText.h"
#include "training/TrainingFiles.h"

namespace {

// Stream extraction never yields nan, and no int file value is both sentinels at once.
void fill_with_sentinels(int sentinel) {
    for (double* value : neat_double_params) {
        *value = std::nan("");
    }
    for (int* value : neat_int_params) {
        *value = sentinel;
    }
}

bool every_value_read(int sentinel) {
    for (double* value : neat_double_params) {
        if (std::isnan(*value)) {
            return false;
        }
    }
    for (int* value : neat_int_params) {
        if (*value == sentinel) {
            return false;
        }
    }
    return true;
}

// The engine reads the text that the check held, as the training does.
bool reads_completely(const std::string& text, const std::string& path) {
    for (int sentinel : {INT_MIN, INT_MIN + 1}) {
        fill_with_sentinels(sentinel);
        filecheck::TextStream in(text);
        read_neat_parameters(in, path.c_str());
        if (every_value_read(sentinel)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int fuzz_parameter_check(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_scratch_file("tarvo_params.ne", data, size);
    std::string text;
    if (TrainingFiles::checkParameterFile(path, "tarvo_params.ne", text) &&
        !reads_completely(text, path)) {
        std::cerr << "the check accepted a parameter file that the engine reads only in part"
                  << std::endl;
        std::abort();
    }
    return 0;
}
