/*
 * Holds a genome's traits, nodes and genes and owns all three, deleting each in the destructor.
 * Genomes are made from given lists, from plain links, or as a random start genome. duplicate
 * deep-copies a genome by pointing each original node's duplicate_node at its copy and rewiring
 * the genes through those copies. verify checks that genes use the genome's own nodes and that
 * node ids never decrease, and it reports duplicate connections.
 */
#include "neat/Genome.h"

#include <cstdint>
#include <functional>
#include <iostream>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/Assert.h"
#include "neat/debug_pause.h"
#include "neat/id_room.h"
#include "neat/neat_random.h"

Genome::Genome(int id, std::vector<Trait*> traits, std::vector<Node*> nodes,
               std::vector<Gene*> genes)
    : genome_id(id), traits(std::move(traits)), nodes(std::move(nodes)), genes(std::move(genes)) {}

Genome::Genome(int id, std::vector<Trait*> traits, std::vector<Node*> nodes,
               const std::vector<Link*>& links)
    : genome_id(id), traits(std::move(traits)), nodes(std::move(nodes)) {
    // Every gene made from a link gets innovation number 1 and mutation number 0, so all of these
    // genes match one another by number.
    for (const Link* l : links) {
        genes.push_back(
            new Gene(l->trait, l->weight, l->in_node, l->out_node, l->is_recurrent, 1.0, 0.0));
    }
}

Genome::Genome(int new_id, int inputs, int outputs, int hidden, int max_hidden, bool recurrent,
               double link_prob) {
    // More hidden nodes than reserved ids would give hidden and output nodes the same ids.
    if (!TARVO_ASSERT(hidden <= max_hidden))
        hidden = max_hidden;
    // Ids run inputs first, then hidden nodes, then a gap reserved up to max_hidden, then outputs.
    // With 3 inputs, 2 outputs, 1 hidden and max_hidden 4: total is 9, ids 1 and 2 are inputs, 3
    // is the bias, 4 is hidden, 5 to 7 are reserved, and 8 and 9 are outputs.
    const int total = inputs + outputs + max_hidden;
    const int first_output = total - outputs + 1;
    const int last_hidden = inputs + hidden;

    // All cells are drawn before any gene is made, so the draws do not depend on which cells
    // become genes.
    std::vector<bool> connected(static_cast<std::size_t>(total) * total);
    for (std::size_t k = 0; k < connected.size(); ++k)
        connected[k] = random_uniform() < link_prob;

    genome_id = new_id;
    std::cout << "Assigned id " << genome_id << std::endl;

    // This single trait, id 1, is shared by every node and gene built here.
    Trait* trait = new Trait(1, 0, 0, 0, 0, 0, 0, 0, 0);
    traits.push_back(trait);

    auto add_node = [&](int type, int id, int placement) {
        Node* n = new Node(type, id, placement);
        n->trait = trait;
        nodes.push_back(n);
    };
    for (int id = 1; id < inputs; ++id)
        add_node(SENSOR, id, INPUT);
    // The last sensor id is the bias node; with no inputs there is no sensor at all.
    if (inputs > 0)
        add_node(SENSOR, inputs, BIAS);
    for (int id = inputs + 1; id <= last_hidden; ++id)
        add_node(NEURON, id, HIDDEN);
    for (int id = first_output; id <= total; ++id)
        add_node(NEURON, id, OUTPUT);
    std::cout << "Built nodes" << std::endl;

    // Ids between the last hidden node and the first output are reserved and have no node.
    auto exists = [&](int id) { return id <= last_hidden || id >= first_output; };
    int k = 0;
    for (int col = 1; col <= total; ++col) {
        for (int row = 1; row <= total; ++row, ++k) {
            // row is the link's in node and col its out node; no link ends in a sensor, and
            // reserved ids have no node to join.
            if (!connected[k] || col <= inputs || !exists(col) || !exists(row))
                continue;
            // A link into a node whose id is not higher than its source's, such as output 8 to
            // hidden 4 or 4 to itself, counts as recurrent.
            const bool is_loop = row >= col;
            if (is_loop && !recurrent)
                continue;
            const int sign = random_sign();
            const double weight = sign * random_uniform();
            // The innovation number is the cell index, so genomes built with the same inputs,
            // outputs and max_hidden number the same connection alike; the mutation number starts
            // as the weight.
            genes.push_back(new Gene(trait, weight, find_node(nodes, row), find_node(nodes, col),
                                     is_loop, k, weight));
        }
    }
}

Genome::~Genome() {
    for (Trait* t : traits)
        delete t;
    for (Node* n : nodes)
        delete n;
    for (Gene* g : genes)
        delete g;
}

Genome* Genome::duplicate(int new_id) {
    std::vector<Trait*> new_traits;
    new_traits.reserve(traits.size());
    for (const Trait* t : traits)
        new_traits.push_back(new Trait(*t));

    std::vector<Node*> new_nodes;
    new_nodes.reserve(nodes.size());
    for (Node* n : nodes) {
        // Traits are matched by id among the copies, so copied nodes point at the new genome's
        // traits, not the old ones.
        Trait* trait = n->trait ? find_trait(new_traits, n->trait->trait_id) : nullptr;
        Node* copy = new Node(n, trait);
        // duplicate_node is written on this genome's nodes and read by the gene loop below, so
        // every gene's nodes must be nodes of this genome.
        n->duplicate_node = copy;
        new_nodes.push_back(copy);
    }

    std::vector<Gene*> new_genes;
    new_genes.reserve(genes.size());
    for (const Gene* g : genes) {
        const Link* l = g->link;
        Trait* trait = l->trait ? find_trait(new_traits, l->trait->trait_id) : nullptr;
        new_genes.push_back(
            new Gene(g, trait, l->in_node->duplicate_node, l->out_node->duplicate_node));
    }
    return new Genome(new_id, std::move(new_traits), std::move(new_nodes), std::move(new_genes));
}

namespace {

void alert_and_pause(const char* message) {
    std::cout << message << std::endl;
    debug_pause();
}

// What makes two genes duplicates: the ids of the link's two nodes and its recurrent flag.
struct ConnectionKey {
    int in_id;
    int out_id;
    bool recurrent;
    bool operator==(const ConnectionKey& other) const {
        return in_id == other.in_id && out_id == other.out_id && recurrent == other.recurrent;
    }
};

struct ConnectionKeyHash {
    std::size_t operator()(const ConnectionKey& key) const {
        // in_id fills the high 32 bits and out_id the low ones, and the recurrent flag is the
        // added bit; keys that hash alike are still told apart by operator==.
        const std::uint64_t ids =
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.in_id)) << 32) |
            static_cast<std::uint32_t>(key.out_id);
        return std::hash<std::uint64_t>()(ids * 2 + (key.recurrent ? 1 : 0));
    }
};

ConnectionKey key_of(const Gene* gene) {
    return ConnectionKey{gene->link->in_node->node_id, gene->link->out_node->node_id,
                         gene->link->is_recurrent};
}

// Every ordered pair of two genes with the same connection, in the order of a walk over all pairs,
// found in linear expected time: for each gene, the others of its connection in list order.
void report_duplicate_genes(const Genome* genome) {
    std::unordered_map<ConnectionKey, std::vector<const Gene*>, ConnectionKeyHash> twins;
    twins.reserve(genome->genes.size());
    for (const Gene* g : genome->genes)
        twins[key_of(g)].push_back(g);
    for (const Gene* a : genome->genes) {
        // Each pair is reported in both orders, so three genes on one connection give six alerts.
        // The key was already inserted above, so this lookup adds no entry.
        for (const Gene* b : twins[key_of(a)]) {
            if (a != b) {
                std::cout << "ALERT: DUPLICATE GENES: " << a << b << std::endl;
                std::cout << "INSIDE GENOME: " << genome << std::endl;
                debug_pause();
            }
        }
    }
}

}  // namespace

bool Genome::verify() {
    // Membership is by pointer, so a node of another genome with the same id fails.
    const std::unordered_set<const Node*> own_nodes(nodes.begin(), nodes.end());
    auto has_node = [&own_nodes](const Node* n) { return own_nodes.count(n) != 0; };
    for (const Gene* g : genes) {
        if (!has_node(g->link->in_node)) {
            alert_and_pause("MISSING iNODE FROM GENE NOT IN NODES OF GENOME!!");
            return false;
        }
        if (!has_node(g->link->out_node)) {
            alert_and_pause("MISSING oNODE FROM GENE NOT IN NODES OF GENOME!!");
            return false;
        }
    }

    int last_id = 0;
    for (const Node* n : nodes) {
        // Equal ids pass: 1, 2, 2, 3 is accepted.
        if (n->node_id < last_id) {
            std::cout << "ALERT: NODES OUT OF ORDER in " << this << std::endl;
            debug_pause();
            return false;
        }
        last_id = n->node_id;
    }

    // Duplicates are reported but never make verify fail, and neither does the disabled-gene check
    // below, which runs only for 500 or more nodes.
    report_duplicate_genes(this);

    if (nodes.size() >= 500) {
        bool previous_disabled = false;
        for (const Gene* g : genes) {
            if (!g->enabled && previous_disabled) {
                std::cout << "ALERT: 2 DISABLES IN A ROW: " << this << std::endl;
            }
            previous_disabled = !g->enabled;
        }
    }
    return true;
}

int Genome::next_node_id() const {
    if (nodes.empty())
        return 1;
    // No id is left after the largest int: a counter that stays there adds no node.
    const int last = nodes.back()->node_id;
    return id_room::node_id_left(last) ? last + 1 : last;
}

double Genome::next_innovation_number() const {
    // Uses the last gene's number plus one, which is above every other number only when genes are
    // kept in innovation order.
    return genes.empty() ? 1.0 : genes.back()->innovation_number + 1.0;
}

void Genome::print() const {
    std::cout << "GENOME START" << std::endl;
    for (const Node* n : nodes) {
        switch (n->placement) {
            case INPUT:
                std::cout << "I";
                break;
            case OUTPUT:
                std::cout << "O";
                break;
            case HIDDEN:
                std::cout << "H";
                break;
            case BIAS:
                std::cout << "B";
                break;
            default:
                break;
        }
        std::cout << n << " ";
    }
    std::cout << std::endl;
    for (const Gene* g : genes)
        std::cout << g << " ";
    std::cout << std::endl;
    std::cout << "Traits: ";
    for (const Trait* t : traits)
        std::cout << static_cast<const void*>(t) << " ";
    std::cout << std::endl;
    std::cout << "GENOME END" << std::endl;
}

std::ostream& operator<<(std::ostream& os, const Genome* genome) {
    genome->print();
    return os;
}
