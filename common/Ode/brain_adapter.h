#ifndef TARVO_COMMON_ODE_BRAIN_ADAPTER_H
#define TARVO_COMMON_ODE_BRAIN_ADAPTER_H

#include "common/BuildConfig.h"

// The one place where the body talks to its build's brain type.

// Feeds numSensors values to the brain, runs it and stores at most maxOutputs outputs. Answers
// the number of outputs the brain has, or -1 (running nothing) when the brain expects more sensor
// values than numSensors; a count other than maxOutputs means the outputs must not be applied.
int runBrain(build::Brain& brain, const build::BrainValue* sensors, int numSensors,
             build::BrainValue* outputs, int maxOutputs);

// Forgets whatever the brain kept from earlier updates, so that what it answers depends only on
// the sensor values it is fed from now on.
void clearBrainState(build::Brain& brain);

// The torque one brain output applies to a hinge of the given gain; 0 where that is not a finite
// number (a NaN or infinite output), which must never reach ODE.
float hingeTorque(build::BrainValue output, float gain);

#endif
