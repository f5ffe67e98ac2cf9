/*
 * Seeds the generator with 1, reads the start genome and the parameter file from the source tree,
 * builds a population of `size` from them and deletes the genome.
 */
#include "bench/first_generation.h"

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "neat/Genome.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "training/TrainingFiles.h"

namespace {

std::string sourcePath(const char* relative) {
    return std::string(TARVO_BENCH_SOURCE_DIR) + "/" + relative;
}

}  // namespace

std::unique_ptr<Population> defaultFirstGeneration(int size) {
    seed_random(1);
    Genome* genome = TrainingFiles::readStartGenome(sourcePath("genes/tarvo_start_genes"),
                                                    "genes/tarvo_start_genes");
    if (genome == nullptr) {
        std::abort();
    }
    std::ostringstream quiet;
    // Standard output goes into `quiet` while the parameters are read and the population made,
    // then is restored.
    std::streambuf* out = std::cout.rdbuf(quiet.rdbuf());
    read_neat_parameters(sourcePath("tarvo_params.ne").c_str());
    auto population = std::make_unique<Population>(genome, size);
    std::cout.rdbuf(out);
    delete genome;
    return population;
}
