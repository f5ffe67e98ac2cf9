// A second reader of the start genome's text, entry by entry as the engine's reader takes it,
// that says what is wrong with the text before the engine reads it: the engine's reader takes what
// the stream gives, and a training on a half-read genome would run on zeros.
#ifndef TARVO_TRAINING_STARTGENOMESCAN_H
#define TARVO_TRAINING_STARTGENOMESCAN_H

#include <ios>
#include <string>
#include <vector>

#include "training/StartGenomeEntry.h"

namespace filecheck {

struct StartGenomeScan {
    // Empty when the text holds a complete genome, otherwise what is wrong, for an "ERROR: " line
    // after the file's name.
    std::string problem;
    // The genomestart entry's id.
    int id = 0;
    // Where the engine's reader starts: just after the genomestart id.
    std::streamoff bodyStart = 0;
    // In file order, one for each node or gene entry read.
    std::vector<EntryPlace> nodes;
    std::vector<EntryPlace> genes;
};

StartGenomeScan scanStartGenome(const std::string& text);

}  // namespace filecheck

#endif
