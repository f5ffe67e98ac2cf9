#ifndef TARVO_COMMON_ODE_ODEHUMAN_H
#define TARVO_COMMON_ODE_ODEHUMAN_H

#include <array>

#include "common/BrainShape.h"
#include "common/BuildConfig.h"
#include "common/Ode/ODEBox.h"
#include "common/Ode/ODEObject.h"
#include "common/Ode/ODESimulator.h"
#include "common/Ode/ODESphere.h"

// The figure that learns to stand: a spherical head and eleven boxes joined by eleven hinges whose
// axes all lie along x in the rest pose, so every joint bends it forwards or backwards. Its body
// is the torso's; its parts carry the geometries. A brain reads fifteen sensors once per step and
// drives the hinges with eleven outputs.
class ODEHuman : public ODEObject {
  public:
    static constexpr int NUM_PARTS = 12;
    static constexpr int NUM_HINGES = 11;
    static constexpr int NUM_BRAIN_INPUTS = brain::NUM_INPUTS;
    static constexpr int NUM_BRAIN_OUTPUTS = brain::NUM_OUTPUTS;

    // Builds the figure in its rest pose with the torso centre at (x, y, z). With models, every
    // box is sized from its mesh in "./data" and the scale applies to the head only.
    ODEHuman(ODESimulator* simulator, bool useModels, float x, float y, float z, float scale);
    ~ODEHuman() override;

    // Back to the rest pose around the torso centre, motionless and with no force or torque, with
    // the parts' geometries in the order a new figure has in its space.
    void resetPose(Vector3 centre);

    // The torso's position.
    Vector3 getPosition() override;
    Vector3 getHeadPosition();
    float getHeadHeightAboveFoot();
    // |distance of the feet along z|, truncated to a whole number.
    float getFeetDistanceZ();
    float getFeetSumZ();
    float getFeetSumY();
    float getFootMinusXHeight();
    float getFootPlusXHeight();
    bool isFootMinusXMovingDown() const;
    bool isFootPlusXMovingDown() const;

    void draw() override;
    void buildDisplayList() override;
    void setUserFlag(bool flag) override;
    void addForce(float fx, float fy, float fz) override;
    void dampVelocity(float factor) override;
    void setLinearVel(float x, float y, float z);

    // The brain stays the caller's; it must outlive the updates that use it. Its state from any
    // earlier use is cleared, so that the body's motion from here on depends on the brain alone.
    void setBrain(build::Brain* brain);
    build::Brain* getBrain() const { return mBrain; }
    // One sense-think-act cycle; its torques act during the next physics step.
    void updateBrain();
    // The fifteen sensor values the brain is fed, in its input order.
    void readSensors(build::BrainValue* values);

    // Parts in the order the forwarding operations use: head, the limbs (-x before +x), torso.
    std::array<ODEObject*, NUM_PARTS> getParts() const;
    // Hinges in the brain's output order: shoulders, elbows, hips, knees, ankles, neck.
    std::array<dJointID, NUM_HINGES> getBrainHinges() const;

  private:
    build::Brain* mBrain;
    // The torso's orientation when it was made (ODE order w, x, y, z); every reset restores it.
    float mRestQuaternion[4];

  public:
    ODESphere* mHead;
    ODEBox* mTorso;
    ODEBox* mUpperArmMinusX;
    ODEBox* mUpperArmPlusX;
    ODEBox* mLowerArmMinusX;
    ODEBox* mLowerArmPlusX;
    ODEBox* mUpperLegMinusX;
    ODEBox* mUpperLegPlusX;
    ODEBox* mLowerLegMinusX;
    ODEBox* mLowerLegPlusX;
    ODEBox* mFootMinusX;
    ODEBox* mFootPlusX;

    dJointID mElbowMinusX;
    dJointID mElbowPlusX;
    dJointID mShoulderMinusX;
    dJointID mShoulderPlusX;
    dJointID mNeck;
    dJointID mHipMinusX;
    dJointID mHipPlusX;
    dJointID mKneeMinusX;
    dJointID mKneePlusX;
    dJointID mAnkleMinusX;
    dJointID mAnklePlusX;

  private:
    void createParts(ODESimulator* simulator, bool useModels, float scale);
    void createHinges(ODESimulator* simulator);
    // ODE orders a space's geometries by how they moved, and collision and contact order (and so
    // the solver's rounding) follow that order: putting the parts back in creation order, each to
    // the front as when it was made, gives every evaluation the order of a fresh figure.
    void restoreSpaceOrder();
    // Puts one part at (x, y, z) in the rest orientation, at rest.
    void placePart(ODEObject* part, float x, float y, float z);
};

#endif
