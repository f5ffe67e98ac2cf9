/*
 * Breeds two weight sets from two networks of one shape by exchanging whole neurons per layer at a
 * shared split point. Each child then gets a's shape and a table of borrowed neuron pointers.
 */
#include "common/Assert.h"
#include "layered_net/LayeredNet.h"
#include "layered_net/LayeredRandom.h"

namespace {

// Compares the counts first, then every hidden layer size.
bool haveSameShape(const LayeredNet& a, const LayeredNet& b) {
    if (a.getNumInputs() != b.getNumInputs() || a.getNumOutputs() != b.getNumOutputs() ||
        a.getNumHiddenLayers() != b.getNumHiddenLayers()) {
        return false;
    }
    for (int i = 0; i < a.getNumHiddenLayers(); ++i) {
        if (a.getHiddenLayerSizes()[i] != b.getHiddenLayerSizes()[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

void crossoverLayeredNets(const LayeredNet* a, const LayeredNet* b, LayeredNetWeights** child1,
                          LayeredNetWeights** child2) {
    // Mixing shapes would read past b's neurons; breed from a alone instead.
    if (!TARVO_ASSERT(haveSameShape(*a, *b))) {
        // Both children then take every neuron from a.
        b = a;
    }
    // One split fraction for every layer.
    const float split = randomLayeredFraction();
    const LayeredNeuronTable& layersA = a->getLayers();
    const LayeredNeuronTable& layersB = b->getLayers();
    // Sized like a's table so layer indices match; layer 0 stays empty because the loop starts at
    // 1.
    LayeredNeuronTable chosen1(layersA.size());
    LayeredNeuronTable chosen2(layersA.size());
    for (size_t layer = 1; layer < layersA.size(); ++layer) {
        const int n = static_cast<int>(layersA[layer].size());
        for (int j = 0; j < n; ++j) {
            // With split 0.4 and n = 5, the cut is at 2.0: child1 takes a's neurons 0 and 1 and
            // b's neurons 2 to 4, and child2 takes the reverse.
            const bool firstPart = static_cast<float>(j) < split * static_cast<float>(n);
            chosen1[layer].push_back(firstPart ? layersA[layer][j] : layersB[layer][j]);
            chosen2[layer].push_back(firstPart ? layersB[layer][j] : layersA[layer][j]);
        }
    }
    *child1 = new LayeredNetWeights(a->getNumInputs(), a->getNumOutputs(), a->getNumHiddenLayers(),
                                    a->getHiddenLayerSizes(), chosen1);
    *child2 = new LayeredNetWeights(a->getNumInputs(), a->getNumOutputs(), a->getNumHiddenLayers(),
                                    a->getHiddenLayerSizes(), chosen2);
}
