#include "common/Ode/brain_adapter.h"

#include <cmath>

namespace {

// ODE asserts on a torque that is NaN or infinite, which an output of inf - inf in the network
// gives: such a hinge gets no torque for the step, and the training goes on.
float finiteOrNone(float torque) {
    return std::isfinite(torque) ? torque : 0.0f;
}

}  // namespace

#ifdef TARVO_LAYERED_BUILD

#include "layered_net/LayeredNet.h"

int runBrain(LayeredNet& brain, const float* sensors, int numSensors, float* outputs,
             int maxOutputs) {
    // evaluate reads and writes whole layers: a network of another shape would run off the arrays.
    if (brain.getNumInputs() > numSensors) {
        return -1;
    }
    if (brain.getNumOutputs() != maxOutputs) {
        return brain.getNumOutputs();
    }
    brain.evaluate(sensors, outputs);
    return maxOutputs;
}

// A layered network is feed-forward: each evaluation starts from its inputs alone.
void clearBrainState(LayeredNet& /*brain*/) {}

float hingeTorque(float output, float gain) {
    return finiteOrNone(output * (build::MAX_JOINT_TORQUE * gain));
}

#else

#include "neat/Network.h"
#include "neat/Node.h"

int runBrain(Network& brain, const double* sensors, int numSensors, double* outputs,
             int maxOutputs) {
    // load_sensor_values takes one value per sensor of the input list.
    int sensorCount = 0;
    for (const Node* input : brain.inputs) {
        if (input->type == SENSOR) {
            ++sensorCount;
        }
    }
    if (sensorCount > numSensors) {
        return -1;
    }
    brain.load_sensor_values(sensors);
    brain.activate();
    int count = 0;
    for (const Node* output : brain.outputs) {
        if (count < maxOutputs) {
            outputs[count] = output->activation;
        }
        ++count;
    }
    return count;
}

void clearBrainState(Network& brain) {
    brain.clear_activation_state();
}

float hingeTorque(double output, float gain) {
    return finiteOrNone(
        static_cast<float>(static_cast<double>(build::MAX_JOINT_TORQUE) * output * gain));
}

#endif
