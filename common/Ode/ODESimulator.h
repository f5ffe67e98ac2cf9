#ifndef TARVO_COMMON_ODE_ODESIMULATOR_H
#define TARVO_COMMON_ODE_ODESIMULATOR_H

#include <ode/ode.h>

// The rigid-body world with its collision space and contact handling, advanced one fixed step at a
// time. Its geometries make contact joints for one step only. A geometry whose collide bits are
// SENSOR_COLLIDE_BITS makes no contacts and instead reports how deeply it penetrates. Simulators
// share nothing, so that several threads may each step one of their own at the same time; every
// call on one simulator and its objects happens on one thread at a time.
class ODESimulator {
  public:
    static constexpr int MAX_CONTACTS = 64;
    static constexpr unsigned long SENSOR_COLLIDE_BITS = 20;
    static constexpr unsigned long SENSOR_IGNORED_COLLIDE_BITS = 10;
    static constexpr dReal WORLD_ERP = 0.8;
    static constexpr dReal WORLD_CFM = 0.001;
    static constexpr dReal SOFT_SLIP = 0.1;
    static constexpr dReal SOFT_CFM = 0.01;

    ODESimulator(float gravityY, bool softContacts);
    // ODE itself stays initialised: it is set up once per process and other simulators may follow.
    ~ODESimulator();

    ODESimulator(const ODESimulator&) = delete;
    ODESimulator& operator=(const ODESimulator&) = delete;

    // Initialises ODE once per process and gives the calling thread ODE's per-thread data. The
    // constructor and step call it; a thread that only builds bodies may call it at its start.
    static void prepareThread();

    // Collides, makes the contact joints, integrates over dt (> 0) and drops the contacts again.
    void step(float dt);

    dWorldID getWorld() const { return mWorld; }
    dSpaceID getSpace() const { return mSpace; }
    dJointGroupID getContactGroup() const { return mContactGroup; }
    // Smallest sensor penetration of the last step; -1 when no sensor touched anything.
    float getSensedDepth() const { return mSensedDepth; }

    // ODE's near callback; data is the simulator whose world receives the contact joints.
    static void nearCallback(void* data, dGeomID o1, dGeomID o2);

  private:
    void collidePair(dGeomID o1, dGeomID o2);
    void fillSurface(dSurfaceParameters& surface) const;

    dWorldID mWorld;
    dSpaceID mSpace;
    dJointGroupID mContactGroup;
    float mSensedDepth;
    bool mSoftContacts;
    // Collected by the near callback during the current step's collision pass.
    float mStepSensedDepth = -1.0f;
    // ODE's default threading implementation is shared by every world and fails when two threads
    // step two worlds at once, so each world gets one of its own.
    dThreadingImplementationID mThreading;
};

#endif
