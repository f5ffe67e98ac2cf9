#include "common/graphics/LightSource.h"

#include <GL/gl.h>

LightSource::LightSource(int index, float x, float y, float z)
    : SceneObject(false, false, "", "", x, y, z), mLightIndex(index) {
    if (!hasValidIndex()) {
        return;
    }
    const GLenum light = GL_LIGHT0 + static_cast<GLenum>(mLightIndex);
    const GLfloat ambient[] = {0.5f, 0.5f, 0.3f, 1.0f};
    const GLfloat diffuse[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    // w = 0: a directional light from (x, y, z).
    const GLfloat position[] = {x, y, z, 0.0f};
    glEnable(light);
    glLightfv(light, GL_AMBIENT, ambient);
    glLightfv(light, GL_DIFFUSE, diffuse);
    glLightfv(light, GL_SPECULAR, specular);
    glLightfv(light, GL_POSITION, position);
}

// OpenGL learns the new position at the next draw, under the camera transform of that frame.
void LightSource::setPosition(float x, float y, float z) {
    mPosition = Vector3(x, y, z);
}

void LightSource::draw() {
    glPushMatrix();
    if (hasValidIndex()) {
        const GLfloat position[] = {mPosition.x, mPosition.y, mPosition.z, 0.0f};
        glLightfv(GL_LIGHT0 + static_cast<GLenum>(mLightIndex), GL_POSITION, position);
    }
    glPopMatrix();
}

bool LightSource::savePosition(int /*unused*/) {
    return true;
}

bool LightSource::hasValidIndex() const {
    return static_cast<unsigned>(mLightIndex) < 8u;
}
