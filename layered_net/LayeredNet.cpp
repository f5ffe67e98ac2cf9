/*
 * Builds a feed-forward network from a shape and either random weights or an existing weight set.
 * Both constructors flatten the weights into one vector in construction order, and build hands
 * each neuron the next slice of it. evaluate sets the input neurons, then updates every later
 * layer in order. The network owns its neurons and deletes them in the destructor.
 */
#include "layered_net/LayeredNet.h"

#include <algorithm>
#include <iostream>
#include <sstream>

#include "layered_net/LayeredRandom.h"

LayeredNet::LayeredNet(int numInputs, const int* hiddenSpec, int numOutputs, int activation)
    : mActivation(activation) {
    // hiddenSpec[0] is the hidden layer count and the rest are their sizes; for example, {2, 5, 3}
    // gives two hidden layers of 5 and 3. A null spec means no hidden layers.
    setShape(numInputs, hiddenSpec ? hiddenSpec[0] : 0, hiddenSpec ? hiddenSpec + 1 : nullptr,
             numOutputs);
    // Drawn in construction order: layer by layer, neuron by neuron, input by input.
    std::vector<float> weights(countWeights());
    // Exactly countWeights() values, so build's slices end at the vector's end.
    for (float& weight : weights) {
        weight = randomLayeredWeight();
    }
    build(weights);
}

LayeredNet::LayeredNet(const LayeredNetWeights* weightSet, int activation)
    : mActivation(activation) {
    setShape(weightSet->getNumInputs(), weightSet->getNumHiddenLayers(),
             weightSet->getHiddenLayerSizes(), weightSet->getNumOutputs());
    std::vector<float> weights;
    weights.reserve(countWeights());
    for (int layer = 0; layer <= mNumHiddenLayers; ++layer) {
        // Each neuron's weights are appended in the same order the random constructor uses, so
        // build reads both the same way.
        const int inputs = weightSet->getLayerInputs(layer);
        for (int j = 0; j < weightSet->getLayerSize(layer); ++j) {
            const float* neuronWeights = weightSet->getNeuronWeights(layer, j);
            weights.insert(weights.end(), neuronWeights, neuronWeights + inputs);
        }
    }
    build(weights);
}

LayeredNet::~LayeredNet() {
    for (std::vector<LayeredNeuron*>& layer : mLayers) {
        for (LayeredNeuron* neuron : layer) {
            delete neuron;
        }
    }
}

void LayeredNet::setShape(int numInputs, int numHiddenLayers, const int* hiddenLayerSizes,
                          int numOutputs) {
    mNumInputs = std::max(numInputs, 0);
    mNumHiddenLayers = std::max(numHiddenLayers, 0);
    mHiddenLayerSizes.clear();
    // hiddenLayerSizes must hold numHiddenLayers entries; a negative size becomes 0.
    for (int i = 0; i < mNumHiddenLayers; ++i) {
        mHiddenLayerSizes.push_back(std::max(hiddenLayerSizes[i], 0));
    }
    mNumOutputs = std::max(numOutputs, 0);
}

int LayeredNet::layerSize(int layer) const {
    if (layer == 0) {
        return mNumInputs;
    }
    // Layer 0 is the inputs, 1..H are hidden and anything above H is the outputs.
    return layer <= mNumHiddenLayers ? mHiddenLayerSizes[layer - 1] : mNumOutputs;
}

int LayeredNet::countWeights() const {
    int count = 0;
    for (int layer = 1; layer <= mNumHiddenLayers + 1; ++layer) {
        // For 3 inputs, hidden {4} and 2 outputs: 4*3 + 2*4 = 20 weights.
        count += layerSize(layer) * layerSize(layer - 1);
    }
    return count;
}

void LayeredNet::build(const std::vector<float>& weights) {
    // Sizing the table once keeps each layer's vector in place, so the previous.data() pointers
    // given to later neurons stay valid.
    mLayers.assign(mNumHiddenLayers + 2, {});
    for (int i = 0; i < mNumInputs; ++i) {
        mLayers[0].push_back(new LayeredNeuron(0, nullptr, nullptr, mActivation));
    }
    const float* next = weights.data();
    for (int layer = 1; layer <= mNumHiddenLayers + 1; ++layer) {
        const std::vector<LayeredNeuron*>& previous = mLayers[layer - 1];
        const int inputs = static_cast<int>(previous.size());
        for (int j = 0; j < layerSize(layer); ++j) {
            // Each neuron gets the previous layer's neurons and a pointer to its own slice; `next`
            // then advances past that slice.
            mLayers[layer].push_back(new LayeredNeuron(inputs, previous.data(), next, mActivation));
            next += inputs;
        }
    }
    // Made after every neuron exists, since the set is built from the finished layers.
    mWeights = std::make_unique<LayeredNetWeights>(mNumInputs, mNumOutputs, mNumHiddenLayers,
                                                   mHiddenLayerSizes.data(), mLayers);
}

void LayeredNet::evaluate(const float* inputs, float* outputs) {
    const std::vector<LayeredNeuron*>& inputLayer = mLayers.front();
    for (size_t i = 0; i < inputLayer.size(); ++i) {
        // inputs must hold at least one value per input neuron.
        inputLayer[i]->setOutput(inputs[i]);
    }
    // Layers go in order, so each one reads the outputs just computed by the layer before.
    for (int layer = 1; layer <= mNumHiddenLayers; ++layer) {
        for (LayeredNeuron* neuron : mLayers[layer]) {
            neuron->update();
        }
    }
    const std::vector<LayeredNeuron*>& outputLayer = mLayers.back();
    for (size_t i = 0; i < outputLayer.size(); ++i) {
        // The output layer is updated here rather than in the loop above, so each value is copied
        // out as soon as it is computed.
        outputLayer[i]->update();
        outputs[i] = outputLayer[i]->getOutput();
    }
}

void LayeredNet::printDebug() const {
    if (mNumOutputs == 0) {
        return;
    }
    const LayeredNeuron* first = mLayers.back().front();
    // An output fed by an empty hidden layer has no weight to show.
    if (first->getNumInputs() == 0) {
        return;
    }
    std::ostringstream text;
    // Uses the stream's default formatting, six significant digits.
    text << first->getWeights()[0];
    std::cout << text.str() << std::endl;
}
