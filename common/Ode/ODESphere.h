#ifndef TARVO_COMMON_ODE_ODESPHERE_H
#define TARVO_COMMON_ODE_ODESPHERE_H

#include "common/Ode/ODEObject.h"
#include "common/Ode/ODESimulator.h"

// A sphere geometry, with a rigid body when dynamic. A mesh, when used, is drawn but never sizes
// it.
class ODESphere : public ODEObject {
  public:
    ODESphere(ODESimulator* simulator, bool hasBody, bool useModel, std::string modelDir,
              std::string modelFile, float x, float y, float z, float radius);
    ~ODESphere() override;

    void draw() override;

    float getRadius() const { return mRadius; }

  private:
    float mRadius;
};

#endif
