// One single-precision neuron of a layered network, fed by every neuron of the layer before it.
#ifndef TARVO_LAYERED_NET_LAYEREDNEURON_H
#define TARVO_LAYERED_NET_LAYEREDNEURON_H

#include <vector>

class LayeredNeuron;

// Layers of neurons, input layer first, output layer last. The network owns the neurons; weight
// sets and crossover only read through such tables.
using LayeredNeuronTable = std::vector<std::vector<LayeredNeuron*>>;

class LayeredNeuron {
  public:
    // Copies the first numInputs input pointers and weights; with numInputs <= 0 the neuron is an
    // input neuron and holds neither. The input neurons themselves stay the caller's.
    LayeredNeuron(int numInputs, LayeredNeuron* const* inputs, const float* weights,
                  int activation);
    LayeredNeuron(const LayeredNeuron&) = delete;
    LayeredNeuron& operator=(const LayeredNeuron&) = delete;

    // Recomputes the output from the inputs' current outputs; an input neuron keeps its output.
    void update();

    float getOutput() const { return mOutput; }
    void setOutput(float output) { mOutput = output; }
    int getNumInputs() const { return mNumInputs; }
    // The neuron's own weights, one per input; null for an input neuron.
    const float* getWeights() const { return mWeights.empty() ? nullptr : mWeights.data(); }

  private:
    int mActivation;
    int mNumInputs;
    std::vector<LayeredNeuron*> mInputs;
    std::vector<float> mWeights;
    float mOutput;
};

#endif
