// The training driver's check of the NEAT parameter file, held against the engine's reader: a
// file the check accepts must set all 33 values, or a training would run on a half-read file.
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "neat/neat_params.h"
#include "tests/fuzz/fuzz_support.h"
#include "training/TrainingFiles.h"

namespace {

double* const kDoubles[] = {&trait_mutation_threshold,
                            &trait_mutation_power,
                            &reserved_param_3,
                            &reserved_param_4,
                            &weight_mutation_power,
                            &reserved_param_6,
                            &disjoint_coeff,
                            &excess_coeff,
                            &weight_diff_coeff,
                            &compat_thresh,
                            &youth_boost,
                            &survival_fraction,
                            &p_mutate_only,
                            &p_mutate_random_trait,
                            &p_mutate_link_trait,
                            &p_mutate_node_trait,
                            &p_mutate_link_weights,
                            &p_toggle_enable,
                            &p_reenable,
                            &p_add_node,
                            &p_add_link,
                            &p_interspecies_mate,
                            &p_mate_uniform,
                            &p_mate_average,
                            &p_mate_single_point,
                            &p_mate_only,
                            &p_recurrent_only};
int* const kInts[] = {&pop_size,          &stagnation_age, &add_link_tries,
                      &reserved_param_31, &babies_stolen,  &run_count};

// Stream extraction never yields nan, and no int file value is both sentinels at once.
void fill_with_sentinels(int sentinel) {
    for (double* value : kDoubles) {
        *value = std::nan("");
    }
    for (int* value : kInts) {
        *value = sentinel;
    }
}

bool every_value_read(int sentinel) {
    for (double* value : kDoubles) {
        if (std::isnan(*value)) {
            return false;
        }
    }
    for (int* value : kInts) {
        if (*value == sentinel) {
            return false;
        }
    }
    return true;
}

bool reads_completely(const std::string& path) {
    for (int sentinel : {INT_MIN, INT_MIN + 1}) {
        fill_with_sentinels(sentinel);
        read_neat_parameters(path.c_str());
        if (every_value_read(sentinel)) {
            return true;
        }
    }
    return false;
}

}  // namespace

int fuzz_parameter_check(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::write_scratch_file("tarvo_params.ne", data, size);
    if (TrainingFiles::checkParameterFile(path, "tarvo_params.ne") && !reads_completely(path)) {
        std::cerr << "the check accepted a parameter file that the engine reads only in part"
                  << std::endl;
        std::abort();
    }
    return 0;
}
