

trait_mutation_threshold 0.5
trait_mutation_power 1.0
reserved_param_3 0.0
reserved_param_4 0.0
weight_mutation_power 2.5
reserved_param_6 0.0
disjoint_coeff 1.0
excess_coeff 1.0
weight_diff_coeff 0.4
compat_thresh three
