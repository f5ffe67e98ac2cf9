/*
 * Keeps a species' members, which it owns and deletes with itself, and derives from them the
 * figures that reproduction needs. adjust_fitness comes first: it saves each raw fitness in
 * orig_fitness, sorts the members best first and sets eliminate on those that will not be parents.
 * delete_eliminated then removes and deletes the marked members. tally_offspring turns the
 * members' expectations into a whole count, and write emits them in population-file form.
 */
#include "neat/Species.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/neat_params.h"

Species::Species(int id) : species_id(id) {}

Species::Species(int id, bool novel) : species_id(id), novel(novel) {}

Species::~Species() {
    for (Organism* organism : organisms)
        delete organism;
}

bool Species::add_organism(Organism* organism) {
    organisms.push_back(organism);
    return true;
}

// Only the first matching entry is removed, and the organism is not deleted, so the caller takes
// over its ownership.
bool Species::remove_organism(Organism* organism) {
    auto it = std::find(organisms.begin(), organisms.end(), organism);
    if (it == organisms.end()) {
        std::cout << "ALERT: Attempt to remove nonexistent Organism from Species" << std::endl;
        return false;
    }
    organisms.erase(it);
    return true;
}

int Species::delete_eliminated() {
    // Example: [A, b, C, d] with b and d eliminated becomes [A, C, b, d]; the tail from kept is
    // deleted and erased, and 2 is answered.
    auto kept = std::stable_partition(organisms.begin(), organisms.end(),
                                      [](const Organism* o) { return !o->eliminate; });
    const int removed = static_cast<int>(organisms.end() - kept);
    for (auto it = kept; it != organisms.end(); ++it)
        delete *it;
    organisms.erase(kept, organisms.end());
    return removed;
}

Organism* Species::best_organism() const {
    Organism* best = nullptr;
    // Starting at -1 leaves out members at or below -1 and any member whose fitness is NaN, since
    // those comparisons are false.
    double best_fitness = -1.0;
    for (Organism* organism : organisms) {
        if (organism->fitness > best_fitness) {
            best = organism;
            best_fitness = organism->fitness;
        }
    }
    return best;
}

double Species::compute_average_fitness() {
    double total = 0.0;
    for (const Organism* organism : organisms)
        total += organism->fitness;
    average_fitness = organisms.empty() ? 0.0 : total / organisms.size();
    return average_fitness;
}

double Species::compute_max_fitness() {
    double best = 0.0;
    for (const Organism* organism : organisms)
        best = std::max(best, organism->fitness);
    max_fitness = best;
    return max_fitness;
}

void Species::adjust_fitness() {
    if (organisms.empty())
        return;
    // Widened: a stagnation age at either end of the int range must not wrap the debt's sign.
    long long age_debt =
        (static_cast<long long>(age) - age_of_last_improvement + 1) - stagnation_age;
    if (age_debt == 0)
        age_debt = 1;
    const double size = static_cast<double>(organisms.size());
    for (Organism* organism : organisms) {
        // orig_fitness is saved before any change; a second call in the same generation would save
        // the already adjusted value.
        organism->orig_fitness = organism->fitness;
        if (age_debt >= 1) {
            organism->fitness *= 0.01;
            std::cout << "dropped fitness to " << organism->fitness << std::endl;
        }
        if (age <= 10)
            organism->fitness *= youth_boost;
        // Negative and unordered (NaN) fitness would poison the shares; 0 stays 0.
        if (!(organism->fitness >= 0.0))
            organism->fitness = 0.0001;
        organism->fitness /= size;
    }

    std::stable_sort(organisms.begin(), organisms.end(), organism_fitness_greater);

    // The front member is the champion after the sort; improvement is judged on its raw fitness.
    Organism* champion = organisms.front();
    if (champion->orig_fitness > max_fitness_ever) {
        age_of_last_improvement = age;
        max_fitness_ever = champion->orig_fitness;
    }
    champion->champion = true;

    // The champion always stays a parent, so that a species allotted offspring has a parent.
    const double parents = std::floor(size * survival_fraction + 1.0);
    if (parents >= size)
        return;
    const std::size_t kept = parents >= 1.0 ? static_cast<std::size_t>(parents) : 1;
    for (std::size_t i = kept; i < organisms.size(); ++i)
        organisms[i]->eliminate = true;
}

double Species::tally_offspring(double skim) {
    // Example: incoming skim 0.3 with members expecting 1.4 and 0.5. The first adds 1 and leaves
    // skim 0.7; the second adds 0 and brings skim to 1.2, which carries 1 and leaves 0.2. The
    // total is 2.
    expected_offspring = 0;
    for (const Organism* organism : organisms) {
        double expected = organism->expected_offspring;
        if (!std::isfinite(expected) || expected < 0.0)
            expected = 0.0;
        const double whole = std::floor(expected);
        expected_offspring += static_cast<int>(whole);
        skim += std::fmod(expected, 1.0);
        // Only a skim above 1.0 is carried, so exactly 1.0 waits for the next member or species.
        if (skim > 1.0) {
            const double carried = std::floor(skim);
            expected_offspring += static_cast<int>(carried);
            skim -= carried;
        }
    }
    return skim;
}

bool Species::write(std::ostream& out) const {
    out << std::endl
        << "/* Species #" << species_id << " : (Size " << organisms.size() << ") (AF "
        << average_fitness << ") (Age " << age << ")  */" << std::endl
        << std::endl;
    std::cout << std::endl
              << "/* Species #" << species_id << " : (Size " << organisms.size() << ") (AF "
              << average_fitness << ") (Age " << age << ")  */" << std::endl;
    for (const Organism* organism : organisms) {
        const int id = organism->genome->genome_id;
        out << std::endl
            << "/* Organism #" << id << " Fitness: " << organism->fitness
            << " Error: " << organism->error << " */" << std::endl;
        if (organism->winner) {
            out << "/* ##------$ WINNER " << id << " SPECIES #" << species_id << " $------## */"
                << std::endl;
        }
        organism->genome->write(out);
    }
    return true;
}

bool species_champion_greater(const Species* a, const Species* b) {
    // Both species must be non-empty and adjusted, since this reads each one's front member and
    // its orig_fitness.
    return a->first_organism()->orig_fitness > b->first_organism()->orig_fitness;
}
