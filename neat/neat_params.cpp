/*
 * Defines the 33 parameter globals, two pointer tables that list the doubles and the ints in file
 * order, and a name table in the same order, then resets or fills the globals through those
 * tables. Reading walks the double table and then the int table, taking one name and one value per
 * parameter, so a parameter's place in the tables is its place in the file and the file's names
 * are never compared. Once an extraction fails the stream stays failed, so every later read fails
 * too and the remaining parameters keep their values.
 */
#include "neat/neat_params.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"

double trait_mutation_threshold = 0;
double trait_mutation_power = 0;
double reserved_param_3 = 0;
double reserved_param_4 = 0;
double weight_mutation_power = 0;
double reserved_param_6 = 0;
double disjoint_coeff = 0;
double excess_coeff = 0;
double weight_diff_coeff = 0;
double compat_thresh = 0;
double youth_boost = 0;
double survival_fraction = 0;
double p_mutate_only = 0;
double p_mutate_random_trait = 0;
double p_mutate_link_trait = 0;
double p_mutate_node_trait = 0;
double p_mutate_link_weights = 0;
double p_toggle_enable = 0;
double p_reenable = 0;
double p_add_node = 0;
double p_add_link = 0;
double p_interspecies_mate = 0;
double p_mate_uniform = 0;
double p_mate_average = 0;
double p_mate_single_point = 0;
double p_mate_only = 0;
double p_recurrent_only = 0;

int pop_size = 0;
int stagnation_age = 0;
int add_link_tries = 0;
int reserved_param_31 = 0;
int babies_stolen = 0;
int run_count = 1;

// Entry i here pairs with neat_param_names[i], and entry i of neat_int_params with
// neat_param_names[27 + i]; reordering one table without the others reads file values into the
// wrong globals or names them wrongly in messages.
double* const neat_double_params[NUM_NEAT_DOUBLE_PARAMS] = {
    &trait_mutation_threshold,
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
    &p_recurrent_only,
};
int* const neat_int_params[NUM_NEAT_INT_PARAMS] = {
    &pop_size, &stagnation_age, &add_link_tries, &reserved_param_31, &babies_stolen, &run_count,
};

const char* const neat_param_names[NUM_NEAT_PARAMS] = {
    "trait_mutation_threshold",
    "trait_mutation_power",
    "reserved_param_3",
    "reserved_param_4",
    "weight_mutation_power",
    "reserved_param_6",
    "disjoint_coeff",
    "excess_coeff",
    "weight_diff_coeff",
    "compat_thresh",
    "youth_boost",
    "survival_fraction",
    "p_mutate_only",
    "p_mutate_random_trait",
    "p_mutate_link_trait",
    "p_mutate_node_trait",
    "p_mutate_link_weights",
    "p_toggle_enable",
    "p_reenable",
    "p_add_node",
    "p_add_link",
    "p_interspecies_mate",
    "p_mate_uniform",
    "p_mate_average",
    "p_mate_single_point",
    "p_mate_only",
    "p_recurrent_only",
    "pop_size",
    "stagnation_age",
    "add_link_tries",
    "reserved_param_31",
    "babies_stolen",
    "run_count",
};

namespace {

// Skips one name, then reads a value. The stream's own extraction would store 0 on failure; the
// parameter must keep its value instead.
template <typename T>
void read_param(std::istream& in, std::string& name, T* param) {
    // Nothing is stored unless both extractions succeed. Example: for the pair "pop_size abc" the
    // int extraction fails, pop_size keeps its value and the stream is left failed for every later
    // pair.
    T value{};
    if (in >> name >> value) {
        *param = value;
    }
}

}  // namespace

void reset_neat_parameters() {
    for (double* p : neat_double_params)
        *p = 0.0;
    for (int* p : neat_int_params)
        *p = 0;
    // The loop above zeroed run_count along with the other ints; it goes back to 1, the value it
    // is initialised with.
    run_count = 1;
}

void read_neat_parameters(const char* file_name) {
    if (file_name == nullptr)
        file_name = "";
    std::ifstream in;
    // If in is left unopened, the first extraction fails and every parameter keeps its value.
    InputFile::open(in, file_name);
    read_neat_parameters(in, file_name);
}

void read_neat_parameters(std::istream& in, const char* file_name) {
    if (file_name == nullptr)
        file_name = "";
    std::cout << "Reading NEAT parameters from file: " << PrintableText::escape(file_name)
              << std::endl;
    // Names may be any length; only their position matters.
    std::string name;
    // Doubles first, then ints, so the file's 28th pair always goes to pop_size.
    for (double* p : neat_double_params)
        read_param(in, name, p);
    for (int* p : neat_int_params)
        read_param(in, name, p);
}
