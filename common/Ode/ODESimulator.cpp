/*
 * Wraps one ODE world, a top-level simple space and a contact joint group, and advances them one
 * step at a time. The constructor and step call prepareThread first. step runs the collision pass
 * through nearCallback, which descends into nested spaces and hands each geometry pair to
 * collidePair. collidePair either records a sensor's depth or adds contact joints to the group,
 * which is emptied once the world has been integrated.
 */
#include "common/Ode/ODESimulator.h"

#include <mutex>

#include "common/Ode/OdeMessages.h"

namespace {

bool isSensorPairIgnored(unsigned long bits1, unsigned long bits2) {
    // Matches a sensor paired with an ignored geometry, in either order; two sensors do not match.
    return (bits1 == ODESimulator::SENSOR_COLLIDE_BITS &&
            bits2 == ODESimulator::SENSOR_IGNORED_COLLIDE_BITS) ||
           (bits1 == ODESimulator::SENSOR_IGNORED_COLLIDE_BITS &&
            bits2 == ODESimulator::SENSOR_COLLIDE_BITS);
}

void collideSpaces(void* data, dGeomID o1, dGeomID o2) {
    // Tests the two spaces' geometries against each other, then each space's geometries among
    // themselves.
    dSpaceCollide2(o1, o2, data, &ODESimulator::nearCallback);
    if (dGeomIsSpace(o1)) {
        dSpaceCollide(reinterpret_cast<dSpaceID>(o1), data, &ODESimulator::nearCallback);
    }
    if (dGeomIsSpace(o2)) {
        dSpaceCollide(reinterpret_cast<dSpaceID>(o2), data, &ODESimulator::nearCallback);
    }
}

}  // namespace

void ODESimulator::prepareThread() {
    static std::once_flag initialised;
    std::call_once(initialised, [] {
        dInitODE2(0);
        OdeMessages::install();
    });
    // ODE keeps per-thread collision caches; allocating them twice on a thread is harmless, but
    // the call is not free, so each thread does it once.
    thread_local bool threadReady = false;
    if (!threadReady) {
        dAllocateODEDataForThread(dAllocateMaskAll);
        threadReady = true;
    }
}

ODESimulator::ODESimulator(float gravityY, bool softContacts) {
    // ODE must be initialised before dWorldCreate.
    prepareThread();
    mSoftContacts = softContacts;
    // Stays -1 until the first step has run.
    mSensedDepth = -1.0f;
    mWorld = dWorldCreate();
    dWorldSetGravity(mWorld, 0, gravityY, 0);
    mSpace = dSimpleSpaceCreate(nullptr);
    mContactGroup = dJointGroupCreate(0);
    dWorldSetERP(mWorld, WORLD_ERP);
    dWorldSetCFM(mWorld, WORLD_CFM);
    mThreading = dThreadingAllocateSelfThreadedImplementation();
    dWorldSetStepThreadingImplementation(mWorld, dThreadingImplementationGetFunctions(mThreading),
                                         mThreading);
}

ODESimulator::~ODESimulator() {
    // The world still uses its threading implementation while it is destroyed.
    dWorldDestroy(mWorld);
    dThreadingFreeImplementation(mThreading);
    dJointGroupDestroy(mContactGroup);
    // The space goes too, or it leaks; its geometries belong to their objects and are only
    // detached from it.
    dSpaceSetCleanup(mSpace, 0);
    dSpaceDestroy(mSpace);
}

void ODESimulator::step(float dt) {
    prepareThread();
    mStepSensedDepth = -1.0f;
    dSpaceCollide(mSpace, this, &ODESimulator::nearCallback);
    // This is published only after the whole pass, so getSensedDepth never shows a partial
    // minimum.
    mSensedDepth = mStepSensedDepth;
    dWorldStep(mWorld, dt);
    // The contacts exist while the world steps and are gone afterwards, so each one lasts exactly
    // one step.
    dJointGroupEmpty(mContactGroup);
}

void ODESimulator::fillSurface(dSurfaceParameters& surface) const {
    surface = dSurfaceParameters{};
    // Infinite friction with mode 0 gives hard contacts that never slide; soft contacts add CFM
    // and slip.
    surface.mu = dInfinity;
    if (mSoftContacts) {
        surface.mode = dContactSoftCFM | dContactSlip1 | dContactSlip2 | dContactApprox1;
        surface.slip1 = SOFT_SLIP;
        surface.slip2 = SOFT_SLIP;
        surface.soft_cfm = SOFT_CFM;
    }
}

void ODESimulator::nearCallback(void* data, dGeomID o1, dGeomID o2) {
    if (dGeomIsSpace(o1) || dGeomIsSpace(o2)) {
        collideSpaces(data, o1, o2);
        return;
    }
    static_cast<ODESimulator*>(data)->collidePair(o1, o2);
}

void ODESimulator::collidePair(dGeomID o1, dGeomID o2) {
    const unsigned long bits1 = dGeomGetCollideBits(o1);
    const unsigned long bits2 = dGeomGetCollideBits(o2);
    if (isSensorPairIgnored(bits1, bits2)) {
        return;
    }

    dContactGeom points[MAX_CONTACTS];
    // n is between 0 and MAX_CONTACTS.
    const int n = dCollide(o1, o2, MAX_CONTACTS, points, sizeof(dContactGeom));

    // Bodies already joined by a hinge never collide: such contacts fight the joint and can keep
    // the solver from converging.
    dBodyID b1 = dGeomGetBody(o1);
    dBodyID b2 = dGeomGetBody(o2);
    // Any joint except a contact joint counts; a geometry without a body skips the check.
    if (b1 != nullptr && b2 != nullptr && n > 0 &&
        dAreConnectedExcluding(b1, b2, dJointTypeContact)) {
        return;
    }

    if (bits1 == SENSOR_COLLIDE_BITS || bits2 == SENSOR_COLLIDE_BITS) {
        if (n >= 1) {
            const float depth = static_cast<float>(points[0].depth);
            // Keeps the smallest first-point depth over all sensor pairs in this pass: depths 0.3
            // then 0.1 leave 0.1.
            if (mStepSensedDepth == -1.0f || depth < mStepSensedDepth) {
                mStepSensedDepth = depth;
            }
        }
        // A sensor pair never makes contact joints, even when it touches.
        return;
    }

    for (int i = 0; i < n; ++i) {
        dContact contact{};
        fillSurface(contact.surface);
        contact.geom = points[i];
        dJointID joint = dJointCreateContact(mWorld, mContactGroup, &contact);
        // A null body ties the contact to the static environment.
        dJointAttach(joint, b1, b2);
    }
}
