// Expected torques of one brain update, read back from the bodies' torque accumulators: each hinge
// adds its torque about its axis to its first body and the opposite to its second.
#ifndef TARVO_TESTS_COMMON_ODE_BRAIN_FIXTURE_H
#define TARVO_TESTS_COMMON_ODE_BRAIN_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>

#include "common/Ode/ODEHuman.h"

// Gains per output, in the brain's order: shoulders, elbows, hips, knees, ankles, neck.
inline constexpr float kGains[ODEHuman::NUM_BRAIN_OUTPUTS] = {1, 1, 1, 1, 5, 5, 10, 10, 2, 2, 1};

inline void expectTorques(const ODEHuman& human,
                          const std::array<double, ODEHuman::NUM_HINGES>& hingeTorques) {
    std::map<dBodyID, std::array<double, 3>> expected;
    const auto hinges = human.getBrainHinges();
    for (int k = 0; k < ODEHuman::NUM_HINGES; ++k) {
        dVector3 axis;
        dJointGetHingeAxis(hinges[k], axis);
        for (int a = 0; a < 3; ++a) {
            expected[dJointGetBody(hinges[k], 0)][a] += hingeTorques[k] * axis[a];
            expected[dJointGetBody(hinges[k], 1)][a] -= hingeTorques[k] * axis[a];
        }
    }
    for (ODEObject* part : human.getParts()) {
        const dReal* t = dBodyGetTorque(part->getBody());
        const std::array<double, 3>& want = expected[part->getBody()];
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(t[a], want[a], 1e-3 + 1e-6 * std::abs(want[a])) << "axis " << a;
        }
    }
}

inline void expectNoTorque(const ODEHuman& human) {
    expectTorques(human, {});
}

#endif
