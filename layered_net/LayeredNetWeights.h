// All the weights of a layered network of one shape, held apart from any neurons: what crossover
// produces and what a network keeps as its own mutated copy.
#ifndef TARVO_LAYERED_NET_LAYEREDNETWEIGHTS_H
#define TARVO_LAYERED_NET_LAYEREDNETWEIGHTS_H

#include <vector>

#include "layered_net/LayeredNeuron.h"

class LayeredNetWeights {
  public:
    // Copies the shape and makes a mutating copy of the weights of the neurons of layers
    // 1 .. H + 1 of the table (entry 0, the input layer, is not read). Draws random numbers.
    LayeredNetWeights(int numInputs, int numOutputs, int numHiddenLayers,
                      const int* hiddenLayerSizes, const LayeredNeuronTable& layers);
    LayeredNetWeights(const LayeredNetWeights&) = delete;
    LayeredNetWeights& operator=(const LayeredNetWeights&) = delete;

    int getNumInputs() const { return mNumInputs; }
    int getNumOutputs() const { return mNumOutputs; }
    int getNumHiddenLayers() const { return mNumHiddenLayers; }
    const int* getHiddenLayerSizes() const { return mHiddenLayerSizes.data(); }

    // Weight layers: 0 .. H - 1 for the hidden layers, H for the output layer.
    int getLayerSize(int layer) const { return static_cast<int>(mWeights[layer].size()); }
    // Number of weights of each neuron of a weight layer.
    int getLayerInputs(int layer) const;
    const float* getNeuronWeights(int layer, int neuron) const {
        return mWeights[layer][neuron].data();
    }

  private:
    int mNumInputs;
    int mNumOutputs;
    int mNumHiddenLayers;
    std::vector<int> mHiddenLayerSizes;
    std::vector<std::vector<std::vector<float>>> mWeights;  // [layer][neuron][input]
};

// The copy of one weight that every new weight set makes: about one weight in eight steps by 0.1
// up or down, clamped to [-1, 1]. Draws two random numbers, or four when the weight steps.
float mutatedLayeredWeight(float weight);

#endif
