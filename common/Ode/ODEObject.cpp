/*
 * Common handling of a shape's ODE geometry and optional rigid body. The constructor leaves both
 * null. A shape's constructor creates its geometry and calls attachGeom, and its destructor calls
 * destroyBodyAndGeom. The stored position mirrors the geometry whenever there is one. Each body
 * operation returns without effect when the object is static or has no body yet.
 */
#include "common/Ode/ODEObject.h"

#include <algorithm>
#include <utility>

namespace {

constexpr float DAMPING_THRESHOLD = 0.2f;
constexpr float MAX_MASS = 100.0f;
constexpr float MIN_MASS = 0.5f;

}  // namespace

ODEObject::ODEObject(bool hasBody, bool useModel, std::string modelDir, std::string modelFile,
                     float x, float y, float z)
    : SceneObject(true, useModel, std::move(modelDir), std::move(modelFile), x, y, z),
      mBody(nullptr),
      mGeom(nullptr),
      mHasBody(hasBody),
      mUserFlag(false),
      mSavedPosition(0.0f, 0.0f, 0.0f) {}

// An object without geometry (the human, whose parts carry the geometries) only stores the
// position.
void ODEObject::setPosition(float x, float y, float z) {
    mPosition = Vector3(x, y, z);
    if (mGeom != nullptr) {
        dGeomSetPosition(mGeom, x, y, z);
    }
}

Vector3 ODEObject::getPosition() {
    if (mGeom != nullptr) {
        const dReal* p = dGeomGetPosition(mGeom);
        mPosition =
            Vector3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    }
    return mPosition;
}

void ODEObject::setRotation(int axis, float angle) {
    if (mGeom == nullptr || axis < 0 || axis > 2) {
        return;
    }
    dReal direction[3] = {0, 0, 0};
    direction[axis] = 1;
    dQuaternion q;
    // The quaternion replaces the geometry's whole orientation, so earlier rotations about other
    // axes are lost rather than combined.
    dQFromAxisAndAngle(q, direction[0], direction[1], direction[2], angle);
    dGeomSetQuaternion(mGeom, q);
}

void ODEObject::buildDisplayList() {
    SceneObject::buildDisplayList();
}

bool ODEObject::savePosition(int /*unused*/) {
    mSavedPosition = mPosition;
    return true;
}

void ODEObject::setUserFlag(bool flag) {
    mUserFlag = flag;
}

void ODEObject::addForce(float fx, float fy, float fz) {
    if (mHasBody && mBody != nullptr) {
        dBodyAddForce(mBody, fx, fy, fz);
    }
}

void ODEObject::dampVelocity(float factor) {
    if (!mHasBody || mBody == nullptr) {
        return;
    }
    const dReal* lin = dBodyGetLinearVel(mBody);
    const dReal* ang = dBodyGetAngularVel(mBody);
    dReal v[3];
    dReal w[3];
    for (int i = 0; i < 3; ++i) {
        // With factor 2, linear velocity (1.0, 0.1, -3.0) becomes (0.5, 0.1, -3.0), and an angular
        // component of 1.0 becomes 0.1.
        v[i] = lin[i] > DAMPING_THRESHOLD ? lin[i] / factor : lin[i];
        w[i] = ang[i] > DAMPING_THRESHOLD ? ang[i] / (5 * factor) : ang[i];
    }
    dBodySetLinearVel(mBody, v[0], v[1], v[2]);
    dBodySetAngularVel(mBody, w[0], w[1], w[2]);
}

void ODEObject::setLinearVel(float x, float y, float z) {
    if (mHasBody && mBody != nullptr) {
        dBodySetLinearVel(mBody, x, y, z);
    }
}

Vector3 ODEObject::getLinearVel() const {
    if (!mHasBody || mBody == nullptr) {
        return Vector3(0.0f, 0.0f, 0.0f);
    }
    const dReal* v = dBodyGetLinearVel(mBody);
    return Vector3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void ODEObject::setMass(float mass) {
    if (!mHasBody || mBody == nullptr) {
        return;
    }
    // A mass of 150 becomes 100, and 0.2 becomes 0.5.
    const float total = std::max(std::min(mass, MAX_MASS), MIN_MASS);
    dMass record;
    dMassSetZero(&record);
    // Starting from the body's current mass lets dMassAdjust keep its distribution and scale its
    // inertia to the new total.
    dBodyGetMass(mBody, &record);
    dMassAdjust(&record, total);
    dBodySetMass(mBody, &record);
}

void ODEObject::attachGeom(dWorldID world, dGeomID geom, float x, float y, float z) {
    mGeom = geom;
    if (mHasBody) {
        mBody = dBodyCreate(world);
        // The geometry is bound to the body, so moving one moves the other.
        dGeomSetBody(mGeom, mBody);
    } else {
        // A static geometry has no body and stays where it is put.
        dGeomSetBody(mGeom, nullptr);
    }
    // The qualified call runs this class's version even when the constructing shape overrides
    // setPosition.
    ODEObject::setPosition(x, y, z);
}

void ODEObject::destroyBodyAndGeom() {
    // Each handle is nulled after it is destroyed, so a second call does nothing.
    if (mHasBody && mBody != nullptr) {
        dBodyDestroy(mBody);
        mBody = nullptr;
    }
    if (mGeom != nullptr) {
        dGeomDestroy(mGeom);
        mGeom = nullptr;
    }
}
