// Crossovers. Genes of the two parents are lined up by innovation number; the lists are walked side
// by side from their first genes. The draws follow a fixed order, so that a training is
// reproducible from its seed.
#include <cstdint>
#include <utility>
#include <vector>

#include "neat/Genome.h"
#include "neat/mean_of.h"
#include "neat/neat_random.h"

namespace {

// The fields of a gene to be taken into the child: a parent's gene or an averaged one.
struct GeneChoice {
    Trait* trait;
    double weight;
    Node* in;
    Node* out;
    bool recurrent;
    double innovation;
    double mutation;
    bool enabled;
};

GeneChoice choice_of(const Gene* gene) {
    const Link* link = gene->link;
    return GeneChoice{link->trait,           link->weight,       link->in_node,
                      link->out_node,        link->is_recurrent, gene->innovation_number,
                      gene->mutation_number, gene->enabled};
}

// The averaged gene of two matching genes; every structural part comes from one parent by a draw,
// in the order trait, source, target, recurrence.
GeneChoice average_of(const Gene* a, const Gene* b) {
    GeneChoice choice{};
    choice.trait = random_uniform() > 0.5 ? a->link->trait : b->link->trait;
    choice.weight = mean_of(a->link->weight, b->link->weight);
    choice.in = random_uniform() > 0.5 ? a->link->in_node : b->link->in_node;
    choice.out = random_uniform() > 0.5 ? a->link->out_node : b->link->out_node;
    choice.recurrent = random_uniform() > 0.5 ? a->link->is_recurrent : b->link->is_recurrent;
    choice.innovation = a->innovation_number;
    choice.mutation = mean_of(a->mutation_number, b->mutation_number);
    choice.enabled = true;
    return choice;
}

// An open-addressing table from 64-bit keys to values, emptied by stamping instead of clearing:
// the child's node and connection lookups run once per gene of every baby, and a node-based map
// would allocate for each entry.
template <typename Value>
class FlatTable {
  public:
    // Empties the table and makes room for expected_entries.
    void reset(std::size_t expected_entries) {
        std::size_t capacity = slots.empty() ? 16 : slots.size();
        while (capacity < 2 * expected_entries)
            capacity *= 2;
        if (capacity != slots.size() || ++stamp == 0) {
            slots.assign(capacity, Slot{});
            stamp = 1;
        }
        entries = 0;
    }

    Value* find(std::uint64_t key) {
        const std::size_t mask = slots.size() - 1;
        for (std::size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
            if (slots[i].stamp != stamp)
                return nullptr;
            if (slots[i].key == key)
                return &slots[i].value;
        }
    }

    // The key must not be present yet.
    void insert(std::uint64_t key, Value value) {
        if (2 * (entries + 1) > slots.size())
            grow();
        place(key, value);
        ++entries;
    }

  private:
    struct Slot {
        std::uint64_t key = 0;
        Value value{};
        std::uint32_t stamp = 0;  // the slot is in use when it carries the table's stamp
    };

    static std::size_t slot_of(std::uint64_t key, std::size_t mask) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    }

    void place(std::uint64_t key, Value value) {
        const std::size_t mask = slots.size() - 1;
        std::size_t i = slot_of(key, mask);
        while (slots[i].stamp == stamp)
            i = (i + 1) & mask;
        slots[i] = Slot{key, value, stamp};
    }

    void grow() {
        std::vector<Slot> old(slots.size() * 2);
        old.swap(slots);
        const std::uint32_t old_stamp = stamp;
        stamp = 1;
        for (const Slot& slot : old) {
            if (slot.stamp == old_stamp)
                place(slot.key, slot.value);
        }
    }

    std::vector<Slot> slots;
    std::size_t entries = 0;
    std::uint32_t stamp = 0;
};

// One set of tables per thread, reused by every crossover the thread runs.
struct ChildTables {
    FlatTable<Node*> node_by_id;
    FlatTable<bool> connections[2];  // indexed by the recurrence flag
};

ChildTables& child_tables() {
    thread_local ChildTables tables;
    return tables;
}

// Builds the child from the chosen genes: traits averaged from the parents, only the nodes that the
// child's genes connect, and no connection twice.
class ChildBuilder {
  public:
    ChildBuilder(const Genome* first, const Genome* other)
        : node_by_id(child_tables().node_by_id), connections(child_tables().connections) {
        node_by_id.reset(first->nodes.size() + other->nodes.size());
        connections[false].reset(first->genes.size() + other->genes.size());
        connections[true].reset(0);
        first_trait_id = first->traits.empty() ? 0 : first->traits.front()->trait_id;
        traits.reserve(first->traits.size());
        for (std::size_t i = 0; i < first->traits.size(); ++i) {
            const Trait* own = first->traits[i];
            // A missing counterpart (parents with different trait counts) leaves the trait as is.
            const Trait* theirs = i < other->traits.size() ? other->traits[i] : own;
            traits.push_back(new Trait(own, theirs));
        }
        genes.reserve(first->genes.size() + other->genes.size());
    }

    void take(const GeneChoice& choice) {
        const int in_id = choice.in->node_id;
        const int out_id = choice.out->node_id;
        if (holds_connection(in_id, out_id, choice.recurrent))
            return;
        Trait* trait = choice.trait ? child_trait(choice.trait->trait_id) : first_trait();
        Node* in;
        Node* out;
        if (in_id < out_id) {
            in = child_node(choice.in);
            out = child_node(choice.out);
        } else {
            out = child_node(choice.out);
            in = child_node(choice.in);
        }
        Gene* gene = new Gene(trait, choice.weight, in, out, choice.recurrent, choice.innovation,
                              choice.mutation);
        gene->enabled = choice.enabled;
        genes.push_back(gene);
        connections[choice.recurrent].insert(connection_key(in_id, out_id), true);
    }

    Genome* finish(int child_id) {
        return new Genome(child_id, std::move(traits), std::move(nodes), std::move(genes));
    }

  private:
    static std::uint64_t id_key(int id) {
        return static_cast<std::uint64_t>(static_cast<std::uint32_t>(id));
    }

    static std::uint64_t connection_key(int in_id, int out_id) {
        return (id_key(in_id) << 32) | id_key(out_id);
    }

    // The same connection, or the same pair of nodes the other way round while neither link is
    // recurrent.
    bool holds_connection(int in_id, int out_id, bool recurrent) {
        if (connections[recurrent].find(connection_key(in_id, out_id)))
            return true;
        return !recurrent && connections[false].find(connection_key(out_id, in_id));
    }

    Trait* first_trait() const { return traits.empty() ? nullptr : traits.front(); }

    // Trait ids run consecutively from the first trait, so an id names a position. The difference
    // of two ids at opposite ends of the int range needs a wider type.
    Trait* child_trait(int trait_id) const {
        const long long position = static_cast<long long>(trait_id) - first_trait_id;
        if (position < 0 || position >= static_cast<long long>(traits.size()))
            return first_trait();
        return traits[static_cast<std::size_t>(position)];
    }

    Node* child_node(const Node* parent_node) {
        if (Node** found = node_by_id.find(id_key(parent_node->node_id)))
            return *found;
        Trait* trait =
            parent_node->trait ? child_trait(parent_node->trait->trait_id) : first_trait();
        Node* node = new Node(parent_node, trait);
        Genome::insert_node_sorted(nodes, node);
        node_by_id.insert(id_key(node->node_id), node);
        return node;
    }

    int first_trait_id = 0;
    std::vector<Trait*> traits;
    std::vector<Node*> nodes;
    std::vector<Gene*> genes;
    FlatTable<Node*>& node_by_id;
    FlatTable<bool> (&connections)[2];
};

// Equal fitness favours the smaller genome, and on equal size the other parent.
bool first_is_better(const Genome* first, const Genome* other, double fitness,
                     double other_fitness) {
    if (fitness > other_fitness)
        return true;
    return fitness == other_fitness && first->genes.size() < other->genes.size();
}

// Shared walk of the uniform and the averaging crossover; only matching genes differ, and
// match_choice decides them. Unmatched genes come from the better parent alone.
template <typename MatchChoice>
Genome* mate_multipoint(const Genome* first, const Genome* other, int child_id, double fitness,
                        double other_fitness, MatchChoice match_choice) {
    const bool first_better = first_is_better(first, other, fitness, other_fitness);
    ChildBuilder child(first, other);
    const std::vector<Gene*>& list1 = first->genes;
    const std::vector<Gene*>& list2 = other->genes;
    std::size_t i1 = 0;
    std::size_t i2 = 0;
    while (i1 < list1.size() || i2 < list2.size()) {
        if (i1 == list1.size()) {
            if (!first_better)
                child.take(choice_of(list2[i2]));
            ++i2;
        } else if (i2 == list2.size()) {
            if (first_better)
                child.take(choice_of(list1[i1]));
            ++i1;
        } else {
            const Gene* g1 = list1[i1];
            const Gene* g2 = list2[i2];
            if (g1->innovation_number == g2->innovation_number) {
                child.take(match_choice(g1, g2));
                ++i1;
                ++i2;
            } else if (g1->innovation_number < g2->innovation_number) {
                if (first_better)
                    child.take(choice_of(g1));
                ++i1;
            } else {
                if (!first_better)
                    child.take(choice_of(g2));
                ++i2;
            }
        }
    }
    return child.finish(child_id);
}

// A disabled parent gene passes its disabled state on to the child three times in four.
bool draw_disable(const Gene* g1, const Gene* g2) {
    if (g1->enabled && g2->enabled)
        return false;
    return random_uniform() < 0.75;
}

}  // namespace

Genome* Genome::mate_uniform(const Genome* other, int child_id, double fitness,
                             double other_fitness) const {
    return mate_multipoint(this, other, child_id, fitness, other_fitness,
                           [](const Gene* g1, const Gene* g2) {
                               GeneChoice choice = choice_of(random_uniform() < 0.5 ? g1 : g2);
                               if (draw_disable(g1, g2))
                                   choice.enabled = false;
                               return choice;
                           });
}

Genome* Genome::mate_average(const Genome* other, int child_id, double fitness,
                             double other_fitness) const {
    return mate_multipoint(this, other, child_id, fitness, other_fitness,
                           [](const Gene* g1, const Gene* g2) {
                               GeneChoice choice = average_of(g1, g2);
                               if (draw_disable(g1, g2))
                                   choice.enabled = false;
                               return choice;
                           });
}

Genome* Genome::mate_single_point(const Genome* other, int child_id) const {
    // A is the parent with fewer genes (the other one on a tie); its genes left when B's end are
    // dropped.
    const Genome* a = genes.size() < other->genes.size() ? this : other;
    const Genome* b = a == this ? other : this;
    ChildBuilder child(this, other);
    const std::size_t crossing =
        a->genes.empty() ? 0 : static_cast<std::size_t>(random_int()) % a->genes.size();

    const std::vector<Gene*>& list_a = a->genes;
    const std::vector<Gene*>& list_b = b->genes;
    std::size_t ia = 0;
    std::size_t ib = 0;
    std::size_t counter = 0;
    while (ib < list_b.size()) {
        const Gene* gb = list_b[ib];
        if (ia == list_a.size()) {
            child.take(choice_of(gb));
            ++ib;
            continue;
        }
        const Gene* ga = list_a[ia];
        if (ga->innovation_number == gb->innovation_number) {
            if (counter < crossing) {
                child.take(choice_of(ga));
            } else if (counter > crossing) {
                child.take(choice_of(gb));
            } else {
                GeneChoice choice = average_of(ga, gb);
                if (!ga->enabled || !gb->enabled)
                    choice.enabled = false;
                child.take(choice);
            }
            ++ia;
            ++ib;
            ++counter;
        } else if (ga->innovation_number < gb->innovation_number) {
            if (counter < crossing) {
                child.take(choice_of(ga));
                ++ia;
                ++counter;
            } else {
                child.take(choice_of(gb));
                ++ib;
            }
        } else {
            ++ib;
        }
    }
    return child.finish(child_id);
}
