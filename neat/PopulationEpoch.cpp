// The generation step. Every step reports on the standard output stream, which the application
// shows in its log.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"

namespace {

// Older than the stagnation limit without improvement: skipped when stolen babies are handed out.
bool stagnant(const Species* s) {
    return s->age - s->age_of_last_improvement > stagnation_age;
}

void grant_clones(Species* s, int count) {
    s->first_organism()->superchamp_offspring = count;
    s->expected_offspring += count;
}

}  // namespace

bool Population::epoch(int generation_number) {
    generation = generation_number;
    std::cout << "Number of Species: " << species.size() << std::endl;
    std::cout << "compat_thresh: " << compat_thresh << std::endl;
    // Nothing to breed from; only a population read from an empty file gets here.
    if (organisms.empty() || species.empty())
        return true;
    // A species emptied from outside would have no champion to rank it by.
    species.erase(std::remove_if(species.begin(), species.end(),
                                 [](Species* s) {
                                     if (!s->organisms.empty())
                                         return false;
                                     delete s;
                                     return true;
                                 }),
                  species.end());
    if (species.empty())
        return true;

    for (Species* s : species)
        s->adjust_fitness();
    allot_offspring();

    std::vector<Species*> sorted(species);
    std::stable_sort(sorted.begin(), sorted.end(), species_champion_greater);
    const int best_species_id = sorted.front()->species_id;
    print_species_and_record(sorted);

    // Widened, so that a stagnation age near the largest int means never rather than always.
    if (generations_since_record >= static_cast<long long>(stagnation_age) + 5) {
        perform_delta_coding(sorted);
    } else if (babies_stolen > 0) {
        steal_babies(sorted);
    }

    cull_eliminated();

    std::cout << "Reproducing..." << std::endl;
    start_placements();
    // Species made for babies are appended during the loop; they are reached and make nothing.
    for (std::size_t i = 0; i < species.size(); ++i) {
        species[i]->reproduce(generation, this, sorted);
    }
    std::cout << "Reproduction Complete" << std::endl;

    delete_old_generation();
    start_placements();
    collect_new_generation();
    clear_innovations();

    const bool best_survived = std::any_of(
        species.begin(), species.end(),
        [best_species_id](const Species* s) { return s->species_id == best_species_id; });
    if (best_survived) {
        std::cout << "The best species survived: species " << best_species_id << std::endl;
    } else {
        std::cout << "ERROR: THE BEST SPECIES DIED!" << std::endl;
    }
    std::cout << "babies_stolen at end: " << babies_stolen << std::endl;
    return true;
}

// Each organism earns offspring in proportion to its shared fitness; the species sum them up.
void Population::allot_offspring() {
    const int n = static_cast<int>(organisms.size());
    double total_fitness = 0.0;
    for (const Organism* organism : organisms)
        total_fitness += organism->fitness;
    const double overall_average = total_fitness / n;
    std::cout << "Generation " << generation << ": "
              << "overall_average = " << overall_average << std::endl;

    // With no fitness to share (all zero, or not a finite number) every organism earns one
    // offspring, which keeps every species and the population size.
    const bool shares = overall_average > 0.0 && std::isfinite(overall_average);
    for (Organism* organism : organisms) {
        organism->expected_offspring = shares ? organism->fitness / overall_average : 1.0;
    }

    double skim = 0.0;
    int total = 0;
    for (Species* s : species) {
        skim = s->tally_offspring(skim);
        total += s->expected_offspring;
    }

    // Rounding can leave one offspring short; it goes to the largest species (the last of equals).
    if (total < n) {
        Species* largest = nullptr;
        int largest_count = 0;
        for (Species* s : species) {
            if (s->expected_offspring >= largest_count) {
                largest = s;
                largest_count = s->expected_offspring;
            }
        }
        ++largest->expected_offspring;
        if (total + 1 < n) {
            std::cout << "Population died!" << std::endl;
            for (Species* s : species)
                s->expected_offspring = 0;
            largest->expected_offspring = n;
        }
    }
}

void Population::print_species_and_record(const std::vector<Species*>& sorted) {
    for (const Species* s : sorted) {
        std::cout << "orig fitness of Species " << s->species_id << " (Size " << s->organisms.size()
                  << "): " << s->first_organism()->orig_fitness << " last improved "
                  << (s->age - s->age_of_last_improvement) << std::endl;
    }

    Organism* champion = sorted.front()->first_organism();
    champion->pop_champion = true;
    if (champion->orig_fitness > record_fitness) {
        record_fitness = champion->orig_fitness;
        generations_since_record = 0;
        std::cout << "NEW POPULATION RECORD FITNESS: " << record_fitness << std::endl;
    } else {
        ++generations_since_record;
        std::cout << generations_since_record
                  << " generations since last population fitness record: " << record_fitness
                  << std::endl;
    }
}

// A long stagnating population is refocused on its two best species, half of it each.
void Population::perform_delta_coding(const std::vector<Species*>& sorted) {
    std::cout << "PERFORMING DELTA CODING" << std::endl;
    generations_since_record = 0;
    const int half_pop = pop_size / 2;
    std::cout << "half_pop" << half_pop << " pop_size-halfpop: " << pop_size - half_pop
              << std::endl;

    Species* best = sorted.front();
    best->first_organism()->superchamp_offspring = half_pop;
    best->expected_offspring = half_pop;
    best->age_of_last_improvement = best->age;
    if (sorted.size() > 1) {
        Species* second = sorted[1];
        second->first_organism()->superchamp_offspring = pop_size - half_pop;
        second->expected_offspring = pop_size - half_pop;
        second->age_of_last_improvement = second->age;
        for (std::size_t i = 2; i < sorted.size(); ++i)
            sorted[i]->expected_offspring = 0;
    } else {
        best->first_organism()->superchamp_offspring += pop_size - half_pop;
        best->expected_offspring = pop_size;
    }
}

// Offspring of old, weak species go to the champions of the best species that still improve.
void Population::steal_babies(const std::vector<Species*>& sorted) {
    const int to_steal = babies_stolen;
    const int one_fifth = to_steal / 5;
    const int one_tenth = to_steal / 10;

    // Rob from the worst end; the best species is never robbed.
    int stolen = 0;
    for (std::size_t i = sorted.size() - 1; i > 0 && stolen < to_steal; --i) {
        Species* s = sorted[i];
        if (s->age <= 5 || s->expected_offspring <= 2)
            continue;
        if (s->expected_offspring - 1 >= to_steal - stolen) {
            s->expected_offspring -= to_steal - stolen;
            stolen = to_steal;
        } else {
            stolen += s->expected_offspring - 1;
            s->expected_offspring = 1;
        }
    }

    std::size_t pos = 0;
    auto skip_stagnant = [&] {
        while (pos < sorted.size() && stagnant(sorted[pos]))
            ++pos;
    };

    skip_stagnant();
    if (stolen >= one_fifth && pos < sorted.size()) {
        grant_clones(sorted[pos], one_fifth);
        stolen -= one_fifth;
        std::cout << "The best superchamp is " << sorted[pos]->first_organism()->genome->genome_id
                  << std::endl;
        ++pos;
    }
    skip_stagnant();
    if (pos < sorted.size() && stolen >= one_fifth) {
        grant_clones(sorted[pos], one_fifth);
        stolen -= one_fifth;
        ++pos;
    }
    skip_stagnant();
    if (pos < sorted.size() && stolen >= one_tenth) {
        grant_clones(sorted[pos], one_tenth);
        stolen -= one_tenth;
        ++pos;
    }
    skip_stagnant();
    while (stolen > 0 && pos < sorted.size()) {
        if (random_uniform() > 0.1) {
            const int given = std::min(3, stolen);
            grant_clones(sorted[pos], given);
            stolen -= given;
        }
        ++pos;
        skip_stagnant();
    }

    Species* best = sorted.front();
    best->first_organism()->superchamp_offspring += stolen;
    best->expected_offspring += stolen;
}

void Population::cull_eliminated() {
    // Forget the doomed organisms before their species delete them.
    organisms.erase(std::remove_if(organisms.begin(), organisms.end(),
                                   [](const Organism* o) { return o->eliminate; }),
                    organisms.end());
    for (Species* s : species)
        s->delete_eliminated();
}

// What is left in `organisms` is the old generation; the babies live only in the species.
void Population::delete_old_generation() {
    for (Organism* organism : organisms)
        organism->eliminate = true;
    organisms.clear();
    for (Species* s : species)
        s->delete_eliminated();
}

void Population::collect_new_generation() {
    int next_id = 0;
    std::vector<Species*> living;
    living.reserve(species.size());
    for (Species* s : species) {
        if (s->organisms.empty()) {
            delete s;
            continue;
        }
        if (s->novel) {
            s->novel = false;
        } else {
            ++s->age;
        }
        for (Organism* organism : s->organisms) {
            organism->genome->genome_id = next_id++;
            organisms.push_back(organism);
        }
        living.push_back(s);
    }
    species.swap(living);
}
