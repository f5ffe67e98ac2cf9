/*
 * Keeps its own copies of the input pointers and weights; update sums each input's output times
 * its weight and passes the sum through the activation numbered mActivation.
 */
#include "layered_net/LayeredNeuron.h"

#include "layered_net/LayeredActivation.h"

LayeredNeuron::LayeredNeuron(int numInputs, LayeredNeuron* const* inputs, const float* weights,
                             int activation)
    : mActivation(activation), mNumInputs(numInputs > 0 ? numInputs : 0), mOutput(0.0f) {
    // With numInputs > 0, both arrays must hold at least that many entries.
    if (mNumInputs > 0) {
        mInputs.assign(inputs, inputs + mNumInputs);
        mWeights.assign(weights, weights + mNumInputs);
    }
}

void LayeredNeuron::update() {
    if (mNumInputs == 0) {
        return;
    }
    // Rounded to single precision after every term, as the network has always summed.
    float sum = 0.0f;
    for (int k = 0; k < mNumInputs; ++k) {
        const float term = mInputs[k]->mOutput * mWeights[k];
        sum = sum + term;
    }
    mOutput = applyLayeredActivation(mActivation, sum);
}
