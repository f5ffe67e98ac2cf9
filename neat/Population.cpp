#include "neat/Population.h"

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Species.h"
#include "neat/neat_params.h"

Population::Population(Genome* start_genome, int size) {
    for (int i = 1; i <= size; ++i) {
        Genome* copy = start_genome->duplicate(i);
        copy->mutate_link_weights(1.0, 1.0, Genome::PERTURB_OR_REPLACE);
        organisms.push_back(new Organism(0.0, copy, 1));
    }
    // Numbering continues after the copies; without copies, after the start genome itself.
    const Genome* last = organisms.empty() ? start_genome : organisms.back()->genome;
    cur_node_id = last->next_node_id();
    cur_innovation = last->next_innovation_number();
    speciate();
}

Population::~Population() {
    if (species.empty()) {
        for (Organism* organism : organisms)
            delete organism;
    } else {
        for (Species* s : species)
            delete s;
    }
    clear_innovations();
}

bool Population::verify() {
    bool verified = true;
    for (Organism* organism : organisms)
        verified = organism->genome->verify();
    return verified;
}

bool Population::speciate() {
    int counter = last_species;
    for (Organism* organism : organisms) {
        if (organism->species != nullptr)
            continue;
        for (Species* s : species) {
            if (s->organisms.empty())
                continue;
            const Genome* first = s->first_organism()->genome;
            if (organism->genome->is_compatible_with(first, compat_thresh)) {
                s->add_organism(organism);
                organism->species = s;
                break;
            }
        }
        if (organism->species == nullptr) {
            Species* s = new Species(++counter);
            species.push_back(s);
            s->add_organism(organism);
            organism->species = s;
        }
    }
    last_species = counter;
    return true;
}

void Population::clear_innovations() {
    for (Innovation* innovation : innovations)
        delete innovation;
    innovations.clear();
}
