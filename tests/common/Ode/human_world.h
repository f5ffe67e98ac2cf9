// A world with the fitness function's layout: the static ground box and the human of scale 1.3
// standing on it. Members are destroyed in reverse order, so the world outlives its bodies.
#ifndef TARVO_TESTS_COMMON_ODE_HUMAN_WORLD_H
#define TARVO_TESTS_COMMON_ODE_HUMAN_WORLD_H

#include <memory>

#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEHuman.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/Scene.h"

inline constexpr float kStepSize = 0.015f;
inline const Vector3 kStartPosition(0.0f, 6.11f, 0.0f);
inline constexpr float kHumanScale = 1.3f;

struct HumanWorld {
    std::unique_ptr<ODESimulator> simulator;
    std::unique_ptr<ODEBox> ground;
    std::unique_ptr<ODEHuman> human;

    explicit HumanWorld(bool withGround = true)
        : simulator(std::make_unique<ODESimulator>(Scene::GRAVITY_Y, false)) {
        if (withGround) {
            ground = std::make_unique<ODEBox>(simulator.get(), false, false, "", "", 0.0f, -1.0f,
                                              0.0f, 40.0f, 2.0f, 40.0f);
        }
        human = std::make_unique<ODEHuman>(simulator.get(), false, kStartPosition.x,
                                           kStartPosition.y, kStartPosition.z, kHumanScale);
    }

    void step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            simulator->step(kStepSize);
        }
    }
};

#endif
