// All organisms and species of one training run, and the generation step that breeds the next
// generation from the fitness the evaluation wrote.
//
// Between epochs every organism of `organisms` is in exactly one species and every member of every
// species is in `organisms`; after an epoch the list runs species by species and the genome ids
// are 0..N-1 in that order.
#ifndef TARVO_NEAT_POPULATION_H
#define TARVO_NEAT_POPULATION_H

#include <functional>
#include <iosfwd>
#include <vector>

#include "neat/GenerationSnapshot.h"
#include "neat/Innovation.h"

class Genome;
class Organism;
class Species;

class Population {
  public:
    // Owned by their species; a population without species deletes them itself.
    std::vector<Organism*> organisms;
    std::vector<Species*> species;  // owned, in order of creation
    // Owned: the structural innovations of the current generation.
    InnovationList innovations;
    int cur_node_id = 0;          // next id of an added node
    double cur_innovation = 0.0;  // next innovation number
    int last_species = 0;         // highest species id handed out
    int generation = 0;           // the number of the last epoch
    std::vector<GenerationSnapshot> snapshots;
    double record_fitness = 0.0;  // highest orig_fitness of a population champion
    int generations_since_record = 0;

    // Asked between two organisms of a long step; true ends the step early.
    using StopCheck = std::function<bool()>;

    // size copies of the start genome with perturbed weights, sorted into species. The start
    // genome is only read. A stop seen before a copy or a placement leaves the population
    // unfinished: fewer organisms, not all in species, and no counters. It may then only be
    // deleted.
    Population(Genome* start_genome, int size, const StopCheck& stop_requested = StopCheck());
    // size random genomes (see the random Genome constructor), numbered from 0.
    Population(int size, int inputs, int outputs, int max_hidden, bool recurrent,
               double link_probability);
    // The genomes of a population file; empty when the file cannot be read.
    explicit Population(const char* file_name);
    ~Population();
    Population(const Population&) = delete;
    Population& operator=(const Population&) = delete;

    // Genome::verify on every genome, ending before the next one once stop_requested answers
    // true; the answer of the last one.
    bool verify(const StopCheck& stop_requested = StopCheck());
    // Sorts every organism that has no species yet into the first compatible species, or a new
    // one.
    bool speciate();
    // True when a stop ended the set-up early.
    bool is_unfinished() const { return unfinished; }
    // The generation step: fitness sharing, offspring allotment, record and delta coding, stolen
    // babies, culling, reproduction, replacement of the old generation, ageing and renumbering.
    // Every fitness must be set. Deletes every organism (and network) of the old generation.
    bool epoch(int generation);

    // The genomes in population-file form; false, with a message, when the file cannot be made.
    bool write_genomes(const char* file_name);
    // Every species with its members' genomes; false, with a message, when the file cannot be
    // made.
    bool write_species(const char* file_name);
    // Appends a summary of the current species to snapshots.
    void take_snapshot();

    // Puts the organism into the first species whose first organism is compatible with it, or
    // else into a new species with the next id, marked novel as given. Founders' gene order is
    // remembered between calls, so the species' first organisms must not change their genes
    // until speciate or epoch starts a new round of placements.
    void place_organism(Organism* organism, bool novel);

  private:
    // Per position in `species`: the first organism's genome of the round and whether its
    // innovation numbers rise strictly.
    struct Founder {
        const Genome* genome;
        bool ascending;
    };
    bool founder_ascending(std::size_t position);
    void start_placements() { founders.clear(); }

    std::vector<Founder> founders;
    bool unfinished = false;

    // Speciation that ends before the next organism once stop_requested answers true.
    void speciate_until(const StopCheck& stop_requested);

    void add_from_stream(std::istream& in, const char* file_name);
    void allot_offspring();
    void print_species_and_record(const std::vector<Species*>& sorted);
    void perform_delta_coding(const std::vector<Species*>& sorted);
    void steal_babies(const std::vector<Species*>& sorted);
    void cull_eliminated();
    void delete_old_generation();
    void collect_new_generation();
    void clear_innovations();
};

#endif
