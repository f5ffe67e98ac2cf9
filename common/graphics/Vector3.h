#ifndef TARVO_COMMON_GRAPHICS_VECTOR3_H
#define TARVO_COMMON_GRAPHICS_VECTOR3_H

// Three single-precision coordinates: positions and velocities on the world's side of the ODE
// boundary, where ODE itself works in dReal.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float px, float py, float pz) : x(px), y(py), z(pz) {}
};

#endif
