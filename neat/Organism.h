// One individual of the population: a genome, the network built from it, its fitness and the marks
// that selection and reproduction put on it.
#ifndef TARVO_NEAT_ORGANISM_H
#define TARVO_NEAT_ORGANISM_H

class Genome;
class Network;
class Species;

class Organism {
  public:
    // Raw fitness as the fitness function writes it; the shared fitness after
    // Species::adjust_fitness.
    double fitness = 0.0;
    double orig_fitness = 0.0;   // the raw fitness, kept by adjust_fitness
    double error = 0.0;          // only printed
    bool winner = false;         // only printed
    Network* network = nullptr;  // owned
    Genome* genome = nullptr;    // owned
    Species* species = nullptr;  // not owned; none until the organism is placed
    // Shared fitness over the population's average: the offspring this organism earns.
    double expected_offspring = 0.0;
    int generation = 0;
    bool eliminate = false;  // removed before reproduction
    bool champion = false;   // best of its species
    // Clones of this organism still to be made by the next reproduction.
    int superchamp_offspring = 0;
    bool pop_champion = false;
    // Marks of a baby's origin; nothing reads them after birth.
    bool pop_champion_child = false;
    double high_fitness = 0.0;
    bool structural_mutation_baby = false;
    bool mating_baby = false;

    // Takes ownership of the genome and builds its network, with the genome's id as network id.
    Organism(double fitness, Genome* genome, int generation);
    ~Organism();
    Organism(const Organism&) = delete;
    Organism& operator=(const Organism&) = delete;

    // Replaces the network by a fresh one built from the genome.
    void rebuild_phenotype();
};

// Orders organisms best first by fitness; unordered values (NaN) compare false.
bool organism_fitness_greater(const Organism* a, const Organism* b);

#endif
