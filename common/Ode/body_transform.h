#ifndef TARVO_COMMON_ODE_BODY_TRANSFORM_H
#define TARVO_COMMON_ODE_BODY_TRANSFORM_H

#include <ode/ode.h>

// Pushes the OpenGL matrix and applies ODE's position and row-major 3x4 rotation to it; the caller
// draws and pops.
void pushBodyTransform(const dReal* position, const dReal* rotation);

// The front material of static objects, which are drawn grey.
void setStaticMaterial();

#endif
