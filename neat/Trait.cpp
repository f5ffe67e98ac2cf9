/*
 * Traits are built from eight values, averaged from two traits, read and written as a trait line,
 * nudged at random and looked up by id. write emits the keyword, the id and the eight parameters,
 * which read, called after the keyword, takes back.
 */
#include "neat/Trait.h"

#include <istream>
#include <ostream>

#include "neat/mean_of.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"

Trait::Trait(int id, double p1, double p2, double p3, double p4, double p5, double p6, double p7,
             double p8)
    : trait_id(id), params{p1, p2, p3, p4, p5, p6, p7, p8} {}

Trait::Trait(const Trait* first, const Trait* second) : trait_id(first->trait_id) {
    for (int i = 0; i < NUM_TRAIT_PARAMS; ++i) {
        params[i] = mean_of(first->params[i], second->params[i]);
    }
}

Trait* Trait::read(std::istream& in) {
    int id = 0;
    double p[NUM_TRAIT_PARAMS] = {};
    in >> id;
    for (double& v : p)
        in >> v;
    if (!in)
        return nullptr;
    return new Trait(id, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
}

void Trait::mutate() {
    for (double& p : params) {
        // The draws per parameter are fixed (one, or three when it changes): runs replay from seed.
        if (random_uniform() > trait_mutation_threshold) {
            const int sign = random_sign();
            const double amount = random_uniform();
            // Example: with power 0.5, a draw of 0.4 and a minus sign, a parameter of 0.1 falls by
            // 0.2 and is clamped to 0.
            p += amount * sign * trait_mutation_power;
            if (p < 0.0)
                p = 0.0;
        }
    }
}

void Trait::write(std::ostream& out) const {
    out << "trait " << trait_id << " ";
    for (double p : params)
        out << p << " ";
    out << "\n";
}

Trait* find_trait(const std::vector<Trait*>& traits, int id) {
    if (id == 0)
        return nullptr;
    // The search is linear; with duplicate ids the earlier entry wins.
    for (Trait* t : traits) {
        if (t->trait_id == id)
            return t;
    }
    return nullptr;
}
