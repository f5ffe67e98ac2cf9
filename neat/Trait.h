// A numbered set of parameters that nodes and links of the same genome may refer to.
#ifndef TARVO_NEAT_TRAIT_H
#define TARVO_NEAT_TRAIT_H

#include <iosfwd>
#include <vector>

inline constexpr int NUM_TRAIT_PARAMS = 8;

class Trait {
  public:
    // Id 0 never names a trait: in genome files it stands for "no trait".
    int trait_id = 0;
    double params[NUM_TRAIT_PARAMS] = {};

    Trait(int id, double p1, double p2, double p3, double p4, double p5, double p6, double p7,
          double p8);
    Trait(const Trait& other) = default;
    Trait& operator=(const Trait& other) = default;
    // The mean of two traits, parameter by parameter, with the id of the first.
    Trait(const Trait* first, const Trait* second);

    // Reads the words of a `trait` entry after its keyword: the id and eight parameters. Answers
    // a new trait, or nullptr when the stream cannot supply them (the caller reports that).
    static Trait* read(std::istream& in);

    // Nudges each parameter whose uniform draw exceeds trait_mutation_threshold; none goes below 0.
    void mutate();

    // Writes the `trait` entry, one line.
    void write(std::ostream& out) const;
};

// The first trait with that id, or nullptr (also for id 0, which names no trait).
Trait* find_trait(const std::vector<Trait*>& traits, int id);

#endif
