// The population-file reader: any number of genomes and comments, then speciation.
#include <cstdint>

#include "neat/Population.h"
#include "neat/neat_params.h"
#include "tests/fuzz/fuzz_support.h"

int fuzz_population(const std::uint8_t* data, std::size_t size) {
    fuzz::disable_debug_pauses();
    const std::string path = fuzz::write_scratch_file("population", data, size);
    reset_neat_parameters();
    compat_thresh = 3.0;
    disjoint_coeff = 1.0;
    excess_coeff = 1.0;
    weight_diff_coeff = 0.4;
    Population population(path.c_str());
    return 0;
}
