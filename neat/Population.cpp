/*
 * Builds the first population from duplicates of a start genome and sorts organisms into species.
 * Placement compares each organism with the first organism of every species in creation order. The
 * Founder cache keeps, per species position, whether that founder's innovation numbers rise, so
 * this is computed once per round. The cache is cleared by start_placements. Organisms belong to
 * the population until they are placed, and to their species after that.
 */
#include "neat/Population.h"

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Species.h"
#include "neat/neat_params.h"

Population::Population(Genome* start_genome, int size, const StopCheck& stop_requested) {
    auto stopped = [&] { return stop_requested && stop_requested(); };
    // Copies get genome ids 1 to size, and the stop is checked before each one.
    for (int i = 1; i <= size; ++i) {
        if (stopped()) {
            unfinished = true;
            return;
        }
        Genome* copy = start_genome->duplicate(i);
        copy->mutate_link_weights(1.0, 1.0, Genome::PERTURB_OR_REPLACE);
        organisms.push_back(new Organism(0.0, copy, 1));
    }
    // Numbering continues after the copies; without copies, after the start genome itself.
    const Genome* last = organisms.empty() ? start_genome : organisms.back()->genome;
    cur_node_id = last->next_node_id();
    cur_innovation = last->next_innovation_number();
    speciate_until(stop_requested);
}

Population::~Population() {
    // Without species, nothing else owns the organisms.
    if (species.empty()) {
        for (Organism* organism : organisms)
            delete organism;
    } else {
        // Only a set-up ended early leaves organisms outside every species.
        for (Organism* organism : organisms) {
            if (organism->species == nullptr)
                delete organism;
        }
        for (Species* s : species)
            delete s;
    }
    // Innovations are owned here, so they are deleted with the population.
    clear_innovations();
}

bool Population::verify(const StopCheck& stop_requested) {
    // An empty population, or a stop before the first genome, answers true.
    bool verified = true;
    for (Organism* organism : organisms) {
        if (stop_requested && stop_requested())
            break;
        verified = organism->genome->verify();
    }
    return verified;
}

bool Population::speciate() {
    speciate_until(StopCheck());
    return true;
}

void Population::speciate_until(const StopCheck& stop_requested) {
    // A new round: the founder cache from earlier placements is dropped.
    start_placements();
    for (Organism* organism : organisms) {
        if (stop_requested && stop_requested()) {
            unfinished = true;
            return;
        }
        // Organisms already placed are skipped, so a repeated call places only new ones.
        if (organism->species == nullptr)
            place_organism(organism, false);
    }
}

void Population::place_organism(Organism* organism, bool novel) {
    const Genome* genome = organism->genome;
    const bool ascending = genome->has_ascending_innovations();
    for (std::size_t i = 0; i < species.size(); ++i) {
        Species* s = species[i];
        // An empty species has no first organism to compare with.
        if (s->organisms.empty())
            continue;
        const bool both_ascending = ascending && founder_ascending(i);
        if (genome->is_compatible_with(s->first_organism()->genome, compat_thresh,
                                       both_ascending)) {
            s->add_organism(organism);
            organism->species = s;
            return;
        }
    }
    // Ids rise from last_species: the first new species of a fresh population gets 1.
    Species* s = new Species(++last_species, novel);
    species.push_back(s);
    s->add_organism(organism);
    organism->species = s;
}

bool Population::founder_ascending(std::size_t position) {
    const Genome* genome = species[position]->first_organism()->genome;
    // Entries are added lazily with a null genome, which never matches, so the first lookup fills
    // them.
    if (position >= founders.size())
        founders.resize(position + 1, Founder{nullptr, false});
    Founder& founder = founders[position];
    // A changed first organism at this position is detected by its genome pointer and recomputed.
    if (founder.genome != genome)
        founder = Founder{genome, genome->has_ascending_innovations()};
    return founder.ascending;
}

void Population::clear_innovations() {
    for (Innovation* innovation : innovations)
        delete innovation;
    innovations.clear();
}
