#include "common/Assert.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/brain_adapter.h"

namespace {

// Per output, in the brain's order: shoulders, elbows, hips, knees, ankles, neck.
constexpr float HINGE_GAINS[ODEHuman::NUM_BRAIN_OUTPUTS] = {1, 1, 1, 1, 5, 5, 10, 10, 2, 2, 1};

}  // namespace

void ODEHuman::setBrain(build::Brain* brain) {
    mBrain = brain;
    if (mBrain != nullptr) {
        clearBrainState(*mBrain);
    }
}

// Sensors: the head's velocity, its height above the -x foot, then the hinge angles in the
// output order, so sensor 4 + k reads the hinge that output k drives.
void ODEHuman::readSensors(build::BrainValue* values) {
    const dReal* velocity = dBodyGetLinearVel(mHead->getBody());
    values[0] = static_cast<build::BrainValue>(velocity[0]);
    values[1] = static_cast<build::BrainValue>(velocity[1]);
    values[2] = static_cast<build::BrainValue>(velocity[2]);
    values[3] = getHeadHeightAboveFoot();
    const std::array<dJointID, NUM_HINGES> hinges = getBrainHinges();
    for (int k = 0; k < NUM_HINGES; ++k) {
        values[4 + k] = static_cast<build::BrainValue>(dJointGetHingeAngle(hinges[k]));
    }
}

void ODEHuman::updateBrain() {
    if (build::kSkipMissingBrain && mBrain == nullptr) {
        return;
    }
    if (!TARVO_ASSERT(mBrain)) {
        return;
    }
    build::BrainValue sensors[NUM_BRAIN_INPUTS];
    readSensors(sensors);
    build::BrainValue outputs[NUM_BRAIN_OUTPUTS];
    const int i = runBrain(*mBrain, sensors, NUM_BRAIN_INPUTS, outputs, NUM_BRAIN_OUTPUTS);
    const bool brainTakesSensors = i >= 0;
    if (!TARVO_ASSERT(brainTakesSensors) || !TARVO_ASSERT(NUM_BRAIN_OUTPUTS == i)) {
        return;
    }
    const std::array<dJointID, NUM_HINGES> hinges = getBrainHinges();
    for (int k = 0; k < NUM_BRAIN_OUTPUTS; ++k) {
        dJointAddHingeTorque(hinges[k], hingeTorque(outputs[k], HINGE_GAINS[k]));
    }
}
