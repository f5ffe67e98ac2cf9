/*
 * Assembles, resets and measures the standing figure. The constructor creates twelve parts, takes
 * the torso's body as the figure's own, records the torso's starting orientation and puts every
 * part in the rest pose. Only after that does it add the hinges, whose anchors are read from the
 * placed parts. Each reset reuses the same placement, after first restoring the parts' order in
 * their collision space. Sensor queries read part positions and velocities, and the forwarding
 * operations loop over getParts, so each one acts on all twelve parts.
 */
#include "common/Ode/ODEHuman.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

constexpr float PI = 3.14159265358979f;
const char* const MODEL_DIR = "./data";

// The model file and side lengths of one box part; the lengths are multiplied by the scale unless
// the mesh sizes the part.
struct PartShape {
    float x, y, z;
    const char* modelFile;
};

// Side lengths per unit of scale.
constexpr PartShape TORSO = {1.0f, 2.0f, 0.5f, "torso.obj"};
// Both sides of the figure load the same -x mesh file.
constexpr PartShape UPPER_ARM = {0.5f, 1.5f, 0.4f, "left_upper_arm.obj"};
constexpr PartShape LOWER_ARM = {0.5f, 1.5f, 0.4f, "left_lower_arm.obj"};
constexpr PartShape UPPER_LEG = {0.6f, 1.7f, 0.5f, "left_upper_leg.obj"};
constexpr PartShape LOWER_LEG = {0.5f, 1.7f, 0.5f, "left_lower_leg.obj"};
constexpr PartShape FOOT = {0.5f, 0.3f, 1.0f, "left_foot.obj"};
constexpr float HEAD_RADIUS = 0.5f;

// With models, ODEBox replaces the zero lengths with the mesh's bounds, so the scale plays no
// part. The position is zero because resetPose places every part afterwards.
ODEBox* makeBox(ODESimulator* simulator, bool useModels, const PartShape& shape, float scale) {
    if (useModels) {
        return new ODEBox(simulator, true, true, MODEL_DIR, shape.modelFile, 0, 0, 0, 0, 0, 0);
    }
    return new ODEBox(simulator, true, false, "", "", 0, 0, 0, shape.x * scale, shape.y * scale,
                      shape.z * scale);
}

dJointID makeHinge(ODESimulator* simulator, ODEObject* first, ODEObject* second, float ax, float ay,
                   float az) {
    // There is no joint group, so each hinge is freed by dJointDestroy in the destructor.
    dJointID hinge = dJointCreateHinge(simulator->getWorld(), nullptr);
    dJointAttach(hinge, first->getBody(), second->getBody());
    dJointSetHingeAnchor(hinge, ax, ay, az);
    // Every axis is the world x axis, so all joints bend in the y-z plane.
    dJointSetHingeAxis(hinge, 1, 0, 0);
    return hinge;
}

// The limits are in radians, measured from the angle at attachment, which is 0 in the rest pose.
void setStops(dJointID hinge, float low, float high) {
    dJointSetHingeParam(hinge, dParamLoStop, low);
    dJointSetHingeParam(hinge, dParamHiStop, high);
}

}  // namespace

ODEHuman::ODEHuman(ODESimulator* simulator, bool useModels, float x, float y, float z, float scale)
    : ODEObject(true, useModels, "", "", x, y, z), mBrain(nullptr) {
    createParts(simulator, useModels, scale);
    // The figure's body is the torso's. The figure never gets a geometry of its own, so its mGeom
    // stays null.
    mBody = mTorso->getBody();
    // This is read before resetPose, which gives every part this same orientation.
    const dReal* q = dBodyGetQuaternion(mBody);
    for (int i = 0; i < 4; ++i) {
        mRestQuaternion[i] = static_cast<float>(q[i]);
    }
    // Placement must come before createHinges, whose anchors are computed from the parts' rest
    // positions.
    resetPose(Vector3(x, y, z));
    createHinges(simulator);
}

ODEHuman::~ODEHuman() {
    // The joints go first, while the bodies they connect still exist.
    for (dJointID hinge :
         {mElbowMinusX, mElbowPlusX, mShoulderMinusX, mShoulderPlusX, mNeck, mHipMinusX, mHipPlusX,
          mKneeMinusX, mKneePlusX, mAnkleMinusX, mAnklePlusX}) {
        dJointDestroy(hinge);
    }
    for (ODEObject* part :
         {static_cast<ODEObject*>(mHead), static_cast<ODEObject*>(mTorso),
          static_cast<ODEObject*>(mUpperArmMinusX), static_cast<ODEObject*>(mUpperArmPlusX),
          static_cast<ODEObject*>(mLowerArmMinusX), static_cast<ODEObject*>(mLowerArmPlusX),
          static_cast<ODEObject*>(mUpperLegMinusX), static_cast<ODEObject*>(mUpperLegPlusX),
          static_cast<ODEObject*>(mLowerLegMinusX), static_cast<ODEObject*>(mLowerLegPlusX),
          static_cast<ODEObject*>(mFootMinusX), static_cast<ODEObject*>(mFootPlusX)}) {
        // ODEBox's destructor destroys each box's body and geometry.
        delete part;
    }
    // The torso's body went with the torso.
    mBody = nullptr;
}

void ODEHuman::createParts(ODESimulator* simulator, bool useModels, float scale) {
    mTorso = makeBox(simulator, useModels, TORSO, scale);
    // The head is always a plain sphere, never a mesh.
    mHead = new ODESphere(simulator, true, false, "", "", 0, 0, 0, HEAD_RADIUS * scale);
    mUpperArmMinusX = makeBox(simulator, useModels, UPPER_ARM, scale);
    mUpperArmPlusX = makeBox(simulator, useModels, UPPER_ARM, scale);
    mLowerArmMinusX = makeBox(simulator, useModels, LOWER_ARM, scale);
    mLowerArmPlusX = makeBox(simulator, useModels, LOWER_ARM, scale);
    mUpperLegMinusX = makeBox(simulator, useModels, UPPER_LEG, scale);
    mUpperLegPlusX = makeBox(simulator, useModels, UPPER_LEG, scale);
    mLowerLegMinusX = makeBox(simulator, useModels, LOWER_LEG, scale);
    mLowerLegPlusX = makeBox(simulator, useModels, LOWER_LEG, scale);
    mFootMinusX = makeBox(simulator, useModels, FOOT, scale);
    mFootPlusX = makeBox(simulator, useModels, FOOT, scale);
}

// Anchors come from the rest pose, where every part has the same orientation, so every hinge
// angle starts at 0. The first body of each hinge fixes the sign of its angle and torque.
void ODEHuman::createHinges(ODESimulator* simulator) {
    // For scale 1 without models and the torso at (0, 10, 0): tx = 0.5 and ty = 1, so the neck
    // anchor is (0, 11, 0) and the shoulders are at (±0.5, 11, 0).
    const Vector3 torso = mTorso->getPosition();
    const float tx = mTorso->getLengthX() / 2;
    const float ty = mTorso->getLengthY() / 2;

    mNeck = makeHinge(simulator, mTorso, mHead, torso.x, torso.y + ty, torso.z);
    setStops(mNeck, -PI / 3, PI / 3);
    mShoulderMinusX =
        makeHinge(simulator, mTorso, mUpperArmMinusX, torso.x - tx, torso.y + ty, torso.z);
    mShoulderPlusX =
        makeHinge(simulator, mTorso, mUpperArmPlusX, torso.x + tx, torso.y + ty, torso.z);

    auto elbow = [&](ODEBox* upper, ODEBox* lower) {
        const Vector3 p = upper->getPosition();
        // The elbow sits at the bottom centre of the upper arm and bends from 0 (straight) to
        // 0.8π, about 144 degrees.
        dJointID hinge =
            makeHinge(simulator, upper, lower, p.x, p.y - upper->getLengthY() / 2, p.z);
        setStops(hinge, 0, 0.8f * PI);
        return hinge;
    };
    mElbowMinusX = elbow(mUpperArmMinusX, mLowerArmMinusX);
    mElbowPlusX = elbow(mUpperArmPlusX, mLowerArmPlusX);

    auto hip = [&](ODEBox* upperLeg) {
        const Vector3 p = upperLeg->getPosition();
        dJointID hinge =
            makeHinge(simulator, mTorso, upperLeg, p.x, p.y + upperLeg->getLengthY() / 2, p.z);
        setStops(hinge, -PI / 6, 3 * PI / 4);
        return hinge;
    };
    mHipMinusX = hip(mUpperLegMinusX);
    mHipPlusX = hip(mUpperLegPlusX);

    // The knee sits on the front face of the thigh.
    auto knee = [&](ODEBox* upperLeg, ODEBox* lowerLeg) {
        const Vector3 p = upperLeg->getPosition();
        dJointID hinge =
            makeHinge(simulator, upperLeg, lowerLeg, p.x, p.y - upperLeg->getLengthY() / 2,
                      p.z + upperLeg->getLengthZ() / 2);
        // The knee bends one way only, from -90 degrees to straight.
        setStops(hinge, -PI / 2, 0);
        return hinge;
    };
    mKneeMinusX = knee(mUpperLegMinusX, mLowerLegMinusX);
    mKneePlusX = knee(mUpperLegPlusX, mLowerLegPlusX);

    auto ankle = [&](ODEBox* lowerLeg, ODEBox* foot) {
        const Vector3 p = lowerLeg->getPosition();
        dJointID hinge =
            makeHinge(simulator, lowerLeg, foot, p.x, p.y - lowerLeg->getLengthY() / 2, p.z);
        setStops(hinge, -PI / 2, PI / 6);
        return hinge;
    };
    mAnkleMinusX = ankle(mLowerLegMinusX, mFootMinusX);
    mAnklePlusX = ankle(mLowerLegPlusX, mFootPlusX);
}

void ODEHuman::placePart(ODEObject* part, float x, float y, float z) {
    dBodyID body = part->getBody();
    dBodySetPosition(body, x, y, z);
    // The force and torque accumulators are cleared along with the velocities, so nothing from
    // before the reset carries into the next step.
    dBodySetForce(body, 0, 0, 0);
    dBodySetTorque(body, 0, 0, 0);
    dBodySetLinearVel(body, 0, 0, 0);
    dBodySetAngularVel(body, 0, 0, 0);
    const dQuaternion q = {mRestQuaternion[0], mRestQuaternion[1], mRestQuaternion[2],
                           mRestQuaternion[3]};
    dBodySetQuaternion(body, q);
}

void ODEHuman::restoreSpaceOrder() {
    // This list must follow createParts' order, which differs from getParts' order (head first,
    // torso last).
    const std::array<ODEObject*, NUM_PARTS> creationOrder = {
        mTorso,          mHead,          mUpperArmMinusX, mUpperArmPlusX,
        mLowerArmMinusX, mLowerArmPlusX, mUpperLegMinusX, mUpperLegPlusX,
        mLowerLegMinusX, mLowerLegPlusX, mFootMinusX,     mFootPlusX};
    for (ODEObject* part : creationOrder) {
        dGeomID geom = part->getGeom();
        dSpaceID space = dGeomGetSpace(geom);
        // A geometry that is outside any space is left alone.
        if (space != nullptr) {
            dSpaceRemove(space, geom);
            dSpaceAdd(space, geom);
        }
    }
}

// The arms hang beside the torso, tops level with its top; the legs hang under it, inset from its
// sides; each foot sits under its lower leg, pushed forwards by half the leg's depth. The +x parts
// use the lengths of their -x twins.
void ODEHuman::resetPose(Vector3 centre) {
    const float x = centre.x;
    const float y = centre.y;
    const float z = centre.z;
    // The stored position is only a copy; getPosition reads the torso body.
    mPosition = centre;

    const float tx = mTorso->getLengthX() / 2;
    const float ty = mTorso->getLengthY() / 2;
    const float r = mHead->getRadius();
    const ODEBox& ua = *mUpperArmMinusX;
    const ODEBox& la = *mLowerArmMinusX;
    const ODEBox& ul = *mUpperLegMinusX;
    const ODEBox& ll = *mLowerLegMinusX;
    const ODEBox& f = *mFootMinusX;

    restoreSpaceOrder();
    placePart(mTorso, x, y, z);
    // The head rests on top of the torso, its centre one radius above it.
    placePart(mHead, x, y + ty + r, z);

    auto placePair = [&](ODEObject* minus, ODEObject* plus, float dx, float py, float pz) {
        placePart(minus, x - dx, py, pz);
        placePart(plus, x + dx, py, pz);
    };
    // For scale 1 without models and centre (0, 10, 0): head at y 11.5; upper arms at x ±0.75, y
    // 10.25; lower arms at y 8.75; upper legs at x ±0.2, y 8.15; lower legs at x ±0.25, y 6.45;
    // feet at x ±0.25, y 5.45, z 0.25.
    placePair(mUpperArmMinusX, mUpperArmPlusX, tx + ua.getLengthX() / 2,
              y + ty - ua.getLengthY() / 2, z);
    placePair(mLowerArmMinusX, mLowerArmPlusX, tx + la.getLengthX() / 2,
              y + ty - ua.getLengthY() - la.getLengthY() / 2, z);
    placePair(mUpperLegMinusX, mUpperLegPlusX, tx - ul.getLengthX() / 2,
              y - ty - ul.getLengthY() / 2, z);
    placePair(mLowerLegMinusX, mLowerLegPlusX, tx - ll.getLengthX() / 2,
              y - ty - ul.getLengthY() - ll.getLengthY() / 2, z);
    placePair(mFootMinusX, mFootPlusX, tx - f.getLengthX() / 2,
              y - ty - ul.getLengthY() - ll.getLengthY() - f.getLengthY() / 2,
              z + ll.getLengthZ() / 2);
}

Vector3 ODEHuman::getPosition() {
    // Reads the torso body directly rather than a geometry, because the figure has none.
    const dReal* p = dBodyGetPosition(mBody);
    mPosition =
        Vector3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    return mPosition;
}

Vector3 ODEHuman::getHeadPosition() {
    return mHead->getPosition();
}

float ODEHuman::getHeadHeightAboveFoot() {
    // Measured against the -x foot only, with the difference taken in double.
    const double head = mHead->getPosition().y;
    const double foot = mFootMinusX->getPosition().y;
    return static_cast<float>(head - foot);
}

float ODEHuman::getFeetDistanceZ() {
    const double d =
        static_cast<double>(mFootMinusX->getPosition().z) - mFootPlusX->getPosition().z;
    // A body flung out of range (or to NaN) must not turn the conversion into undefined behaviour.
    constexpr double LIMIT = std::numeric_limits<std::int32_t>::max();
    // Written as a negated less-than so that NaN, for which every comparison is false, also takes
    // this branch.
    if (!(std::fabs(d) < LIMIT)) {
        return static_cast<float>(LIMIT);
    }
    // Truncates toward zero: d = -2.7 becomes -2, which is returned as 2.
    const std::int32_t whole = static_cast<std::int32_t>(d);
    return static_cast<float>(whole < 0 ? -whole : whole);
}

float ODEHuman::getFeetSumZ() {
    return mFootMinusX->getPosition().z + mFootPlusX->getPosition().z;
}

float ODEHuman::getFeetSumY() {
    return mFootMinusX->getPosition().y + mFootPlusX->getPosition().y;
}

float ODEHuman::getFootMinusXHeight() {
    return mFootMinusX->getPosition().y;
}

float ODEHuman::getFootPlusXHeight() {
    return mFootPlusX->getPosition().y;
}

bool ODEHuman::isFootMinusXMovingDown() const {
    // Index 1 is the y component of the foot body's velocity, and y grows upwards in the pose
    // built here.
    return dBodyGetLinearVel(mFootMinusX->getBody())[1] < 0;
}

bool ODEHuman::isFootPlusXMovingDown() const {
    return dBodyGetLinearVel(mFootPlusX->getBody())[1] < 0;
}

std::array<ODEObject*, ODEHuman::NUM_PARTS> ODEHuman::getParts() const {
    return {mHead,          mUpperArmMinusX, mUpperArmPlusX, mLowerArmMinusX,
            mLowerArmPlusX, mUpperLegMinusX, mUpperLegPlusX, mLowerLegMinusX,
            mLowerLegPlusX, mFootMinusX,     mFootPlusX,     mTorso};
}

std::array<dJointID, ODEHuman::NUM_HINGES> ODEHuman::getBrainHinges() const {
    return {mShoulderMinusX, mShoulderPlusX, mElbowMinusX, mElbowPlusX, mHipMinusX, mHipPlusX,
            mKneeMinusX,     mKneePlusX,     mAnkleMinusX, mAnklePlusX, mNeck};
}

void ODEHuman::draw() {
    for (ODEObject* part : getParts()) {
        part->draw();
    }
}

void ODEHuman::buildDisplayList() {
    for (ODEObject* part : getParts()) {
        part->buildDisplayList();
    }
}

void ODEHuman::setUserFlag(bool flag) {
    // The figure's own flag is set along with every part's.
    mUserFlag = flag;
    for (ODEObject* part : getParts()) {
        part->setUserFlag(flag);
    }
}

void ODEHuman::addForce(float fx, float fy, float fz) {
    for (ODEObject* part : getParts()) {
        // Each part gets the full force, so the figure as a whole receives twelve times it.
        dBodyAddForce(part->getBody(), fx, fy, fz);
    }
}

void ODEHuman::dampVelocity(float factor) {
    for (ODEObject* part : getParts()) {
        // Each part damps its own velocity by the rules of ODEObject::dampVelocity.
        part->dampVelocity(factor);
    }
}

void ODEHuman::setLinearVel(float x, float y, float z) {
    for (ODEObject* part : getParts()) {
        // Sets the same velocity on every part, overwriting their motion relative to each other.
        part->setLinearVel(x, y, z);
    }
}
