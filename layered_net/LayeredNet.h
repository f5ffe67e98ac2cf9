// A fixed-topology, fully connected, feed-forward network of single-precision neurons: the brain of
// the human in the layered-network build and the individual its genetic algorithm breeds.
#ifndef TARVO_LAYERED_NET_LAYEREDNET_H
#define TARVO_LAYERED_NET_LAYEREDNET_H

#include <cstdio>
#include <memory>
#include <vector>

#include "layered_net/LayeredActivation.h"
#include "layered_net/LayeredNetWeights.h"
#include "layered_net/LayeredNeuron.h"

// Hidden layers are given as {H, size of hidden layer 1, ..., size of hidden layer H}.
class LayeredNet {
  public:
    // Random weights, each (r1 - r2) / 32767 from the thread's generator.
    LayeredNet(int numInputs, const int* hiddenSpec, int numOutputs, int activation);
    // Neurons with exactly the set's weights; the set stays the caller's.
    LayeredNet(const LayeredNetWeights* weights, int activation);
    // Reads a weight file at the file's current position. A file of another shape, or one that
    // ends early or holds a word that is not a number, ends the process with status 1.
    LayeredNet(int numInputs, const int* hiddenSpec, int numOutputs, FILE* file, int activation);
    ~LayeredNet();
    LayeredNet(const LayeredNet&) = delete;
    LayeredNet& operator=(const LayeredNet&) = delete;

    // inputs holds getNumInputs() values, outputs receives getNumOutputs(). Allocates nothing.
    void evaluate(const float* inputs, float* outputs);

    void setScore(double score) { mScore = score; }
    double getScore() const { return mScore; }

    // The network's own weight set, made at construction as a mutated copy of its neurons' weights.
    LayeredNetWeights* getWeights() const { return mWeights.get(); }

    // Writes the first weight of the first output neuron to standard output.
    void printDebug() const;
    // Writes the weight file of the neurons' weights at the file's current position.
    void save(FILE* file) const;

    int getActivation() const { return mActivation; }
    int getNumInputs() const { return mNumInputs; }
    int getNumOutputs() const { return mNumOutputs; }
    int getNumHiddenLayers() const { return mNumHiddenLayers; }
    const int* getHiddenLayerSizes() const { return mHiddenLayerSizes.data(); }
    // Layers 0 (inputs) .. H + 1 (outputs), as the weight set's constructor reads them.
    const LayeredNeuronTable& getLayers() const { return mLayers; }
    const LayeredNeuron* getNeuron(int layer, int index) const { return mLayers[layer][index]; }

  private:
    // Stores the shape; negative counts are taken as 0.
    void setShape(int numInputs, int numHiddenLayers, const int* hiddenLayerSizes, int numOutputs);
    // Builds the neurons from weights in construction order, then the network's own weight set.
    void build(const std::vector<float>& weights);
    // Number of weights a network of this shape has, in construction order.
    int countWeights() const;
    int layerSize(int layer) const;

    int mActivation;
    int mNumHiddenLayers = 0;
    std::vector<int> mHiddenLayerSizes;
    int mNumInputs = 0;
    int mNumOutputs = 0;
    LayeredNeuronTable mLayers;
    std::unique_ptr<LayeredNetWeights> mWeights;
    double mScore = 0.0;
};

// Two new weight sets from networks of one shape (a and b may be the same network): below a random
// split fraction of every layer child1 takes a's neurons and child2 b's, above it the other way
// round; each child is then mutated as every new set is. The caller owns both children.
void crossoverLayeredNets(const LayeredNet* a, const LayeredNet* b, LayeredNetWeights** child1,
                          LayeredNetWeights** child2);

#endif
