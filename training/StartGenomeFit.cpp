#include "training/StartGenomeFit.h"

#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <utility>

#include "neat/Gene.h"
#include "neat/Genome.h"
#include "neat/Node.h"
#include "training/TrainingFiles.h"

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
    text << " (innovation numbers " << genome.genes[first]->innovation_number << " and "
         << genome.genes[second]->innovation_number << ") that both join node "
         << link->in_node->node_id << " to node " << link->out_node->node_id << " as "
         << (link->is_recurrent ? "recurrent" : "non-recurrent") << " links";
    return text.str();
}

}  // namespace

std::string findMisfit(const Genome& genome, const std::vector<EntryPlace>& genes) {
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
    if (sensors > TrainingFiles::MAX_START_SENSORS) {
        return "has " + std::to_string(sensors) + " sensor nodes; the body supplies only " +
               std::to_string(TrainingFiles::MAX_START_SENSORS);
    }
    if (outputs != TrainingFiles::REQUIRED_START_OUTPUTS) {
        return "has " + std::to_string(outputs) + " output nodes; the body needs exactly " +
               std::to_string(TrainingFiles::REQUIRED_START_OUTPUTS);
    }
    return "";
}

}  // namespace filecheck
