/*
 * Implements a scene entity with a position, a few flags and an optional owned OBJ mesh. The
 * constructor reads the mesh at once only for objects that are not ODE objects. loadModel replaces
 * the mesh and the destructor frees it. draw moves to mPosition and draws the mesh there, with
 * blending when the object is transparent.
 */
#include "common/graphics/SceneObject.h"

#include <GL/gl.h>

#include <utility>

#include "common/graphics/ObjModel.h"

// mModel starts null, so the destructor and loadModel's delete are harmless when no mesh was ever
// loaded.
SceneObject::SceneObject(bool isODEObject, bool useModel, std::string modelDir,
                         std::string modelFile, float x, float y, float z)
    : mPosition(x, y, z),
      mTransparent(false),
      mIsODEObject(isODEObject),
      mUseModel(useModel),
      mModelFile(std::move(modelFile)),
      mModelDir(std::move(modelDir)),
      mModel(nullptr) {
    // Physical objects load their mesh themselves: a box sizes its geometry from it.
    if (mUseModel && !mIsODEObject) {
        loadModel();
    }
}

SceneObject::~SceneObject() {
    delete mModel;
}

void SceneObject::loadModel() {
    // A repeated call frees the previous mesh before reading the files again, so nothing leaks.
    delete mModel;
    mModel = new ObjModel();
    mModel->loadObj(mModelDir, mModelFile);
}

void SceneObject::drawModel() {
    if (mModel != nullptr) {
        mModel->draw();
    }
}

bool SceneObject::getModelBounds(Vector3& min, Vector3& max) const {
    if (mModel == nullptr || mModel->getVertexCount() == 0) {
        return false;
    }
    // Stored per axis as low, high.
    const float* b = mModel->getBounds();
    // Even indices are the lows and odd ones the highs; for example, bounds {-1, 1, 0, 2, -3, 3}
    // give min (-1, 0, -3) and max (1, 2, 3).
    min = Vector3(b[0], b[2], b[4]);
    max = Vector3(b[1], b[3], b[5]);
    return true;
}

void SceneObject::setPosition(float x, float y, float z) {
    mPosition = Vector3(x, y, z);
}

Vector3 SceneObject::getPosition() {
    return mPosition;
}

void SceneObject::setRotation(int /*axis*/, float /*angle*/) {}

void SceneObject::draw() {
    if (!mUseModel || mModel == nullptr) {
        return;
    }
    if (mTransparent) {
        // Alpha 0.7 with depth writes off lets objects behind still show through. The matching
        // block below turns blending off and depth writes on again whatever they were before.
        const GLfloat translucent[] = {0.9f, 0.9f, 0.9f, 0.7f};
        glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, translucent);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
    }
    // The push and pop keep this translation out of everything drawn afterwards.
    glPushMatrix();
    glTranslatef(mPosition.x, mPosition.y, mPosition.z);
    drawModel();
    glPopMatrix();
    if (mTransparent) {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

void SceneObject::buildDisplayList() {
    if (mUseModel && mModel != nullptr) {
        mModel->buildDisplayList();
    }
}

// Does nothing here and always reports success; virtual, so derived classes may override it.
bool SceneObject::savePosition(int /*unused*/) {
    return true;
}
