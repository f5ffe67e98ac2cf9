// The population-file reader: any number of genomes and comments, then speciation. What it read
// must survive both writers, and the genome writer's file must read back to as many organisms.
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "neat/Population.h"
#include "neat/neat_params.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

void set_speciation_parameters() {
    reset_neat_parameters();
    compat_thresh = 3.0;
    disjoint_coeff = 1.0;
    excess_coeff = 1.0;
    weight_diff_coeff = 0.4;
}

}  // namespace

int fuzz_population(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_scratch_file("population", data, size);
    set_speciation_parameters();
    Population population(path.c_str());
    population.verify();
    population.take_snapshot();

    const std::string genomes = fuzz::scratch_dir() + "/written_genomes";
    const std::string species = fuzz::scratch_dir() + "/written_species";
    if (!population.write_genomes(genomes.c_str()) || !population.write_species(species.c_str())) {
        std::cerr << "a population file could not be written" << std::endl;
        std::abort();
    }
    Population reread(genomes.c_str());
    if (reread.organisms.size() != population.organisms.size()) {
        std::cerr << "written population reads back with " << reread.organisms.size()
                  << " organisms instead of " << population.organisms.size() << std::endl;
        std::abort();
    }
    return 0;
}
