// The compatibility distance between two genomes, and the early-stopping test speciation uses.
// Genes are lined up by innovation number; the lists are walked side by side from their first
// genes.
#include <cstddef>
#include <limits>
#include <vector>

#include "neat/Genome.h"
#include "neat/neat_params.h"

namespace {

// |difference| of the mutation numbers of two matching genes; equal numbers do not differ, also
// when both are the same infinity (inf - inf would make the distance not a number).
double mutation_difference(const Gene* g1, const Gene* g2) {
    if (g1->mutation_number == g2->mutation_number)
        return 0.0;
    const double difference = g1->mutation_number - g2->mutation_number;
    return difference < 0.0 ? -difference : difference;
}

// The counts of the compatibility distance.
struct DistanceTerms {
    double disjoint = 0.0;
    double excess = 0.0;
    double matching = 0.0;
    double weight_difference = 0.0;  // sum over the matching genes

    // Not a number when no gene matches, so that such genomes are never compatible.
    double distance() const {
        if (matching == 0.0)
            return std::numeric_limits<double>::quiet_NaN();
        return disjoint_coeff * disjoint + excess_coeff * excess +
               weight_diff_coeff * (weight_difference / matching);
    }
};

// Walks both gene lists side by side, counting into terms. Every few steps give_up is asked,
// with the numbers of genes left in each list, whether to stop; false when it did.
template <typename GiveUp>
bool walk_for_distance(const std::vector<Gene*>& list1, const std::vector<Gene*>& list2,
                       DistanceTerms& terms, GiveUp give_up) {
    std::size_t i1 = 0;
    std::size_t i2 = 0;
    for (unsigned step = 1; i1 < list1.size() || i2 < list2.size(); ++step) {
        if (i1 == list1.size()) {
            terms.excess += 1.0;
            ++i2;
        } else if (i2 == list2.size()) {
            terms.excess += 1.0;
            ++i1;
        } else {
            const Gene* g1 = list1[i1];
            const Gene* g2 = list2[i2];
            if (g1->innovation_number == g2->innovation_number) {
                terms.matching += 1.0;
                terms.weight_difference += mutation_difference(g1, g2);
                ++i1;
                ++i2;
            } else {
                terms.disjoint += 1.0;
                if (g1->innovation_number < g2->innovation_number) {
                    ++i1;
                } else {
                    ++i2;
                }
            }
        }
        if (step % 16 == 0 && give_up(terms, list1.size() - i1, list2.size() - i2))
            return false;
    }
    return true;
}

// A lower bound of the distance from a partial walk, for stopping early. With no coefficient
// negative every gene counted stays counted, the genes left over in the longer list are at least
// unmatched, and the weight term is least when every remaining gene matches without difference.
// The bound is lowered by a relative margin far above the rounding error of the sums, so that it
// never rejects a pair whose distance is below the threshold.
struct LowerBound {
    explicit LowerBound(double threshold)
        : usable(disjoint_coeff >= 0.0 && excess_coeff >= 0.0 && weight_diff_coeff >= 0.0),
          unmatched_coeff(disjoint_coeff < excess_coeff ? disjoint_coeff : excess_coeff),
          threshold(threshold) {}

    bool reached(const DistanceTerms& terms, std::size_t left1, std::size_t left2) const {
        const double shorter = static_cast<double>(left1 < left2 ? left1 : left2);
        const double surplus = static_cast<double>(left1 < left2 ? left2 - left1 : left1 - left2);
        const double most_matching = terms.matching + shorter;
        const double weight = most_matching > 0.0 ? terms.weight_difference / most_matching : 0.0;
        const double least = disjoint_coeff * terms.disjoint + excess_coeff * terms.excess +
                             unmatched_coeff * surplus + weight_diff_coeff * weight;
        return least * (1.0 - 1e-9) >= threshold;
    }

    bool usable;
    double unmatched_coeff;
    double threshold;
};

// For gene lists whose innovation numbers rise strictly the walk's counts are those of the sets of
// numbers, so they can be gathered from the ends of the lists, where the genomes of different
// species differ. Only a rejection is taken from here; a pair that passes is walked again.
bool far_apart_at_the_ends(const std::vector<Gene*>& list1, const std::vector<Gene*>& list2,
                           const LowerBound& bound) {
    // Without a matching gene the distance is not a number.
    if (list1.empty() || list2.empty())
        return true;
    const double last1 = list1.back()->innovation_number;
    const double last2 = list2.back()->innovation_number;
    DistanceTerms terms;
    std::size_t i1 = list1.size();
    std::size_t i2 = list2.size();
    for (unsigned step = 1; i1 > 0 && i2 > 0; ++step) {
        const Gene* g1 = list1[i1 - 1];
        const Gene* g2 = list2[i2 - 1];
        const double n1 = g1->innovation_number;
        const double n2 = g2->innovation_number;
        if (n1 == n2) {
            terms.matching += 1.0;
            terms.weight_difference += mutation_difference(g1, g2);
            --i1;
            --i2;
        } else if (n1 > n2) {
            (n1 > last2 ? terms.excess : terms.disjoint) += 1.0;
            --i1;
        } else {
            (n2 > last1 ? terms.excess : terms.disjoint) += 1.0;
            --i2;
        }
        if (step % 8 == 0 && bound.reached(terms, i1, i2))
            return true;
    }
    // What is left of one list lies below everything of the other: disjoint.
    terms.disjoint += static_cast<double>(i1 + i2);
    return terms.matching == 0.0 || bound.reached(terms, 0, 0);
}

}  // namespace

double Genome::compatibility_distance(const Genome* other) const {
    DistanceTerms terms;
    walk_for_distance(genes, other->genes, terms,
                      [](const DistanceTerms&, std::size_t, std::size_t) { return false; });
    return terms.distance();
}

bool Genome::is_compatible_with(const Genome* other, double threshold, bool both_ascending) const {
    const LowerBound bound(threshold);
    if (bound.usable && both_ascending && far_apart_at_the_ends(genes, other->genes, bound)) {
        return false;
    }
    auto hopeless = [&bound](const DistanceTerms& terms, std::size_t left1, std::size_t left2) {
        return bound.usable && bound.reached(terms, left1, left2);
    };
    if (hopeless(DistanceTerms{}, genes.size(), other->genes.size()))
        return false;
    DistanceTerms terms;
    if (!walk_for_distance(genes, other->genes, terms, hopeless))
        return false;
    return terms.distance() < threshold;
}

bool Genome::has_ascending_innovations() const {
    for (std::size_t i = 1; i < genes.size(); ++i) {
        if (!(genes[i - 1]->innovation_number < genes[i]->innovation_number))
            return false;
    }
    return true;
}
