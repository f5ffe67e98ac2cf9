#include "common/graphics/solid_sphere.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>

namespace {

struct QuadricDeleter {
    void operator()(GLUquadric* quadric) const { gluDeleteQuadric(quadric); }
};

using Quadric = std::unique_ptr<GLUquadric, QuadricDeleter>;

Quadric newSphereQuadric() {
    Quadric quadric(gluNewQuadric());
    if (quadric) {
        gluQuadricDrawStyle(quadric.get(), GLU_FILL);
        gluQuadricNormals(quadric.get(), GLU_SMOOTH);
        gluQuadricOrientation(quadric.get(), GLU_OUTSIDE);
        gluQuadricTexture(quadric.get(), GL_FALSE);
    }
    return quadric;
}

// A quadric holds settings only, no OpenGL object, so one serves every context of its thread. One
// per thread, freed when the thread ends: no thread frees one that another is drawing with.
GLUquadric* sphereQuadric() {
    thread_local Quadric quadric;
    if (!quadric) {
        quadric = newSphereQuadric();
    }
    return quadric.get();
}

}  // namespace

void drawSolidSphere(double radius, int slices, int stacks) {
    if (GLUquadric* quadric = sphereQuadric()) {
        gluSphere(quadric, radius, slices, stacks);
    }
}
