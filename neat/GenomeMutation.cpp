// Mutation operators of a genome. Every random number comes from the training thread's generator in
// a fixed order, so that a training is reproducible from its seed: keep the order of the draws when
// changing anything here.
#include <iostream>
#include <limits>

#include "neat/Genome.h"
#include "neat/Network.h"
#include "neat/id_room.h"
#include "neat/neat_params.h"
#include "neat/neat_random.h"

namespace {

// Genomes of the engine hold at most a few thousand elements, so positions fit an int.
int random_position(std::size_t count) {
    return random_int() % static_cast<int>(count);
}

bool starts_at_bias(const Gene* gene) {
    return gene->link->in_node->placement == BIAS;
}

bool splittable(const Gene* gene) {
    return gene->enabled && !starts_at_bias(gene);
}

// Small genomes: walk from the first splittable gene, moving on with probability 0.3 per gene,
// which favours the older genes. The walk may end on a disabled gene, which fails the mutation.
Gene* pick_gene_to_split_by_walk(const std::vector<Gene*>& genes) {
    std::size_t i = 0;
    while (i < genes.size() && !splittable(genes[i]))
        ++i;
    while (i < genes.size()) {
        if (random_uniform() < 0.3) {
            ++i;
        } else if (starts_at_bias(genes[i])) {
            ++i;
        } else {
            break;
        }
    }
    if (i == genes.size() || !genes[i]->enabled)
        return nullptr;
    return genes[i];
}

Gene* pick_gene_to_split_at_random(const std::vector<Gene*>& genes) {
    for (int tries = 0; tries < 20; ++tries) {
        Gene* gene = genes[random_position(genes.size())];
        if (splittable(gene))
            return gene;
    }
    return nullptr;
}

const Innovation* find_node_innovation(const InnovationList& innovations, int in_id, int out_id,
                                       double split_innovation) {
    for (const Innovation* innovation : innovations) {
        if (innovation->kind == NEW_NODE && innovation->in_node_id == in_id &&
            innovation->out_node_id == out_id &&
            innovation->old_innovation_number == split_innovation) {
            return innovation;
        }
    }
    return nullptr;
}

const Innovation* find_link_innovation(const InnovationList& innovations, int in_id, int out_id,
                                       bool recurrent) {
    for (const Innovation* innovation : innovations) {
        if (innovation->kind == NEW_LINK && innovation->in_node_id == in_id &&
            innovation->out_node_id == out_id && innovation->recurrent == recurrent) {
            return innovation;
        }
    }
    return nullptr;
}

bool has_link(const std::vector<Gene*>& genes, const Node* in, const Node* out, bool recurrent) {
    for (const Gene* gene : genes) {
        if (gene->link->in_node == in && gene->link->out_node == out &&
            gene->link->is_recurrent == recurrent) {
            return true;
        }
    }
    return false;
}

// Whether the counter leaves room for count new innovation numbers of a new node or link; says why
// not when it does not.
bool innovations_left_for(const char* structure, double cur_innovation, double count) {
    if (id_room::innovations_left(cur_innovation, count))
        return true;
    std::cout << "ERROR: no innovation number is left for a new " << structure
              << ": counting on from " << id_room::exactly(cur_innovation) << " would leave "
              << id_room::innovation_range() << "; the " << structure << " is not added"
              << std::endl;
    return false;
}

bool node_id_left_for_node(int cur_node_id) {
    if (id_room::node_id_left(cur_node_id))
        return true;
    std::cout << "ERROR: no node id is left for a new node: counting on from " << cur_node_id
              << " would pass the largest int; the node is not added" << std::endl;
    return false;
}

}  // namespace

void Genome::mutate_random_trait() {
    if (traits.empty())
        return;
    traits[random_position(traits.size())]->mutate();
}

void Genome::mutate_link_trait(int times) {
    if (traits.empty() || genes.empty())
        return;
    for (int i = 0; i < times; ++i) {
        Trait* trait = traits[random_position(traits.size())];
        genes[random_position(genes.size())]->link->trait = trait;
    }
}

void Genome::mutate_node_trait(int times) {
    if (traits.empty() || nodes.empty())
        return;
    for (int i = 0; i < times; ++i) {
        Trait* trait = traits[random_position(traits.size())];
        nodes[random_position(nodes.size())]->trait = trait;
    }
}

void Genome::mutate_link_weights(double power, double rate, WeightMutationKind kind) {
    const bool severe = random_uniform() > 0.5;
    const double total = static_cast<double>(genes.size());
    // The newest genes (past the first 80 per cent) are changed more boldly in large genomes.
    const double tail_start = total * 0.8;
    double position = 0.0;
    for (Gene* gene : genes) {
        double perturb_above;
        double replace_above;
        if (severe) {
            perturb_above = 0.3;
            replace_above = 0.1;
        } else if (total >= 10.0 && position > tail_start) {
            perturb_above = 0.5;
            replace_above = 0.3;
        } else if (random_uniform() > 0.5) {
            perturb_above = 1.0 - rate;
            replace_above = 1.0 - rate - 0.1;
        } else {
            perturb_above = 1.0 - rate;
            replace_above = 1.0 - rate;
        }

        const int sign = random_sign();
        const double delta = sign * random_uniform() * power;
        Link* link = gene->link;
        if (kind == PERTURB_OR_REPLACE) {
            const double choice = random_uniform();
            if (choice > perturb_above) {
                link->weight += delta;
            } else if (choice > replace_above) {
                link->weight = delta;
            }
        } else if (kind == REPLACE_ALL) {
            link->weight = delta;
        }
        gene->mutation_number = link->weight;
        position += 1.0;
    }
}

void Genome::mutate_toggle_enable(int times) {
    if (genes.empty())
        return;
    for (int i = 0; i < times; ++i) {
        Gene* gene = genes[random_position(genes.size())];
        if (!gene->enabled) {
            gene->enabled = true;
            continue;
        }
        // Disabling the only enabled gene out of a node would cut the node off.
        for (const Gene* other : genes) {
            if (other->enabled && other->innovation_number != gene->innovation_number &&
                other->link->in_node == gene->link->in_node) {
                gene->enabled = false;
                break;
            }
        }
    }
}

void Genome::mutate_reenable() {
    for (Gene* gene : genes) {
        if (!gene->enabled) {
            gene->enabled = true;
            return;
        }
    }
}

bool Genome::mutate_add_node(InnovationList& innovations, int& cur_node_id,
                             double& cur_innovation) {
    // The new node takes the first trait, and there must be a gene to split.
    if (traits.empty() || genes.empty())
        return false;
    Gene* split =
        genes.size() < 15 ? pick_gene_to_split_by_walk(genes) : pick_gene_to_split_at_random(genes);
    if (split == nullptr)
        return false;

    const Link* old_link = split->link;
    Node* in = old_link->in_node;
    Node* out = old_link->out_node;
    const Innovation* known =
        find_node_innovation(innovations, in->node_id, out->node_id, split->innovation_number);
    // A split already made this generation takes no new numbers; a new one needs room for them.
    if (known == nullptr &&
        (!node_id_left_for_node(cur_node_id) || !innovations_left_for("node", cur_innovation, 2.0)))
        return false;
    split->enabled = false;

    int node_id;
    double innovation1;
    double innovation2;
    if (known != nullptr) {
        node_id = known->new_node_id;
        innovation1 = known->innovation_number;
        innovation2 = known->innovation_number2;
    } else {
        node_id = cur_node_id++;
        innovation1 = cur_innovation;
        innovation2 = cur_innovation + 1.0;
        cur_innovation += 2.0;
        innovations.push_back(new Innovation(in->node_id, out->node_id, innovation1, innovation2,
                                             node_id, split->innovation_number));
    }

    Node* node = new Node(NEURON, node_id, HIDDEN);
    node->trait = traits.front();
    // The incoming half keeps weight 1 so that the split starts close to the old connection.
    genes.push_back(
        new Gene(old_link->trait, 1.0, in, node, old_link->is_recurrent, innovation1, 0.0));
    genes.push_back(
        new Gene(old_link->trait, old_link->weight, node, out, false, innovation2, 0.0));
    insert_node_sorted(nodes, node);
    return true;
}

bool Genome::mutate_add_link(InnovationList& innovations, double& cur_innovation, int tries) {
    if (phenotype == nullptr) {
        std::cout << "ERROR: Attempt to add link to genome with no phenotype" << std::endl;
        return false;
    }
    // Sensors come first in the node list; targets are drawn from the nodes after them.
    int first = 0;
    while (first < static_cast<int>(nodes.size()) && nodes[first]->type == SENSOR)
        ++first;
    const int count = static_cast<int>(nodes.size());
    if (first == count || traits.empty())
        return false;

    // The square of the node count, kept below the largest int, where the walk's count stops, so
    // that an absurdly large genome still has its loop detected.
    const int bound = count > 46340 ? std::numeric_limits<int>::max() - 1 : count * count;
    const bool recurrent_only = random_uniform() < p_recurrent_only;
    Node* source = nullptr;
    Node* target = nullptr;
    bool found = false;
    for (int attempt = 0; attempt < tries && !found;) {
        if (recurrent_only && random_uniform() > 0.5) {
            source = target = nodes[first + random_int() % (count - first)];
        } else {
            source = nodes[random_int() % count];
            target = nodes[first + random_int() % (count - first)];
        }
        if (target->type == SENSOR || has_link(genes, source, target, recurrent_only)) {
            ++attempt;
            continue;
        }
        if (source->phenotype_node == nullptr || target->phenotype_node == nullptr)
            return false;
        int visits = 0;
        const bool closes_loop =
            phenotype->is_recurrent(source->phenotype_node, target->phenotype_node, visits, bound);
        if (visits > bound) {
            std::cout << "LOOP DETECTED DURING A RECURRENCY CHECK" << std::endl;
            return false;
        }
        if (closes_loop == recurrent_only) {
            found = true;
        } else {
            ++attempt;
        }
    }
    if (!found)
        return false;

    Trait* trait;
    double weight;
    double innovation;
    double mutation;
    if (const Innovation* known =
            find_link_innovation(innovations, source->node_id, target->node_id, recurrent_only)) {
        const int index = known->new_trait_index;
        trait = (index >= 0 && index < static_cast<int>(traits.size())) ? traits[index] : nullptr;
        weight = known->new_weight;
        innovation = known->innovation_number;
        mutation = 0.0;
    } else {
        if (!innovations_left_for("link", cur_innovation, 1.0))
            return false;
        const int index = random_position(traits.size());
        trait = traits[index];
        const int sign = random_sign();
        weight = sign * random_uniform() * 10.0;
        innovation = cur_innovation;
        mutation = weight;
        innovations.push_back(new Innovation(source->node_id, target->node_id, innovation, weight,
                                             index, recurrent_only));
        cur_innovation += 1.0;
    }
    genes.push_back(new Gene(trait, weight, source, target, recurrent_only, innovation, mutation));
    return true;
}

void Genome::insert_node_sorted(std::vector<Node*>& node_list, Node* node) {
    auto it = node_list.begin();
    while (it != node_list.end() && (*it)->node_id < node->node_id)
        ++it;
    node_list.insert(it, node);
}

int Genome::count_enabled_genes() const {
    int count = 0;
    for (const Gene* gene : genes) {
        if (gene->enabled)
            ++count;
    }
    return count;
}
