// The layered-network build's genetic algorithm over the training driver's list of networks.
#ifndef TARVO_LAYERED_NET_NETPOPULATION_H
#define TARVO_LAYERED_NET_NETPOPULATION_H

#include <list>

#include "common/BrainShape.h"

class LayeredNet;

// Shape of every network of a population: the human's sensors in, its hinge torques out.
inline constexpr int NET_NUM_INPUTS = brain::NUM_INPUTS;
inline constexpr int NET_HIDDEN_SPEC[] = {2, 5, 5};
inline constexpr int NET_NUM_OUTPUTS = brain::NUM_OUTPUTS;

// Best first: true when b's score is less than a's; false when either score is not a number.
bool netFitnessGreater(const LayeredNet* a, const LayeredNet* b);

// Appends populationSize networks with random weights.
void createNetPopulation(std::list<LayeredNet*>& nets, int populationSize);

// Deletes every network, last first, and empties the list.
void destroyNetPopulation(std::list<LayeredNet*>& nets);

// One generation's breeding: sorts best first (stable; scores that are not numbers last), prints
// ".   Best: <best>.   Average: <sum / populationSize>" and a line end to standard output, deletes
// the worse half and appends two mutated copies of each network of the best quarter. For any
// size the better half (rounded up, at least the best network) stays and children refill the list
// to populationSize; the list never runs empty.
void reproduceNets(std::list<LayeredNet*>& nets, int populationSize);

#endif
