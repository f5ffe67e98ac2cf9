#ifndef TARVO_COMMON_ODE_SCENE_H
#define TARVO_COMMON_ODE_SCENE_H

#include <vector>

#include "common/Ode/ODESimulator.h"
#include "common/graphics/SceneObject.h"
#include "common/graphics/Timer.h"

// A simulated world: the physics simulator, the fixed step, a wall-clock timer and the objects,
// which the scene owns. The process-wide scene (getInstance) is the training thread's: created on
// first use, never destroyed, and the one the visualization draws. A thread that evaluates beside
// it builds a scene of its own and uses and destroys it on that thread; nothing draws it.
class Scene {
  public:
    static constexpr float GRAVITY_Y = -68.67f;
    static constexpr float STEP_SIZE = 0.015f;

    static Scene* getInstance();

    Scene();
    ~Scene();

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
};

#endif
