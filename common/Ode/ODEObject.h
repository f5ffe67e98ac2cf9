#ifndef TARVO_COMMON_ODE_ODEOBJECT_H
#define TARVO_COMMON_ODE_ODEOBJECT_H

#include <ode/ode.h>

#include <string>

#include "common/graphics/SceneObject.h"

// A scene object with an ODE collision geometry and, when dynamic, a rigid body. The shapes create
// both; this class only handles them.
class ODEObject : public SceneObject {
  public:
    ODEObject(bool hasBody, bool useModel, std::string modelDir, std::string modelFile, float x,
              float y, float z);

    // Moves the geometry, and with it the body attached to it.
    void setPosition(float x, float y, float z) override;
    // Reads the geometry's position and keeps it as the stored position.
    Vector3 getPosition() override;
    // Turns the geometry about axis 0 (x), 1 (y) or 2 (z); other axis codes do nothing.
    void setRotation(int axis, float angle) override;
    void buildDisplayList() override;
    // Saves the stored position, not a fresh reading of the geometry.
    bool savePosition(int unused) override;

    virtual void setUserFlag(bool flag);
    virtual void addForce(float fx, float fy, float fz);
    // Divides every positive linear component above 0.2 by factor and every positive angular one
    // above 0.2 by 5 * factor; negative components stay as they are.
    virtual void dampVelocity(float factor);

    dBodyID getBody() const { return mBody; }
    void setBody(dBodyID body) { mBody = body; }
    dGeomID getGeom() const { return mGeom; }
    void setGeom(dGeomID geom) { mGeom = geom; }
    bool hasBody() const { return mHasBody; }
    bool getUserFlag() const { return mUserFlag; }
    Vector3 getSavedPosition() const { return mSavedPosition; }
    void setLinearVel(float x, float y, float z);
    Vector3 getLinearVel() const;
    // Rescales the body's mass to the given total, clamped to 0.5..100.
    void setMass(float mass);

  protected:
    // Takes the shape's new geometry, gives it a body in the world when the object is dynamic and
    // places it; the shapes' constructors call it.
    void attachGeom(dWorldID world, dGeomID geom, float x, float y, float z);
    // Destroys the body (when there is one) and the geometry; the shapes' destructors call it.
    void destroyBodyAndGeom();

    dBodyID mBody;
    dGeomID mGeom;
    bool mHasBody;
    bool mUserFlag;
    Vector3 mSavedPosition;
};

#endif
