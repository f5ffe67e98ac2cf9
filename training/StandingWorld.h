// The ground and the human in one scene, and the standing evaluation of one individual in them.
// The training thread's world stands in the process-wide scene, which the visualization window
// draws; each helper thread of a parallel evaluation builds one in a scene of its own, on its own
// thread.
#ifndef TARVO_TRAINING_STANDINGWORLD_H
#define TARVO_TRAINING_STANDINGWORLD_H

#include <memory>

#include "common/graphics/Vector3.h"
#include "training/EvaluationLoop.h"
#include "training/EvaluationTeam.h"

class FitnessFunction;
class GraphicsController;
class ODEHuman;
class Scene;

class StandingWorld : public EvaluationTeam::Member {
  public:
    // Told of every evaluation on the thread that runs it, so that a test can act at a known
    // point in the middle of a generation.
    class Observer {
      public:
        virtual void started(const build::Individual* individual) = 0;
        // After the score was stored.
        virtual void scored(const build::Individual* individual) = 0;

      protected:
        ~Observer() = default;
    };

    struct Setup {
        int stepsPerEvaluation;
        float fallHeight;
        Vector3 startPosition;
        Observer* observer = nullptr;
    };

    // Adds a static ground box and the human to the scene, which owns them. The display is the
    // window that shows this world, or null.
    StandingWorld(Scene* scene, FitnessFunction& stopSource, GraphicsController* display,
                  const Setup& setup);
    // A world in a scene of its own that nothing draws, destroyed with it; built, used and
    // destroyed on one thread.
    static std::unique_ptr<StandingWorld> inOwnScene(FitnessFunction& stopSource,
                                                     const Setup& setup);
    ~StandingWorld() override;

    // Resets the human, gives it the individual's network, runs the evaluation loop and stores
    // the score in the individual.
    bool evaluate(build::Individual* individual) override;

    ODEHuman* getHuman() const { return mHuman; }
    const EvaluationResult& getLastEvaluation() const { return mLastEvaluation; }

  private:
    StandingWorld(std::unique_ptr<Scene> ownScene, FitnessFunction& stopSource, const Setup& setup);

    std::unique_ptr<Scene> mOwnScene;
    Scene* mScene;
    FitnessFunction& mStopSource;
    GraphicsController* mDisplay;
    Setup mSetup;
    ODEHuman* mHuman = nullptr;
    EvaluationResult mLastEvaluation;
};

#endif
