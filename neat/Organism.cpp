/*
 * An organism owns its genome and the network built from it and deletes both; the network is built
 * only when a genome is given.
 */
#include "neat/Organism.h"

#include "neat/Genome.h"
#include "neat/Network.h"

Organism::Organism(double fitness, Genome* genome, int generation)
    : fitness(fitness), orig_fitness(fitness), genome(genome), generation(generation) {
    if (genome != nullptr)
        network = genome->build_phenotype(genome->genome_id);
}

Organism::~Organism() {
    delete network;
    delete genome;
}

void Organism::rebuild_phenotype() {
    // Nulled first, so a missing genome leaves no stale pointer.
    delete network;
    network = nullptr;
    if (genome != nullptr)
        network = genome->build_phenotype(genome->genome_id);
}

bool organism_fitness_greater(const Organism* a, const Organism* b) {
    return a->fitness > b->fitness;
}
