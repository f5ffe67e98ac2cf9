#include "training/StartGenomeFit.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <utility>

#include "common/BrainShape.h"
#include "neat/Gene.h"
#include "neat/Genome.h"
#include "neat/Node.h"
#include "training/ExactNumber.h"

namespace filecheck {

namespace {

// The first two genes in file order whose links join the same in node and out node with the same
// recurrent flag, by their index, if any.
std::optional<std::pair<std::size_t, std::size_t>> findDuplicateLinks(const Genome& genome) {
    using LinkKey = std::tuple<int, int, bool>;
    std::map<LinkKey, std::size_t> firstGene;
    for (std::size_t k = 0; k < genome.genes.size(); ++k) {
        const Link* link = genome.genes[k]->link;
        const LinkKey key(link->in_node->node_id, link->out_node->node_id, link->is_recurrent);
        const auto inserted = firstGene.emplace(key, k);
        if (!inserted.second) {
            return std::make_pair(inserted.first->second, k);
        }
    }
    return std::nullopt;
}

// "has gene entries 3 and 14, on lines 18 and 29 (innovation numbers 3 and 14) that both join ..."
std::string describeDuplicate(const Genome& genome, const std::vector<EntryPlace>& genes,
                              std::size_t first, std::size_t second) {
    const Link* link = genome.genes[second]->link;
    std::ostringstream text;
    text << "has gene entries " << first + 1 << " and " << second + 1;
    // The reader keeps the genes in file order, one for each gene entry.
    if (second < genes.size()) {
        text << ", on lines " << genes[first].line << " and " << genes[second].line;
    }
    text << " (innovation numbers " << valueText(genome.genes[first]->innovation_number) << " and "
         << valueText(genome.genes[second]->innovation_number) << ") that both join node "
         << link->in_node->node_id << " to node " << link->out_node->node_id << " as "
         << (link->is_recurrent ? "recurrent" : "non-recurrent") << " links";
    return text.str();
}

// The place of the entry at index, or one that names the entry by its number alone.
EntryPlace placeAt(const std::vector<EntryPlace>& places, std::size_t index, const char* kind) {
    return index < places.size() ? places[index] : EntryPlace{kind, static_cast<int>(index) + 1, 0};
}

// The population numbers new nodes on from the last node entry's id, and new genes from the last
// gene entry's innovation number: below the largest, they would repeat ids that the genome holds,
// and mating would line up genes that are not the same. ids holds one value per entry.
template <typename Id>
std::string lastBelowLargest(const std::vector<Id>& ids, const std::vector<EntryPlace>& places,
                             const char* kind, const char* field, const char* what) {
    if (ids.empty()) {
        return "";
    }
    const std::size_t largest = std::max_element(ids.begin(), ids.end()) - ids.begin();
    if (ids.back() >= ids[largest]) {
        return "";
    }
    return invalidEntry(placeAt(places, ids.size() - 1, kind),
                        std::string("its ") + field + " " + valueText(ids.back()) + " is below " +
                            field + " " + valueText(ids[largest]) + " of " +
                            placeAt(places, largest, kind).named() + ", but new " + what +
                            " are numbered on from the last " + kind + " entry's " + field);
}

std::string findNumberingMisfit(const Genome& genome, const std::vector<EntryPlace>& nodes,
                                const std::vector<EntryPlace>& genes) {
    std::vector<int> nodeIds;
    for (const Node* node : genome.nodes) {
        nodeIds.push_back(node->node_id);
    }
    std::vector<double> innovations;
    for (const Gene* gene : genome.genes) {
        innovations.push_back(gene->innovation_number);
    }
    const std::string node = lastBelowLargest(nodeIds, nodes, "node", "node id", "nodes");
    return node.empty() ? lastBelowLargest(innovations, genes, "gene", "innovation number", "genes")
                        : node;
}

// The body hands its values to the network's sensors and drives its hinges from its outputs in list
// order, and a child of a mating lists its nodes by id: sensors or outputs out of id order would,
// in every child, read other values or drive other hinges than in the start genome and its copies.
std::string findOutOfOrder(const Genome& genome, const std::vector<EntryPlace>& nodes) {
    // The index of the last sensor and of the last output met.
    std::optional<std::size_t> before[2];
    for (std::size_t k = 0; k < genome.nodes.size(); ++k) {
        const Node* node = genome.nodes[k];
        // The network's inputs are the nodes placed as inputs or biases.
        const bool sensor = node->placement == INPUT || node->placement == BIAS;
        if (!sensor && node->placement != OUTPUT) {
            continue;
        }
        std::optional<std::size_t>& last = before[sensor ? 0 : 1];
        if (last && genome.nodes[*last]->node_id > node->node_id) {
            return invalidEntry(
                placeAt(nodes, k, "node"),
                "its node id " + std::to_string(node->node_id) + " is below node id " +
                    std::to_string(genome.nodes[*last]->node_id) + " of the " +
                    (sensor ? "sensor" : "output") + " in " +
                    placeAt(nodes, *last, "node").named() +
                    ", but a child of a mating lists its nodes by id, and the body " +
                    (sensor ? "hands its values to the sensors"
                            : "drives its hinges from the outputs") +
                    " in list order");
        }
        last = k;
    }
    return "";
}

// A child of a mating keeps only the nodes that its genes join, disabled genes included: a
// sensor or output that no gene joins would be missing from every child, and the child's network
// would read the body's values onto the wrong inputs or drive too few hinges.
std::string findUnjoinedNode(const Genome& genome, const std::vector<EntryPlace>& nodes) {
    std::set<const Node*> joined;
    for (const Gene* gene : genome.genes) {
        joined.insert(gene->link->in_node);
        joined.insert(gene->link->out_node);
    }
    for (std::size_t k = 0; k < genome.nodes.size(); ++k) {
        const Node* node = genome.nodes[k];
        const bool needed = node->type == SENSOR || node->placement == OUTPUT;
        if (needed && joined.count(node) == 0) {
            return invalidEntry(
                placeAt(nodes, k, "node"),
                std::string("no gene entry joins this ") +
                    (node->type == SENSOR ? "sensor" : "output") +
                    ", and a child of a mating keeps only the nodes its genes join");
        }
    }
    return "";
}

}  // namespace

std::string findMisfit(const Genome& genome, const std::vector<EntryPlace>& nodes,
                       const std::vector<EntryPlace>& genes) {
    if (!genome.is_complete()) {
        return "holds a genome that could not be read completely";
    }
    // Every copy of the start genome would report each pair of such links, with a print of the
    // whole genome: output that grows with the square of the duplicates, times the population.
    if (const auto duplicate = findDuplicateLinks(genome)) {
        return describeDuplicate(genome, genes, duplicate->first, duplicate->second);
    }
    int sensors = 0;
    int outputs = 0;
    for (const Node* node : genome.nodes) {
        sensors += node->type == SENSOR ? 1 : 0;
        outputs += node->placement == OUTPUT ? 1 : 0;
    }
    if (sensors > brain::NUM_INPUTS) {
        return "has " + std::to_string(sensors) + " sensor nodes; the body supplies only " +
               std::to_string(brain::NUM_INPUTS);
    }
    if (outputs != brain::NUM_OUTPUTS) {
        return "has " + std::to_string(outputs) + " output nodes; the body needs exactly " +
               std::to_string(brain::NUM_OUTPUTS);
    }
    const std::string numbering = findNumberingMisfit(genome, nodes, genes);
    if (!numbering.empty()) {
        return numbering;
    }
    const std::string order = findOutOfOrder(genome, nodes);
    return order.empty() ? findUnjoinedNode(genome, nodes) : order;
}

}  // namespace filecheck
