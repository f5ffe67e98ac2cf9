// The population's other beginnings (random genomes, a population file), its file writers and its
// generation snapshots.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "neat/Genome.h"
#include "neat/Organism.h"
#include "neat/Population.h"
#include "neat/Species.h"
#include "neat/id_room.h"
#include "neat/neat_random.h"

namespace {

// A file name as messages show it: a path may hold any byte but the log and the terminal get text.
std::string shown_name(const char* file_name) {
    // A null pointer is shown as an empty name instead of being passed to escape.
    return PrintableText::escape(file_name ? file_name : "");
}

// A full disk or a vanished directory must not pass for a written file.
bool finish_output(std::ofstream& out, const char* file_name) {
    // close flushes what is still buffered, and the failbit from that flush or from any earlier
    // write survives it, so one check after closing covers the whole file.
    out.close();
    if (out.fail()) {
        std::cerr << "ERROR: could not write " << shown_name(file_name) << std::endl;
        return false;
    }
    return true;
}

// Why the counters could not count on from the genome's numbers, or the empty string: a
// population holding it could never add a node.
std::string find_no_room(const Genome& genome) {
    // Only one reason is given: the node check comes first, and the innovation check runs only
    // when the node ids leave room. A genome with no nodes and no genes gives the empty string.
    std::ostringstream text;
    if (!genome.nodes.empty() && !id_room::node_id_left(genome.next_node_id())) {
        text << "counting on from its last node id " << genome.nodes.back()->node_id
             << " leaves no id for a new node: the largest int, " << id_room::NODE_ID_LIMIT
             << ", is never handed out";
    } else if (!genome.genes.empty() &&
               !id_room::innovations_left(genome.next_innovation_number(), 2.0)) {
        text << "counting on from its last innovation number "
             << id_room::exactly(genome.genes.back()->innovation_number) << " would leave "
             << id_room::innovation_range();
    }
    return text.str();
}

}  // namespace

Population::Population(int size, int inputs, int outputs, int max_hidden, bool recurrent,
                       double link_probability) {
    std::cout << "Making a random pop" << std::endl;
    for (int i = 0; i < size; ++i) {
        // Each genome gets a hidden count drawn from 0 to max_hidden; a negative max_hidden gives
        // 0.
        const int hidden = max_hidden >= 0 ? random_int() % (max_hidden + 1) : 0;
        Genome* genome =
            new Genome(i, inputs, outputs, hidden, max_hidden, recurrent, link_probability);
        organisms.push_back(new Organism(0.0, genome, 1));
    }
    // The counters start just past total and total squared: for example 3 inputs, 1 output and
    // max_hidden 2 give total 6, next node id 7 and next innovation 37.
    const int total = inputs + outputs + max_hidden;
    cur_node_id = total + 1;
    cur_innovation = static_cast<double>(total) * total + 1.0;
    std::cout << "Calling speciate" << std::endl;
    speciate();
}

Population::Population(const char* file_name) {
    std::ifstream in;
    // When the file cannot be opened, the constructor returns before speciate and leaves no
    // organisms.
    if (!InputFile::open(in, file_name ? file_name : "")) {
        std::cerr << "Can't open " << shown_name(file_name) << " for input" << std::endl;
        return;
    }
    add_from_stream(in, file_name);
    speciate();
}

void Population::add_from_stream(std::istream& in, const char* file_name) {
    std::string word;
    // The stream is read word by word; words other than the two keywords are passed over.
    while (in >> word) {
        if (word == "genomestart") {
            int id = 0;
            // A missing or unreadable id after genomestart ends the whole read, not just this
            // genome.
            if (!(in >> id))
                break;
            Genome* genome = new Genome(id, in);
            // A genome the reader could not finish is not fit to train on.
            if (!genome->is_complete()) {
                std::cerr << "Skipping incomplete genome " << id << " in " << shown_name(file_name)
                          << std::endl;
                delete genome;
                continue;
            }
            // A genome that would leave the counters no room is dropped before it joins the
            // population.
            const std::string no_room = find_no_room(*genome);
            if (!no_room.empty()) {
                std::cerr << "Skipping genome " << id << " in " << shown_name(file_name) << ": "
                          << no_room << std::endl;
                delete genome;
                continue;
            }
            organisms.push_back(new Organism(0.0, genome, 1));
            // The counters only rise, so after the read they stand at the largest next node id and
            // next innovation of any kept genome.
            if (!genome->nodes.empty() && genome->next_node_id() > cur_node_id) {
                cur_node_id = genome->next_node_id();
            }
            if (!genome->genes.empty() && genome->next_innovation_number() > cur_innovation) {
                cur_innovation = genome->next_innovation_number();
            }
        } else if (word == "/*") {
            while (in >> word && word != "*/")
                std::cout << PrintableText::escape(word) << " ";
            std::cout << std::endl;
        }
    }
}

bool Population::write_genomes(const char* file_name) {
    std::ofstream out(file_name);
    if (!out) {
        std::cerr << "Can't open " << shown_name(file_name) << " for output" << std::endl;
        return false;
    }
    // Genomes go out in the organisms' list order, with no species lines between them.
    for (Organism* organism : organisms)
        organism->genome->write(out);
    return finish_output(out, file_name);
}

bool Population::write_species(const char* file_name) {
    std::ofstream out(file_name);
    if (!out) {
        std::cerr << "Can't open " << shown_name(file_name) << " for output" << std::endl;
        return false;
    }
    // Each species writes a header comment, which the reader echoes back, and then its members'
    // genomes.
    for (const Species* s : species)
        s->write(out);
    return finish_output(out, file_name);
}

void Population::take_snapshot() {
    GenerationSnapshot snapshot;
    // There is one entry per species, in the species list's order; reserving first avoids regrowth
    // while they are added.
    snapshot.species.reserve(species.size());
    for (const Species* s : species)
        snapshot.species.emplace_back(*s);
    snapshots.push_back(std::move(snapshot));
}
