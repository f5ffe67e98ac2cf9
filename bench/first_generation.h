// The first generation of the default training, shared by the training benchmarks.
#pragma once

#include <memory>

#include "neat/Population.h"

// `size` copies of the default start genome with perturbed weights, as a run's first generation
// has them, drawn from seed 1 after reading the default parameter file.
std::unique_ptr<Population> defaultFirstGeneration(int size);
