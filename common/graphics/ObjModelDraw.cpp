// Drawing of ObjModel: immediate mode and the compiled display list.
#include <GL/gl.h>

#include "common/graphics/ObjModel.h"

namespace {

// A 1-based corner index as an array position: below the first element reads the first, past the
// last is refused (-1).
int arrayIndex(int index, int count) {
    const int i = index > 0 ? index - 1 : 0;
    return i < count ? i : -1;
}

}  // namespace

void ObjModel::draw() {
    if (mListBuilt) {
        glCallList(mDisplayList);
    } else {
        drawImmediate();
    }
}

void ObjModel::sendCorner(const ObjFace::Corner& corner) const {
    if (mTextured) {
        const int t = arrayIndex(corner.texCoord, mTexCoordCount);
        if (t >= 0)
            glTexCoord2f(mTexU[t], mTexV[t]);
    }
    const int n = arrayIndex(corner.normal, mNormalCount);
    if (n >= 0)
        glNormal3f(mNormalX[n], mNormalY[n], mNormalZ[n]);
    const int v = arrayIndex(corner.vertex, mVertexCount);
    glVertex3f(mVertexX[v], mVertexY[v], mVertexZ[v]);
}

// A face with a corner past the vertex array is left out whole.
void ObjModel::drawFace(const ObjFace& face) const {
    for (const ObjFace::Corner& corner : face.corners) {
        if (arrayIndex(corner.vertex, mVertexCount) < 0)
            return;
    }
    glBegin(GL_TRIANGLES);
    for (const ObjFace::Corner& corner : face.corners) {
        sendCorner(corner);
    }
    glEnd();
}

void ObjModel::bindRunTexture(int run) const {
    const bool known = run < static_cast<int>(mMaterials.size());
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, known ? mMaterials[run].texture : 0);
}

// A model without runs has no material to set: the current one stays.
void ObjModel::setRunColours(int run) const {
    if (run >= static_cast<int>(mMaterials.size()))
        return;
    const ObjMaterial& material = mMaterials[run];
    glMaterialfv(GL_FRONT, GL_AMBIENT, material.ambient);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, material.diffuse);
    glColor4fv(material.diffuse);
}

void ObjModel::drawImmediate() {
    glEnable(GL_ALPHA_TEST);
    int nextRun = 0;
    if (mTextured) {
        bindRunTexture(0);
        nextRun = 1;
    }
    for (int j = 0; j < mFaceCount; ++j) {
        if (mTextured && nextRun < mRunCount && j == mRunStarts[nextRun]) {
            bindRunTexture(nextRun++);
        }
        drawFace(mFaces[j]);
    }
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_2D);
}

void ObjModel::buildDisplayList() {
    if (mListBuilt)
        return;
    readMaterials(2);
    const GLuint list = glGenLists(1);
    // Without a context there is no list to compile into; the model keeps drawing immediately.
    if (list == 0)
        return;
    mDisplayList = list;
    glNewList(mDisplayList, GL_COMPILE);
    glEnable(GL_ALPHA_TEST);
    // The first run's material holds from the first face on, wherever that run starts.
    auto switchTo = [this](int run) {
        if (mTextured) {
            bindRunTexture(run);
        } else {
            setRunColours(run);
        }
    };
    switchTo(0);
    int nextRun = 1;
    for (int j = 0; j < mFaceCount; ++j) {
        if (nextRun < mRunCount && j == mRunStarts[nextRun]) {
            switchTo(nextRun++);
        }
        drawFace(mFaces[j]);
    }
    glDisable(GL_ALPHA_TEST);
    if (mTextured)
        glDisable(GL_TEXTURE_2D);
    glEndList();
    freeGeometry();
    mListBuilt = true;
}
