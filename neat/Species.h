// A group of organisms with compatible genomes. It shares its members' fitness, penalises
// stagnation, boosts youth, marks its champion and the members that will not be parents, turns the
// members' offspring expectations into a whole number, and breeds that many babies.
#ifndef TARVO_NEAT_SPECIES_H
#define TARVO_NEAT_SPECIES_H

#include <iosfwd>
#include <vector>

class Genome;
class Organism;
class Population;

class Species {
  public:
    int species_id = 0;
    int age = 1;                    // generations lived
    double average_fitness = 0.0;   // set by compute_average_fitness
    double max_fitness = 0.0;       // set by compute_max_fitness
    double max_fitness_ever = 0.0;  // highest orig_fitness of the champion
    int expected_offspring = 0;     // offspring allotted for the next generation
    // Made during the current reproduction: skips one ageing step.
    bool novel = false;
    std::vector<Organism*> organisms;  // owned; best first after adjust_fitness
    int age_of_last_improvement = 0;   // age when max_fitness_ever last rose

    explicit Species(int id);
    Species(int id, bool novel);
    ~Species();
    Species(const Species&) = delete;
    Species& operator=(const Species&) = delete;

    // Appends the organism; the caller sets its species.
    bool add_organism(Organism* organism);
    // Takes the organism out of the list without deleting it; false, with an alert, when it is not
    // a member.
    bool remove_organism(Organism* organism);
    // Deletes every member marked eliminate, keeping the order of the others. Answers how many.
    int delete_eliminated();

    // The first member: the champion once adjust_fitness has run. Only for non-empty species.
    Organism* first_organism() const { return organisms.front(); }
    double organism_count() const { return static_cast<double>(organisms.size()); }
    // The fittest member above -1, the first among equals; nullptr when none qualifies.
    Organism* best_organism() const;
    // Mean member fitness; 0 for a species without members.
    double compute_average_fitness();
    // Highest member fitness, never below 0.
    double compute_max_fitness();

    // Fitness sharing with the stagnation penalty and the youth boost; sorts the members best
    // first, records an improvement, marks the champion and the members that will not be parents.
    void adjust_fitness();
    // Sums the members' expected offspring into expected_offspring, carrying the fractional parts
    // in skim from member to member and species to species. Answers the new skim.
    double tally_offspring(double skim);

    // The species line and every member's genome, in population-file form.
    bool write(std::ostream& out) const;

    // Makes expected_offspring babies and places each into a species of the population.
    // sorted_species is the population's species list, best first. False only for an empty
    // species that was allotted offspring.
    bool reproduce(int generation, Population* population,
                   const std::vector<Species*>& sorted_species);

  private:
    Genome* make_mating_child(int index, int pool, const std::vector<Species*>& sorted_species,
                              Population* population, int generation, double power,
                              bool& structural);
    Organism* choose_foreign_father(const std::vector<Species*>& sorted_species) const;
};

// Orders species by the raw fitness of their champions, best first.
bool species_champion_greater(const Species* a, const Species* b);

#endif
