/*
 * Builds a sphere whose collision geometry is sized by the radius, loading a model first when
 * asked. It draws the sphere at its body's pose, or at its static geometry's position; the
 * destructor leaves the cleanup to the base class.
 */
#include "common/Ode/ODESphere.h"

#include <GL/gl.h>

#include <utility>

#include "common/Ode/body_transform.h"
#include "common/graphics/solid_sphere.h"

namespace {

constexpr int SPHERE_SLICES = 20;
constexpr int SPHERE_STACKS = 20;

}  // namespace

ODESphere::ODESphere(ODESimulator* simulator, bool hasBody, bool useModel, std::string modelDir,
                     std::string modelFile, float x, float y, float z, float radius)
    : ODEObject(hasBody, useModel, std::move(modelDir), std::move(modelFile), x, y, z),
      mRadius(radius) {
    if (mUseModel) {
        loadModel();
    }
    // The geometry joins the simulator's space, so it collides from the first step on.
    attachGeom(simulator->getWorld(), dCreateSphere(simulator->getSpace(), mRadius), x, y, z);
}

ODESphere::~ODESphere() {
    destroyBodyAndGeom();
}

void ODESphere::draw() {
    const dReal* position = nullptr;
    if (mHasBody) {
        position = dBodyGetPosition(mBody);
        pushBodyTransform(position, dBodyGetRotation(mBody));
    } else {
        // A static sphere is drawn without its rotation.
        setStaticMaterial();
        position = dGeomGetPosition(mGeom);
        glPushMatrix();
        glTranslatef(static_cast<GLfloat>(position[0]), static_cast<GLfloat>(position[1]),
                     static_cast<GLfloat>(position[2]));
    }
    // mPosition follows the last drawn pose, not the last physics step.
    mPosition = Vector3(static_cast<float>(position[0]), static_cast<float>(position[1]),
                        static_cast<float>(position[2]));
    // Falls back to the plain sphere when no model is loaded.
    if (mUseModel && mModel != nullptr) {
        drawModel();
    } else {
        drawSolidSphere(mRadius, SPHERE_SLICES, SPHERE_STACKS);
    }
    // Pops the matrix that either branch pushed.
    glPopMatrix();
}
