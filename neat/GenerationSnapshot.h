// The species of one generation, summarised in the population's species order.
#ifndef TARVO_NEAT_GENERATIONSNAPSHOT_H
#define TARVO_NEAT_GENERATIONSNAPSHOT_H

#include <vector>

#include "neat/SpeciesSummary.h"

class GenerationSnapshot {
  public:
    std::vector<SpeciesSummary> species;
};

#endif
