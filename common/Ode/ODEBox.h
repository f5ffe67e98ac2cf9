#ifndef TARVO_COMMON_ODE_ODEBOX_H
#define TARVO_COMMON_ODE_ODEBOX_H

#include "common/Ode/ODEObject.h"
#include "common/Ode/ODESimulator.h"

// A box geometry, with a rigid body when dynamic. With a mesh it takes its side lengths from the
// mesh's bounding box. A body keeps ODE's default mass (1, unit inertia).
class ODEBox : public ODEObject {
  public:
    ODEBox(ODESimulator* simulator, bool hasBody, bool useModel, std::string modelDir,
           std::string modelFile, float x, float y, float z, float lengthX, float lengthY,
           float lengthZ);
    ~ODEBox() override;

    void draw() override;
    // The six faces, counter-clockwise seen from outside, around the current origin.
    void drawBox() const;

    float getLengthX() const { return mLengthX; }
    float getLengthY() const { return mLengthY; }
    float getLengthZ() const { return mLengthZ; }

  private:
    // Takes the side lengths from the loaded mesh; a mesh without vertices keeps the arguments.
    void sizeFromModel();

    float mLengthX;
    float mLengthY;
    float mLengthZ;
};

#endif
