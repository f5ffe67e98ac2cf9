/*
 * Copies a species' id, size and fitness figures, counting the species as new while its age is 1.
 */
#include "neat/SpeciesSummary.h"

#include "neat/Species.h"

SpeciesSummary::SpeciesSummary(const Species& species)
    : species_id(species.species_id),
      size(static_cast<int>(species.organisms.size())),
      average_fitness(species.average_fitness),
      max_fitness(species.max_fitness),
      is_new(species.age == 1) {}
