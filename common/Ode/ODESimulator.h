#ifndef TARVO_COMMON_ODE_ODESIMULATOR_H
#define TARVO_COMMON_ODE_ODESIMULATOR_H

#include <ode/ode.h>

// The rigid-body world with its collision space and contact handling, advanced one fixed step at a
// time. Its geometries make contact joints for one step only. A geometry whose collide bits are
// SENSOR_COLLIDE_BITS makes no contacts and instead reports how deeply it penetrates.
class ODESimulator {
  public:
    static constexpr int MAX_CONTACTS = 64;
    static constexpr unsigned long SENSOR_COLLIDE_BITS = 20;
    static constexpr unsigned long SENSOR_IGNORED_COLLIDE_BITS = 10;
    static constexpr dReal WORLD_ERP = 0.8;
    static constexpr dReal WORLD_CFM = 0.001;
    static constexpr dReal SOFT_SLIP = 0.1;
    static constexpr dReal SOFT_CFM = 0.01;

    // The near callback works through process-wide state, so the most recently constructed
    // simulator is the one whose steps make contacts; one simulator steps at a time.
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

    static void nearCallback(void* data, dGeomID o1, dGeomID o2);

  private:
    dWorldID mWorld;
    dSpaceID mSpace;
    dJointGroupID mContactGroup;
    float mSensedDepth;
};

#endif
