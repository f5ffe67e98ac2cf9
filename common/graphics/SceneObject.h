#ifndef TARVO_COMMON_GRAPHICS_SCENEOBJECT_H
#define TARVO_COMMON_GRAPHICS_SCENEOBJECT_H

#include <string>

#include "common/graphics/Vector3.h"

class ObjModel;

// Base of everything the scene holds and draws: a position, a few flags and an optional OBJ mesh.
class SceneObject {
  public:
    SceneObject(bool isODEObject, bool useModel, std::string modelDir, std::string modelFile,
                float x, float y, float z);
    virtual ~SceneObject();

    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    virtual void setPosition(float x, float y, float z);
    virtual Vector3 getPosition();
    virtual void setRotation(int axis, float angle);
    virtual void draw();
    virtual void buildDisplayList();
    virtual bool savePosition(int unused);

    bool isODEObject() const { return mIsODEObject; }
    bool usesModel() const { return mUseModel; }
    void setTransparent(bool transparent) { mTransparent = transparent; }

  protected:
    // The mesh calls, kept here so that the rest of the family needs no mesh header.
    // Creates the mesh and reads it from mModelDir/mModelFile.
    void loadModel();
    // Draws the mesh in the current transform; nothing without one.
    void drawModel();
    // The mesh's bounding box; false when there is no mesh or it holds no vertices.
    bool getModelBounds(Vector3& min, Vector3& max) const;

    Vector3 mPosition;
    bool mTransparent;
    bool mIsODEObject;
    bool mUseModel;
    std::string mModelFile;
    std::string mModelDir;
    ObjModel* mModel;
    Vector3 mBoundsMin;
    Vector3 mBoundsMax;
    Vector3 mExtents;
};

#endif
