/*
 * Builds an ODE box shape and draws it with OpenGL. The constructor settles the side lengths
 * first, from the arguments or from the loaded mesh's bounds, and only then creates the box
 * geometry, whose size ODE fixes at creation; attachGeom then gives it a body when dynamic and
 * places it. Each draw reads the pose from the body or, for a static box, from the geometry,
 * applies it, draws the mesh or six quads centred on the origin, and pops the matrix.
 */
#include "common/Ode/ODEBox.h"

#include <GL/gl.h>

#include <utility>

#include "common/Ode/body_transform.h"

ODEBox::ODEBox(ODESimulator* simulator, bool hasBody, bool useModel, std::string modelDir,
               std::string modelFile, float x, float y, float z, float lengthX, float lengthY,
               float lengthZ)
    : ODEObject(hasBody, useModel, std::move(modelDir), std::move(modelFile), x, y, z),
      mLengthX(lengthX),
      mLengthY(lengthY),
      mLengthZ(lengthZ) {
    if (mUseModel) {
        loadModel();
        // This must come before dCreateBox below, which takes the lengths as they stand at this
        // point.
        sizeFromModel();
    }
    attachGeom(simulator->getWorld(),
               dCreateBox(simulator->getSpace(), mLengthX, mLengthY, mLengthZ), x, y, z);
}

ODEBox::~ODEBox() {
    destroyBodyAndGeom();
}

void ODEBox::sizeFromModel() {
    if (!getModelBounds(mBoundsMin, mBoundsMax)) {
        return;
    }
    // Bounds min (-0.25, -0.75, -0.2) and max (0.25, 0.75, 0.2) give sides 0.5, 1.5 and 0.4.
    mExtents = Vector3(mBoundsMax.x - mBoundsMin.x, mBoundsMax.y - mBoundsMin.y,
                       mBoundsMax.z - mBoundsMin.z);
    mLengthX = mExtents.x;
    mLengthY = mExtents.y;
    mLengthZ = mExtents.z;
}

void ODEBox::draw() {
    const dReal* position = nullptr;
    const dReal* rotation = nullptr;
    if (mHasBody) {
        position = dBodyGetPosition(mBody);
        rotation = dBodyGetRotation(mBody);
    } else {
        setStaticMaterial();
        position = dGeomGetPosition(mGeom);
        rotation = dGeomGetRotation(mGeom);
    }
    // The stored position follows the pose drawn on each frame.
    mPosition = Vector3(static_cast<float>(position[0]), static_cast<float>(position[1]),
                        static_cast<float>(position[2]));
    pushBodyTransform(position, rotation);
    // A model that was requested but did not load falls back to the plain box.
    if (mUseModel && mModel != nullptr) {
        drawModel();
    } else {
        drawBox();
    }
    glPopMatrix();
}

void ODEBox::drawBox() const {
    // Half extents, because the box is centred on the origin of the pushed transform.
    const GLfloat hx = mLengthX / 2;
    const GLfloat hy = mLengthY / 2;
    const GLfloat hz = mLengthZ / 2;
    glBegin(GL_QUADS);
    glNormal3f(-1, 0, 0);  // -x
    glVertex3f(-hx, -hy, hz);
    glVertex3f(-hx, hy, hz);
    glVertex3f(-hx, hy, -hz);
    glVertex3f(-hx, -hy, -hz);
    glNormal3f(0, 0, -1);  // -z
    glVertex3f(-hx, -hy, -hz);
    glVertex3f(-hx, hy, -hz);
    glVertex3f(hx, hy, -hz);
    glVertex3f(hx, -hy, -hz);
    glNormal3f(1, 0, 0);  // +x
    glVertex3f(hx, -hy, -hz);
    glVertex3f(hx, hy, -hz);
    glVertex3f(hx, hy, hz);
    glVertex3f(hx, -hy, hz);
    glNormal3f(0, 0, 1);  // +z
    glVertex3f(hx, -hy, hz);
    glVertex3f(hx, hy, hz);
    glVertex3f(-hx, hy, hz);
    glVertex3f(-hx, -hy, hz);
    glNormal3f(0, 1, 0);  // +y
    glVertex3f(hx, hy, hz);
    glVertex3f(hx, hy, -hz);
    glVertex3f(-hx, hy, -hz);
    glVertex3f(-hx, hy, hz);
    glNormal3f(0, -1, 0);  // -y
    glVertex3f(-hx, -hy, hz);
    glVertex3f(-hx, -hy, -hz);
    glVertex3f(hx, -hy, -hz);
    glVertex3f(hx, -hy, hz);
    glEnd();
}
