// The checks that a start genome the engine has read can serve as the start of a training: the
// body it drives supplies 15 sensors and reads 11 outputs.
#ifndef TARVO_TRAINING_STARTGENOMEFIT_H
#define TARVO_TRAINING_STARTGENOMEFIT_H

#include <string>
#include <vector>

#include "training/StartGenomeEntry.h"

class Genome;

namespace filecheck {

// What keeps a genome that was read from serving as the start genome; empty when nothing. nodes
// and genes are the places of its node and gene entries.
std::string findMisfit(const Genome& genome, const std::vector<EntryPlace>& nodes,
                       const std::vector<EntryPlace>& genes);

}  // namespace filecheck

#endif
