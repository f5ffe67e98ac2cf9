// The NEAT parameter-file reader: any words, any length, any numbers.
#include <cstdint>

#include "neat/neat_params.h"
#include "tests/fuzz/fuzz_support.h"

int fuzz_neat_params(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_scratch_file("tarvo_params.ne", data, size);
    reset_neat_parameters();
    read_neat_parameters(path.c_str());
    return 0;
}
