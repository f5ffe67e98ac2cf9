// The engine's process-wide numeric settings, read from the NEAT parameter file. The operators read
// them directly by name; only the functions below and the training driver write them. Nothing
// checks their ranges: a probability outside 0..1 or a negative count is used as it stands.
#ifndef TARVO_NEAT_NEAT_PARAMS_H
#define TARVO_NEAT_NEAT_PARAMS_H

#include <iosfwd>

// The 27 doubles, in file order.
extern double trait_mutation_threshold;
extern double trait_mutation_power;
extern double reserved_param_3;
extern double reserved_param_4;
extern double weight_mutation_power;
extern double reserved_param_6;
extern double disjoint_coeff;
extern double excess_coeff;
extern double weight_diff_coeff;
extern double compat_thresh;
extern double youth_boost;
extern double survival_fraction;
extern double p_mutate_only;
extern double p_mutate_random_trait;
extern double p_mutate_link_trait;
extern double p_mutate_node_trait;
extern double p_mutate_link_weights;
extern double p_toggle_enable;
extern double p_reenable;
extern double p_add_node;
extern double p_add_link;
extern double p_interspecies_mate;
extern double p_mate_uniform;
extern double p_mate_average;
extern double p_mate_single_point;
extern double p_mate_only;
extern double p_recurrent_only;

// The 6 ints, in file order.
extern int pop_size;
extern int stagnation_age;
extern int add_link_tries;
extern int reserved_param_31;
extern int babies_stolen;
extern int run_count;

// Number of name/value pairs in a parameter file.
inline constexpr int NUM_NEAT_PARAMS = 33;
inline constexpr int NUM_NEAT_DOUBLE_PARAMS = 27;
inline constexpr int NUM_NEAT_INT_PARAMS = NUM_NEAT_PARAMS - NUM_NEAT_DOUBLE_PARAMS;

// The parameters in file order, for code that walks all of them.
extern double* const neat_double_params[NUM_NEAT_DOUBLE_PARAMS];
extern int* const neat_int_params[NUM_NEAT_INT_PARAMS];
// Their names, in the same order: the file's own words before the values are ignored, so messages
// about a value name it by these.
extern const char* const neat_param_names[NUM_NEAT_PARAMS];

// Sets every parameter to 0, except run_count, which becomes 1.
void reset_neat_parameters();

// Prints "Reading NEAT parameters from file: <name>" and reads the file: 33 pairs of a name, which
// is ignored, and a value, assigned by position. Reading stops at the first value that is missing
// or not a number of the expected kind; that parameter and all later ones keep their current
// values. A path that is no readable regular file (none, a directory, a FIFO) changes nothing.
void read_neat_parameters(const char* file_name);
// As above, from in, which holds the file's text as it was read once: a text that was checked is
// then the text the parameters come from, whatever the file holds by now. file_name is only
// printed.
void read_neat_parameters(std::istream& in, const char* file_name);

#endif
