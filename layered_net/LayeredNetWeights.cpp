/*
 * Copies a network's weights out of its neuron table into nested vectors, passing each weight
 * through mutatedLayeredWeight on the way. The constructor first checks the table against the
 * shape with tableHoldsShape. When that check fails it leaves every weight at zero, so a table of
 * another shape is never indexed.
 */
#include "layered_net/LayeredNetWeights.h"

#include <algorithm>

#include "common/Assert.h"
#include "layered_net/LayeredRandom.h"

namespace {

// The step is the float nearest 0.1, and every result stays in single precision.
constexpr float kMutationStep = 0.1f;

// Whether every neuron the shape needs is in the table with the weights the shape gives it.
bool tableHoldsShape(const LayeredNeuronTable& layers, const std::vector<int>& layerSizes,
                     const std::vector<int>& layerInputs) {
    // Entry 0 of the table is the input layer and is not checked; weight layer L is table entry L
    // + 1.
    if (layers.size() < layerSizes.size() + 1) {
        return false;
    }
    for (size_t layer = 0; layer < layerSizes.size(); ++layer) {
        const std::vector<LayeredNeuron*>& neurons = layers[layer + 1];
        if (neurons.size() < static_cast<size_t>(layerSizes[layer])) {
            return false;
        }
        for (int j = 0; j < layerSizes[layer]; ++j) {
            if (!neurons[j] || neurons[j]->getNumInputs() != layerInputs[layer]) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace

float mutatedLayeredWeight(float weight) {
    const float chance = randomLayeredFraction();
    // The weight changes only when the fraction is at most 0.25, the low tail of a draw centred on
    // 0.5.
    if (chance > 0.25f) {
        return weight;
    }
    if (randomLayeredWeight() > 0.0f) {
        const float up = weight + kMutationStep;
        // Only the stepped value is clamped: 0.95 steps up to about 1.05 and returns 1.0.
        return up > 1.0f ? 1.0f : up;
    }
    const float down = weight - kMutationStep;
    return down < -1.0f ? -1.0f : down;
}

LayeredNetWeights::LayeredNetWeights(int numInputs, int numOutputs, int numHiddenLayers,
                                     const int* hiddenLayerSizes, const LayeredNeuronTable& layers)
    : mNumInputs(std::max(numInputs, 0)),
      mNumOutputs(std::max(numOutputs, 0)),
      mNumHiddenLayers(std::max(numHiddenLayers, 0)) {
    for (int i = 0; i < mNumHiddenLayers; ++i) {
        // A negative size counts as an empty layer, just as negative counts do above.
        mHiddenLayerSizes.push_back(std::max(hiddenLayerSizes[i], 0));
    }
    std::vector<int> layerSizes(mHiddenLayerSizes);
    layerSizes.push_back(mNumOutputs);
    std::vector<int> layerInputs;
    // For hidden sizes {5, 5} this gives inputs {numInputs, 5, 5}: each neuron takes one weight
    // per neuron of the layer before it.
    for (int layer = 0; layer <= mNumHiddenLayers; ++layer) {
        layerInputs.push_back(getLayerInputs(layer));
    }
    // A table of another shape is a caller's error; never read past its neurons.
    const bool readable = TARVO_ASSERT(tableHoldsShape(layers, layerSizes, layerInputs));

    mWeights.resize(layerSizes.size());
    for (size_t layer = 0; layer < layerSizes.size(); ++layer) {
        mWeights[layer].resize(layerSizes[layer]);
        for (int j = 0; j < layerSizes[layer]; ++j) {
            std::vector<float>& copy = mWeights[layer][j];
            copy.assign(layerInputs[layer], 0.0f);
            if (!readable) {
                continue;
            }
            const float* source = layers[layer + 1][j]->getWeights();
            for (int k = 0; k < layerInputs[layer]; ++k) {
                copy[k] = mutatedLayeredWeight(source[k]);
            }
        }
    }
}

int LayeredNetWeights::getLayerInputs(int layer) const {
    return layer == 0 ? mNumInputs : mHiddenLayerSizes[layer - 1];
}
