#ifndef TARVO_COMMON_ODE_SCENE_H
#define TARVO_COMMON_ODE_SCENE_H

#include <vector>

#include "common/Ode/ODESimulator.h"
#include "common/graphics/SceneObject.h"
#include "common/graphics/Timer.h"

// The process-wide simulated world: the physics simulator, the fixed step, a wall-clock timer and
// the drawable objects, which the scene owns. Created on first use and never destroyed; used on
// the training thread only.
class Scene {
  public:
    static constexpr float GRAVITY_Y = -68.67f;
    static constexpr float STEP_SIZE = 0.015f;

    static Scene* getInstance();

    // Takes ownership of the object; it is drawn after every object added before it.
    void addObject(SceneObject* object);
    // One physics step of mStepSize.
    void step();
    // Draws every object in the order they were added.
    void drawAll();
    // Deletes every object, the last added first. The simulator and the timer stay.
    void clear();

    const std::vector<SceneObject*>& getObjects() const { return mObjects; }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Read directly by the fitness function.
    std::vector<SceneObject*> mObjects;
    ODESimulator* mSimulator;
    Timer mTimer;
    float mStepSize;

  private:
    Scene();
    // Never runs: the scene lives until the process ends.
    ~Scene();
};

#endif
