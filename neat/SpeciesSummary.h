// One species' figures in a generation snapshot.
#ifndef TARVO_NEAT_SPECIESSUMMARY_H
#define TARVO_NEAT_SPECIESSUMMARY_H

class Species;

class SpeciesSummary {
  public:
    int species_id = 0;
    int size = 0;  // organisms in the species
    double average_fitness = 0.0;
    double max_fitness = 0.0;
    // Kept for the record format; always 0.
    int counter1 = 0;
    int counter2 = 0;
    bool is_new = false;  // the species was made in the generation before the snapshot

    explicit SpeciesSummary(const Species& species);
};

#endif
