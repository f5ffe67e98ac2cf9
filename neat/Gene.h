// A genome's connection gene: a link with its historical marking, mutation number and enabled flag.
#ifndef TARVO_NEAT_GENE_H
#define TARVO_NEAT_GENE_H

#include <iosfwd>
#include <unordered_map>
#include <vector>

#include "neat/Link.h"

class Node;
class Trait;

class Gene {
  public:
    Link* link = nullptr;  // owned (held in the gene's own storage)
    // Genes of two genomes with equal numbers are matching genes.
    double innovation_number = 0.0;
    // The weight as of the last weight mutation.
    double mutation_number = 0.0;
    // Only enabled genes become links of the network.
    bool enabled = true;

    Gene(Trait* trait, double weight, Node* in, Node* out, bool recurrent, double innovation,
         double mutation);
    Gene(double weight, Node* in, Node* out, bool recurrent, double innovation, double mutation);
    // A copy of gene onto other nodes and another trait (duplication and mating).
    Gene(const Gene* gene, Trait* trait, Node* in, Node* out);
    ~Gene();
    Gene(const Gene&) = delete;
    Gene& operator=(const Gene&) = delete;

    // Reads the words of a `gene` entry after its keyword and resolves its trait and nodes against
    // those read so far (nodes_by_id: the first node read with each id). Answers nullptr when the
    // stream cannot supply the words (the caller, which knows the stream, reports that), and after
    // an "ERROR: " line when the entry names a trait or node that is not there.
    static Gene* read(std::istream& in, const std::vector<Trait*>& traits,
                      const std::unordered_map<int, Node*>& nodes_by_id);

    // Writes the `gene` entry, one line.
    void write(std::ostream& out) const;

  private:
    // The link lives inside the gene: genomes are copied for every baby, and one allocation per
    // gene instead of two halves that work.
    Link* make_link(double weight, Node* in, Node* out, bool recurrent, Trait* trait);

    alignas(Link) unsigned char link_storage[sizeof(Link)];
};

// Debug prints. They write to the standard output stream whatever stream is given, and return the
// given stream.
std::ostream& operator<<(std::ostream& os, const Gene& gene);
std::ostream& operator<<(std::ostream& os, const Gene* gene);

#endif
