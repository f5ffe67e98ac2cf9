// Helpers for the engine's tests: capturing the standard output stream and reading genomes from
// text.
#ifndef TARVO_TESTS_NEAT_NEAT_TEST_SUPPORT_H
#define TARVO_TESTS_NEAT_NEAT_TEST_SUPPORT_H

#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "neat/Genome.h"

namespace neat_test {

// Collects everything written to std::cout while it lives.
class CoutCapture {
  public:
    CoutCapture() : old_(std::cout.rdbuf(buffer_.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old_); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;
    std::string text() const { return buffer_.str(); }

  private:
    std::ostringstream buffer_;
    std::streambuf* old_;
};

// Reads a genome the way the training driver does: the `genomestart` word and id first.
inline std::unique_ptr<Genome> read_genome(std::istream& in) {
    std::string keyword;
    int id = 0;
    in >> keyword >> id;
    return std::make_unique<Genome>(id, in);
}

inline std::unique_ptr<Genome> genome_from_text(const std::string& text) {
    std::istringstream in(text);
    return read_genome(in);
}

inline std::string genome_text(Genome& genome) {
    std::ostringstream out;
    genome.write(out);
    return out.str();
}

inline std::string file_contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline std::string data_path(const std::string& name) {
    return std::string(TARVO_TEST_DATA) + "/neat/" + name;
}

}  // namespace neat_test

#endif
