#include "layered_net/NetPopulation.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "layered_net/LayeredNet.h"

namespace {

// netFitnessGreater is no strict weak ordering once a score is nan; such networks sort last
// instead, behind every scored one, keeping their order among themselves.
bool sortsBefore(const LayeredNet* a, const LayeredNet* b) {
    if (std::isnan(a->getScore())) {
        return false;
    }
    return std::isnan(b->getScore()) || netFitnessGreater(a, b);
}

void printBestAndAverage(const std::list<LayeredNet*>& nets, int populationSize) {
    double sum = 0.0;
    for (const LayeredNet* net : nets) {
        sum += net->getScore();
    }
    const double best = nets.empty() ? 0.0 : nets.front()->getScore();
    double average = 0.0;
    if (populationSize > 0) {
        average = sum / populationSize;
    } else if (!nets.empty()) {
        average = sum / static_cast<double>(nets.size());
    }
    // Formatted apart, so that flags someone left on std::cout cannot change the line.
    std::ostringstream line;
    line << ".   Best: " << best << ".   Average: " << average;
    std::cout << line.str() << std::endl;
}

// Appends up to `wanted` children, two per survivor in order; starts again at the best survivor if
// the survivors run out, so that a short list grows back to its size.
void appendChildren(std::list<LayeredNet*>& nets, int survivors, int wanted) {
    auto parent = nets.begin();
    int index = 0;
    while (wanted > 0) {
        LayeredNetWeights* child1 = nullptr;
        LayeredNetWeights* child2 = nullptr;
        crossoverLayeredNets(*parent, *parent, &child1, &child2);
        nets.push_back(new LayeredNet(child1, LAYERED_SIGMOID));
        --wanted;
        if (wanted > 0) {
            nets.push_back(new LayeredNet(child2, LAYERED_SIGMOID));
            --wanted;
        }
        delete child1;
        delete child2;
        if (++index == survivors) {
            index = 0;
            parent = nets.begin();
        } else {
            ++parent;
        }
    }
}

}  // namespace

bool netFitnessGreater(const LayeredNet* a, const LayeredNet* b) {
    return b->getScore() < a->getScore();
}

void createNetPopulation(std::list<LayeredNet*>& nets, int populationSize) {
    for (int i = 0; i < populationSize; ++i) {
        nets.push_back(
            new LayeredNet(NET_NUM_INPUTS, NET_HIDDEN_SPEC, NET_NUM_OUTPUTS, LAYERED_SIGMOID));
    }
}

void destroyNetPopulation(std::list<LayeredNet*>& nets) {
    while (!nets.empty()) {
        delete nets.back();
        nets.pop_back();
    }
}

void reproduceNets(std::list<LayeredNet*>& nets, int populationSize) {
    nets.sort(sortsBefore);
    printBestAndAverage(nets, populationSize);
    if (nets.empty()) {
        return;
    }
    // The better half stays (the best network always does), and children refill the list to the
    // population size. With a size that is a multiple of 4 this deletes the worse half and breeds
    // two children from each network of the best quarter.
    const int size = static_cast<int>(nets.size());
    const int survivors = std::clamp(populationSize - populationSize / 2, 1, size);
    for (int i = survivors; i < size; ++i) {
        delete nets.back();
        nets.pop_back();
    }
    appendChildren(nets, survivors, std::max(populationSize, 1) - survivors);
}
