/*
 * Turns ODE poses into OpenGL matrix state and sets the grey material for static objects.
 */
#include "common/Ode/body_transform.h"

#include <GL/gl.h>

void pushBodyTransform(const dReal* position, const dReal* rotation) {
    // OpenGL wants column-major order; ODE keeps row r, column c at rotation[4r + c].
    GLdouble matrix[16];
    for (int c = 0; c < 4; ++c) {
        // Column c of the GL matrix takes ODE's column c, so matrix[1] = rotation[4] (row 1,
        // column 0).
        matrix[4 * c + 0] = rotation[c];
        matrix[4 * c + 1] = rotation[4 + c];
        matrix[4 * c + 2] = rotation[8 + c];
        matrix[4 * c + 3] = c == 3 ? 1.0 : 0.0;
    }
    glPushMatrix();
    glTranslatef(static_cast<GLfloat>(position[0]), static_cast<GLfloat>(position[1]),
                 static_cast<GLfloat>(position[2]));
    glMultMatrixd(matrix);
}

void setStaticMaterial() {
    const GLfloat grey[] = {0.5f, 0.5f, 0.5f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, grey);
}
