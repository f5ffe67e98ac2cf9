// The genotype: a numbered collection of traits, node genes and connection genes. A genome owns all
// three; it never owns the network last built from it.
//
// Reading a genome from a stream can fail part way (the stream ends before `genomeend` or inside a
// comment, an entry is malformed, or an entry names a trait or node that was not read). The reader
// then prints an "ERROR: " line and keeps what it could read, and is_complete() answers false:
// callers must not train on such a genome.
#ifndef TARVO_NEAT_GENOME_H
#define TARVO_NEAT_GENOME_H

#include <iosfwd>
#include <vector>

#include "neat/Gene.h"
#include "neat/Innovation.h"
#include "neat/Link.h"
#include "neat/Node.h"
#include "neat/Trait.h"

class Network;

class Genome {
  public:
    int genome_id = 0;
    std::vector<Trait*> traits;  // owned
    // Owned; in non-decreasing node_id order (a genome read from a file keeps the file's order).
    std::vector<Node*> nodes;
    // Owned; in the order they were added, so ascending innovation_number unless read from a file.
    std::vector<Gene*> genes;
    Network* phenotype = nullptr;  // not owned: the network last built by build_phenotype

    // Takes ownership of the traits, nodes and genes.
    Genome(int id, std::vector<Trait*> traits, std::vector<Node*> nodes, std::vector<Gene*> genes);
    // Takes ownership of the traits and nodes and makes one enabled gene per link (innovation 1,
    // mutation number 0). The links stay the caller's.
    Genome(int id, std::vector<Trait*> traits, std::vector<Node*> nodes,
           const std::vector<Link*>& links);
    // Reads one genome whose `genomestart` word and id the caller has consumed, through its
    // `genomeend` entry. See is_complete().
    Genome(int id, std::istream& in);
    // A random genome: inputs - 1 input sensors and a bias, hidden neurons, outputs, with node ids
    // left free up to max_hidden, each possible link present with probability link_prob.
    Genome(int new_id, int inputs, int outputs, int hidden, int max_hidden, bool recurrent,
           double link_prob);
    ~Genome();
    Genome(const Genome&) = delete;
    Genome& operator=(const Genome&) = delete;

    // False when the stream reader ended early or had to drop an entry; the genome then holds only
    // what could be read and must not be trained on. Always true for genomes not read from a
    // stream.
    bool is_complete() const { return complete; }

    // A deep copy that shares no object with this genome and has no phenotype.
    Genome* duplicate(int new_id);

    // Consistency check. Pauses on standard input after each alert; answers false when a gene's
    // node is missing from the genome or the nodes are out of order.
    bool verify();

    // The last node's id + 1 (the largest int stays as it is: no id is left after it) and the last
    // gene's innovation number + 1.
    int next_node_id() const;
    double next_innovation_number() const;

    // Debug print to the standard output stream.
    void print() const;

    // The genome text format. write renumbers the traits 1..n in vector order, in memory too.
    void write(std::ostream& out);
    void write_to_file(const char* file_name);

    // Builds the network of the enabled genes and makes it this genome's phenotype. The caller
    // owns the network.
    Network* build_phenotype(int net_id);

    // --- Mutation, mating and compatibility (GenomeMutation.cpp, GenomeCrossover.cpp,
    // GenomeCompatibility.cpp) ---
    // How mutate_link_weights changes each weight.
    enum WeightMutationKind { PERTURB_OR_REPLACE = 0, REPLACE_ALL = 1 };

    // Parametric mutations. On a genome without traits, genes or nodes to draw from they change
    // nothing.
    void mutate_random_trait();
    void mutate_link_trait(int times);
    void mutate_node_trait(int times);
    void mutate_link_weights(double power, double rate, WeightMutationKind kind);
    void mutate_toggle_enable(int times);
    void mutate_reenable();

    // Structural mutations. A change already made in this generation (found in innovations) gets
    // the same numbers again; a new one takes them from the counters and is recorded. add_link
    // needs the phenotype built after the last structural change. False, with the genome, the
    // list and the counters unchanged, when nothing was added; an "ERROR: " line says so when the
    // counters have no room left for a new structure's numbers (see id_room.h).
    bool mutate_add_node(InnovationList& innovations, int& cur_node_id, double& cur_innovation);
    bool mutate_add_link(InnovationList& innovations, double& cur_innovation, int tries);

    // Inserts node before the first node whose id is not smaller.
    static void insert_node_sorted(std::vector<Node*>& node_list, Node* node);
    int count_enabled_genes() const;

    // Crossovers of this genome (the first parent) with other; the caller owns the child, which
    // shares nothing with either parent.
    Genome* mate_uniform(const Genome* other, int child_id, double fitness,
                         double other_fitness) const;
    Genome* mate_average(const Genome* other, int child_id, double fitness,
                         double other_fitness) const;
    Genome* mate_single_point(const Genome* other, int child_id) const;

    // Disjoint, excess and mean mutation-number terms. NaN when no gene matches, so that two
    // genomes without a common gene are never compatible.
    double compatibility_distance(const Genome* other) const;
    // Whether compatibility_distance(other) < threshold; stops walking as soon as the remaining
    // genes can no longer bring the distance below the threshold. both_ascending promises that
    // both gene lists rise strictly in innovation number (has_ascending_innovations), which lets
    // far genomes be told from the ends of their lists, where they differ most.
    bool is_compatible_with(const Genome* other, double threshold,
                            bool both_ascending = false) const;
    bool has_ascending_innovations() const;
    // --- end of mutation, mating and compatibility ---

  private:
    void read_entries(std::istream& in);
    // False when the stream ends before the closing word.
    bool skip_comment(std::istream& in);

    bool complete = true;
};

// Debug print to the standard output stream whatever stream is given; returns the given stream.
std::ostream& operator<<(std::ostream& os, const Genome* genome);

#endif
