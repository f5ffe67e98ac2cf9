#ifndef TARVO_COMMON_GRAPHICS_SOLID_SPHERE_H
#define TARVO_COMMON_GRAPHICS_SOLID_SPHERE_H

// Draws a solid sphere about the origin into the current OpenGL context: poles on z, `slices`
// around z and `stacks` from pole to pole, with smooth normals facing out for lighting. Draws
// nothing when memory for GLU's settings cannot be had.
void drawSolidSphere(double radius, int slices, int stacks);

#endif
