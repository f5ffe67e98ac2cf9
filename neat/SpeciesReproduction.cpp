// Breeding one species' allotted offspring. The draws follow a fixed order, interleaved with those
// the genome operators make, so that a training is reproducible from its seed.
#include <cmath>
#include <iostream>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat/debug_pause.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"
#include "neat/random_gaussian.h"

namespace {

// add_link tests recurrence on a network of the genome's current structure; the organism builds
// its own network later.
void add_link_through_temporary_network(Genome* genome, Population* population, int generation) {
    // Deleting the network and clearing phenotype leaves the genome with no network, so the
    // organism built from it later makes its own.
    Network* network = genome->build_phenotype(generation);
    genome->mutate_add_link(population->innovations, population->cur_innovation, add_link_tries);
    delete network;
    genome->phenotype = nullptr;
}

// One structural mutation, or else any of the parametric ones.
void mutate_baby(Genome* genome, Population* population, int generation, double power,
                 bool& structural) {
    // There is at most one structural mutation: a new node is tried first, a new link only when
    // the node draw fails, and either one ends the mutation.
    if (random_uniform() < p_add_node) {
        genome->mutate_add_node(population->innovations, population->cur_node_id,
                                population->cur_innovation);
        structural = true;
        return;
    }
    if (random_uniform() < p_add_link) {
        add_link_through_temporary_network(genome, population, generation);
        structural = true;
        return;
    }
    // A parametric baby takes all six further draws, whichever of them succeed, so the count of
    // draws stays fixed.
    if (random_uniform() < p_mutate_random_trait)
        genome->mutate_random_trait();
    if (random_uniform() < p_mutate_link_trait)
        genome->mutate_link_trait(1);
    if (random_uniform() < p_mutate_node_trait)
        genome->mutate_node_trait(1);
    if (random_uniform() < p_mutate_link_weights) {
        genome->mutate_link_weights(power, 1.0, Genome::PERTURB_OR_REPLACE);
    }
    if (random_uniform() < p_toggle_enable)
        genome->mutate_toggle_enable(1);
    if (random_uniform() < p_reenable)
        genome->mutate_reenable();
}

// With both shares 0 the split is undefined and every such mating is single-point.
bool choose_average_mating(double u) {
    // The two shares are weighed against each other: with 0.6 and 0.4, average mating is chosen
    // when u is below 0.6.
    const double shares = p_mate_average + p_mate_single_point;
    return shares != 0.0 && p_mate_average / shares > u;
}

}  // namespace

bool Species::reproduce(int generation, Population* population,
                        const std::vector<Species*>& sorted_species) {
    const double power = weight_mutation_power;
    if (expected_offspring > 0 && organisms.empty()) {
        std::cout << "ERROR:  ATTEMPT TO REPRODUCE OUT OF EMPTY SPECIES" << std::endl;
        return false;
    }
    if (organisms.empty())
        return true;

    // Parents are the members present now; babies placed here during this call come after them.
    const int pool = static_cast<int>(organisms.size()) - 1;
    Organism* champion = organisms.front();
    bool champion_cloned = false;

    for (int index = 0; index < expected_offspring; ++index) {
        bool structural = false;
        bool mated = false;
        bool pop_champion_child = false;
        // The alert and the pause repeat for each baby while the allotment exceeds pop_size.
        if (expected_offspring > pop_size) {
            std::cout << "ALERT: EXPECTED OFFSPRING = " << expected_offspring << std::endl;
            debug_pause();
        }

        Genome* genome;
        // While superchamp_offspring is above 0, each baby is a clone of the champion and uses up
        // one count. All clones but the last are mutated; the last is unmutated, and it is marked
        // only when the champion is the population's champion.
        if (champion->superchamp_offspring > 0) {
            genome = champion->genome->duplicate(index);
            if (champion->superchamp_offspring > 1) {
                // The uniform draw is made even when p_add_link is 0, which keeps the draw count
                // the same; that case always mutates the weights.
                if (random_uniform() < 0.8 || p_add_link == 0.0) {
                    genome->mutate_link_weights(power, 1.0, Genome::PERTURB_OR_REPLACE);
                } else {
                    add_link_through_temporary_network(genome, population, generation);
                    structural = true;
                }
            } else if (champion->pop_champion) {
                // The last clone stays unmutated.
                pop_champion_child = true;
            }
            --champion->superchamp_offspring;
        } else if (!champion_cloned && expected_offspring > 5) {
            genome = champion->genome->duplicate(index);
            champion_cloned = true;
        } else if (random_uniform() < p_mutate_only || pool == 0) {
            Organism* mother = organisms[random_int() % (pool + 1)];
            genome = mother->genome->duplicate(index);
            mutate_baby(genome, population, generation, power, structural);
        } else {
            genome = make_mating_child(index, pool, sorted_species, population, generation, power,
                                       structural);
            mated = true;
        }

        Organism* baby = new Organism(0.0, genome, generation);
        baby->structural_mutation_baby = structural;
        baby->mating_baby = mated;
        if (pop_champion_child) {
            baby->pop_champion_child = true;
            baby->high_fitness = champion->orig_fitness;
        }
        population->place_organism(baby, true);
    }
    return true;
}

Genome* Species::make_mating_child(int index, int pool, const std::vector<Species*>& sorted_species,
                                   Population* population, int generation, double power,
                                   bool& structural) {
    Organism* mother = organisms[random_int() % (pool + 1)];
    Organism* father;
    // The father comes from this species unless the draw is at most p_interspecies_mate; a father
    // from here may be the mother herself.
    if (random_uniform() > p_interspecies_mate) {
        father = organisms[random_int() % (pool + 1)];
    } else {
        father = choose_foreign_father(sorted_species);
    }

    const Genome* dad = father->genome;
    Genome* child;
    if (random_uniform() < p_mate_uniform) {
        child =
            mother->genome->mate_uniform(dad, index, mother->orig_fitness, father->orig_fitness);
    } else if (choose_average_mating(random_uniform())) {
        child =
            mother->genome->mate_average(dad, index, mother->orig_fitness, father->orig_fitness);
    } else {
        child = mother->genome->mate_single_point(dad, index);
    }

    // Identical parents would give a copy; such a child is always mutated.
    if (random_uniform() > p_mate_only || mother->genome->genome_id == dad->genome_id ||
        dad->compatibility_distance(mother->genome) == 0.0) {
        mutate_baby(child, population, generation, power, structural);
    }
    return child;
}

// A champion of another species, chosen with a preference for the best species; after five draws
// that land on this species, this species' own champion.
Organism* Species::choose_foreign_father(const std::vector<Species*>& sorted_species) const {
    const Species* candidate = this;
    if (!sorted_species.empty()) {
        const double last = static_cast<double>(sorted_species.size() - 1);
        for (int tries = 0; candidate == this && tries < 5; ++tries) {
            double g = random_gaussian() / 4.0;
            if (g > 1.0)
                g = 1.0;
            // Example: 9 sorted species give last 8, and g = 0.3 picks floor(2.4 + 0.5) = 2, the
            // third. A negative g picks the first, and g above 1 is held at the last.
            const double position = std::floor(last * g + 0.5);
            candidate = position <= 0.0 ? sorted_species.front()
                                        : sorted_species[static_cast<std::size_t>(position)];
        }
    }
    // An empty candidate falls back to this species, whose members reproduce has already checked
    // are present.
    if (candidate->organisms.empty())
        candidate = this;
    return candidate->first_organism();
}
