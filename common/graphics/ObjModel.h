// A triangle mesh read from a Wavefront OBJ file, with the materials and textures of the MTL file
// it names, drawn with OpenGL in immediate mode or from one compiled display list.
#ifndef TARVO_COMMON_GRAPHICS_OBJMODEL_H
#define TARVO_COMMON_GRAPHICS_OBJMODEL_H

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "common/graphics/ObjFace.h"
#include "common/graphics/ObjMaterial.h"

class ObjModel {
  public:
    // Longest texts the model keeps; a longer path is refused like a file that cannot be opened,
    // a longer "mtllib" name is ignored like a line without a name.
    static constexpr std::size_t kMaxPathLength = 79;
    static constexpr std::size_t kMaxMtlLibLength = 39;

    // Bit of the flags of readMaterials and readMaterialLibrary: leave the textures unloaded.
    static constexpr int kSkipTextures = 1;

    // Results of readMaterials and readMaterialLibrary.
    static constexpr int kMaterialsRead = 0;
    static constexpr int kNoMaterialLibrary = 1;
    static constexpr int kMaterialFileUnreadable = 2;

    ObjModel();
    virtual ~ObjModel();
    ObjModel(const ObjModel&) = delete;
    ObjModel& operator=(const ObjModel&) = delete;

    // Reads dir + "/" + file (file alone when dir is empty). A file that cannot be opened leaves
    // the model empty and says so on standard output.
    void loadObj(const std::string& dir, const std::string& file);
    // Reads the same model by one pass over the file per kind of line.
    void loadObjMultiPass(const char* dir, const char* file);

    // Calls the display list once it is built, else draws immediately.
    void draw();
    void drawImmediate();
    // Needs the OpenGL context current; runs once per model.
    void buildDisplayList();
    // Releases what drawing from the display list no longer needs.
    void freeGeometry();

    // Reads the MTL file named by the OBJ file's "mtllib" line and fills the runs' materials.
    int readMaterials(int flags);
    // The same, from the "mtllib" name recorded while loading.
    int readMaterialLibrary(int flags);
    // Makes a mipmapped texture of an image file. An empty name or an image that cannot be read
    // ends the process with a failure status.
    static unsigned int loadTexture(const std::string& fileName);

    void setOffset(float x, float y, float z);
    void applyOffset();
    void setSecondVector(std::int32_t a, std::int32_t b, std::int32_t c);
    void applySecondVector() {}

    int getVertexCount() const { return mVertexCount; }
    void getVertexArrays(const float** x, const float** y, const float** z) const;
    int getFaceCount() const { return mFaceCount; }
    void getFaces(const ObjFace** faces) const;

    // Read-only views for callers that need more than the getters above.
    const float* getBounds() const { return mBounds; }
    int getTexCoordCount() const { return mTexCoordCount; }
    int getNormalCount() const { return mNormalCount; }
    int getRunCount() const { return mRunCount; }
    const std::vector<int>& getRunStarts() const { return mRunStarts; }
    const std::vector<ObjMaterial>& getMaterials() const { return mMaterials; }
    const std::vector<unsigned int>& getTextureIds() const { return mTextureIds; }
    const std::string& getPath() const { return mPath; }
    const std::string& getDir() const { return mDir; }
    const std::string& getMtlLib() const { return mMtlLib; }
    bool isTextured() const { return mTextured; }
    bool materialsLoaded() const { return mMaterialsLoaded; }
    bool listBuilt() const { return mListBuilt; }
    unsigned int getDisplayList() const { return mDisplayList; }

  private:
    void clearGeometry();
    void allocate(int vertices, int texCoords, int normals, int faces, int runs);
    void addVertex(int index, float x, float y, float z);
    void finishLoad(const std::string& dir);
    void readObjLines(std::istream& in);
    void multiPassVertices(std::istream& in);
    void multiPassTexCoords(std::istream& in);
    void multiPassNormals(std::istream& in);
    void multiPassFacesAndRuns(std::istream& in);

    void drawFace(const ObjFace& face) const;
    void sendCorner(const ObjFace::Corner& corner) const;
    void bindRunTexture(int run) const;
    void setRunColours(int run) const;

    int readMaterialBlocks(std::istream& mtl, int flags, bool illumBeforeNs);
    std::string texturePath(const std::string& textureName) const;

    bool mOffsetApplied = false;
    float mOffset[3] = {0.0f, 0.0f, 0.0f};
    std::int32_t mSecondVector[3] = {0, 0, 0};
    int mRunCount = 0;
    std::string mPath;
    std::string mDir;
    std::string mMtlLib;
    bool mTextured = false;
    bool mMaterialsLoaded = false;
    float mBounds[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int mVertexCount = 0;
    std::vector<float> mVertexX, mVertexY, mVertexZ;
    int mFaceCount = 0;
    std::vector<ObjFace> mFaces;
    int mTexCoordCount = 0;
    std::vector<float> mTexU, mTexV;
    int mNormalCount = 0;
    std::vector<float> mNormalX, mNormalY, mNormalZ;
    unsigned int mDisplayList = 0;
    std::vector<unsigned int> mTextureIds;
    std::vector<int> mRunStarts;
    bool mListBuilt = false;
    std::vector<ObjMaterial> mMaterials;
};

#endif
