// The genome text format: reading a genome from a stream and writing it back.
#include <fstream>
#include <iostream>
#include <string>
#include <unordered_map>

#include "common/files/PrintableText.h"
#include "neat/Genome.h"

Genome::Genome(int id, std::istream& in) : genome_id(id) {
    read_entries(in);
}

namespace {

// Default number format, whatever the caller did to the stream, so that files always look alike.
class DefaultFormat {
  public:
    explicit DefaultFormat(std::ostream& out)
        : out_(out), flags_(out.flags()), precision_(out.precision()) {
        out.flags(std::ios_base::dec | std::ios_base::skipws);
        out.precision(6);
    }
    ~DefaultFormat() {
        out_.flags(flags_);
        out_.precision(precision_);
    }
    DefaultFormat(const DefaultFormat&) = delete;
    DefaultFormat& operator=(const DefaultFormat&) = delete;

  private:
    std::ostream& out_;
    std::ios_base::fmtflags flags_;
    std::streamsize precision_;
};

}  // namespace

void Genome::read_entries(std::istream& in) {
    // Words are read whole, whatever their length; only entries and comments are acted on.
    std::string word;
    // Genes name their nodes by id: a lookup per gene instead of a walk over the nodes.
    std::unordered_map<int, Node*> nodes_by_id;
    auto stop = [&](const std::string& where) {
        std::cout << "ERROR: genome " << genome_id << " " << where << std::endl;
        complete = false;
    };
    // An entry whose words did not all arrive: the stream ended, or a word was not a number.
    auto broken_entry = [&](const char* entry) {
        if (in.eof()) {
            stop(std::string("ends inside a ") + entry + " entry, before genomeend");
        } else {
            stop(std::string("has a ") + entry +
                 " entry with a word that is not a number; reading stops before genomeend");
        }
    };
    while (true) {
        if (!(in >> word))
            return stop("ends before genomeend");
        if (word == "genomeend") {
            int end_id = 0;
            if (!(in >> end_id)) {
                return stop(in.eof() ? "ends inside its genomeend entry, before the id"
                                     : "has a genomeend entry whose id is not a number");
            }
            if (end_id != genome_id)
                std::cout << "ERROR: id mismatch in genome" << std::endl;
            return;
        }
        if (word == "/*") {
            if (!skip_comment(in))
                return stop("ends inside a comment, before */ and genomeend");
        } else if (word == "trait") {
            Trait* t = Trait::read(in);
            if (!t)
                return broken_entry("trait");
            traits.push_back(t);
        } else if (word == "node") {
            Node* n = Node::read(in, traits);
            if (!in)
                return broken_entry("node");
            if (n) {
                nodes.push_back(n);
                nodes_by_id.emplace(n->node_id, n);
            } else {
                complete = false;
            }
        } else if (word == "gene") {
            Gene* g = Gene::read(in, traits, nodes_by_id);
            if (!in)
                return broken_entry("gene");
            if (g) {
                genes.push_back(g);
            } else {
                complete = false;
            }
        }
        // Any other word is skipped.
    }
}

bool Genome::skip_comment(std::istream& in) {
    std::string word;
    bool printed = false;
    while (in >> word) {
        if (word == "*/") {
            std::cout << std::endl;
            return true;
        }
        std::cout << PrintableText::escape(word) << " ";
        printed = true;
    }
    if (printed)
        std::cout << std::endl;
    return false;
}

void Genome::write(std::ostream& out) {
    DefaultFormat format(out);
    out << "genomestart " << genome_id << "\n";
    // Ids follow the vector, so that a written genome always numbers its traits 1..n.
    for (std::size_t k = 0; k < traits.size(); ++k) {
        traits[k]->trait_id = static_cast<int>(k) + 1;
        traits[k]->write(out);
    }
    for (const Node* n : nodes)
        n->write(out);
    for (const Gene* g : genes)
        g->write(out);
    out << "genomeend " << genome_id << std::endl;
}

void Genome::write_to_file(const char* file_name) {
    std::ofstream out(file_name ? file_name : "");
    if (!out) {
        std::cout << "ERROR: cannot open " << PrintableText::escape(file_name ? file_name : "")
                  << " for writing" << std::endl;
        return;
    }
    write(out);
}
