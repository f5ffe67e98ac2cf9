// The start-genome reader, fed the way the training driver feeds it: one word and an id, then the
// genome. A genome that reads back complete must survive what a run does with it (copy, check,
// network, activation), and its written form must read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "neat/Genome.h"
#include "neat/Network.h"

namespace {

std::string written(Genome& genome) {
    std::ostringstream out;
    genome.write(out);
    return out.str();
}

void check_round_trip(Genome& genome) {
    const std::string text = written(genome);
    std::istringstream in(text);
    std::string keyword;
    int id = 0;
    in >> keyword >> id;
    Genome reread(id, in);
    if (!reread.is_complete() || written(reread) != text) {
        std::cerr << "written genome does not read back:\n" << text << std::endl;
        std::abort();
    }
}

}  // namespace

int fuzz_genome(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string keyword;
    int id = 0;
    in >> keyword >> id;
    Genome genome(id, in);
    if (!genome.is_complete()) {
        return 0;
    }
    genome.verify();
    genome.next_node_id();
    genome.next_innovation_number();
    Genome* copy = genome.duplicate(id + 1);
    check_round_trip(*copy);
    delete copy;
    // Whatever the topology, a network must activate within its pass limit, twice in a row as
    // on consecutive physics steps.
    Network* network = genome.build_phenotype(id);
    const std::vector<double> sensors(genome.nodes.size() + 1, 0.5);
    for (int step = 0; step < 2; ++step) {
        network->load_sensor_values(sensors.data());
        network->activate();
    }
    network->count_nodes();
    network->count_links();
    network->max_depth();
    delete network;
    return 0;
}
