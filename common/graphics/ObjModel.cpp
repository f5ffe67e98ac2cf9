/*
 * Loads a triangle mesh from an OBJ file into per-axis float arrays, a face array and a list of
 * runs, where each "usemtl" line opens a run that records its material name and the index of the
 * first face after it. loadObj counts every kind of line in one pass, rewinds, sizes all arrays
 * through allocate and fills them in a second pass in readObjLines. loadObjMultiPass instead
 * counts and fills one kind at a time through countLines and fillKind. Both loaders start from
 * clearGeometry, release everything again on bad_alloc, and end in finishLoad, which resets the
 * drawing flags and records the directory later used for the MTL file and textures. addVertex
 * keeps the bounding box as each vertex arrives, setOffset and applyOffset shift it, and
 * freeGeometry drops the vertex data once a display list holds it.
 */
#include "common/graphics/ObjModel.h"

#include <fstream>
#include <iostream>
#include <new>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "common/graphics/ObjLineScanner.h"

namespace {

using Scan = ObjLineScanner;

// The order is used as well as the names: loadObj indexes counts by
// static_cast<int>(classify(line)) and hands counts[0] to counts[4] to allocate as vertices,
// texture coordinates, normals, faces and runs, so reordering these would size the wrong arrays.
enum class ObjLine { kVertex, kTexCoord, kNormal, kFace, kUseMtl, kMtlLib, kOther };

// The keyword must stand at the very start of the line: indented lines count for nothing.
ObjLine classify(const std::string& line) {
    // The keyword's trailing blank is part of each prefix, so "vt " and "vn " lines are never
    // taken for "v " lines.
    if (Scan::startsWith(line, "v "))
        return ObjLine::kVertex;
    if (Scan::startsWith(line, "vt "))
        return ObjLine::kTexCoord;
    if (Scan::startsWith(line, "vn "))
        return ObjLine::kNormal;
    if (Scan::startsWith(line, "f "))
        return ObjLine::kFace;
    if (Scan::startsWith(line, "usemtl "))
        return ObjLine::kUseMtl;
    if (Scan::startsWith(line, "mtllib "))
        return ObjLine::kMtlLib;
    return ObjLine::kOther;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// The form of a face line is told by what follows its first index.
ObjFace readFace(const std::string& line) {
    ObjFace face;
    ObjFace::Corner* c = face.corners;
    // Example: in "f 1 2 3" pos is at the blank after "1", so the plain form is used; in "f 1//4
    // 2//5 3//6" "//" stands at pos; anything else, such as "f 1/2/3 4/5/6 7/8/9", takes the full
    // form.
    const std::size_t pos = Scan::endOfFirstIndex(line);
    if (pos < line.size() && isBlank(line[pos])) {
        // Any corner value the line does not supply keeps the ObjFace default, because scan leaves
        // unused targets alone.
        Scan::scan(line, "f %d %d %d", {&c[0].vertex, &c[1].vertex, &c[2].vertex});
    } else if (line.compare(pos, 2, "//") == 0) {
        Scan::scan(
            line, "f %d//%d %d//%d %d//%d",
            {&c[0].vertex, &c[0].normal, &c[1].vertex, &c[1].normal, &c[2].vertex, &c[2].normal});
    } else {
        // A "v/t" line such as "f 1/2 3/4 5/6" reaches this format as well; the scan stores 1 and
        // 2, finds a blank where it wants "/", and stops there.
        Scan::scan(line, "f %d/%d/%d %d/%d/%d %d/%d/%d",
                   {&c[0].vertex, &c[0].texCoord, &c[0].normal, &c[1].vertex, &c[1].texCoord,
                    &c[1].normal, &c[2].vertex, &c[2].texCoord, &c[2].normal});
    }
    return face;
}

// The second reader tells two forms only, by the character after the one that follows the index.
ObjFace readFaceMultiPass(const std::string& line) {
    ObjFace face;
    ObjFace::Corner* c = face.corners;
    // Example: in "f 1//4 ..." the first index ends at the first "/", so pos is the second "/" and
    // the vertex//normal form is read; in "f 1/2/3 ..." pos is at "2", so the full form is read.
    const std::size_t pos = Scan::endOfFirstIndex(line) + 1;
    if (pos < line.size() && line[pos] == '/') {
        Scan::scan(
            line, " f %d//%d %d//%d %d//%d",
            {&c[0].vertex, &c[0].normal, &c[1].vertex, &c[1].normal, &c[2].vertex, &c[2].normal});
    } else {
        Scan::scan(line, " f %d/%d/%d %d/%d/%d %d/%d/%d",
                   {&c[0].vertex, &c[0].texCoord, &c[0].normal, &c[1].vertex, &c[1].texCoord,
                    &c[1].normal, &c[2].vertex, &c[2].texCoord, &c[2].normal});
    }
    return face;
}

// A line without a name leaves the run's name empty; a 40-character name keeps its first 31
// characters.
std::string runName(const std::string& line, const char* format) {
    std::string name;
    Scan::scan(line, format, {&name});
    if (name.size() > ObjMaterial::kMaxNameLength) {
        name.resize(ObjMaterial::kMaxNameLength);
    }
    return name;
}

std::string joinPath(const std::string& dir, const std::string& file) {
    // Example: "models" and "a.obj" give "models/a.obj"; an empty dir gives "a.obj" unchanged.
    return dir.empty() ? file : dir + "/" + file;
}

template <typename T>
void release(std::vector<T>& v) {
    // Swapping with a temporary hands the storage to the temporary, which frees it at the end of
    // the statement; clear() alone would keep the capacity.
    std::vector<T>().swap(v);
}

}  // namespace

ObjModel::ObjModel() = default;

// The display list and the textures belong to the OpenGL context, which may be gone by now.
ObjModel::~ObjModel() = default;

// mPath, mDir, the offset, the second vector and the display list fields are left alone here;
// finishLoad resets the drawing flags after a load that succeeds.
void ObjModel::clearGeometry() {
    // Released, not only emptied: a load that ran out of memory leaves nothing behind.
    mVertexCount = mTexCoordCount = mNormalCount = mFaceCount = mRunCount = 0;
    for (std::vector<float>* v :
         {&mVertexX, &mVertexY, &mVertexZ, &mTexU, &mTexV, &mNormalX, &mNormalY, &mNormalZ}) {
        release(*v);
    }
    release(mFaces);
    release(mRunStarts);
    release(mMaterials);
    release(mTextureIds);
    mMtlLib.clear();
    mTextured = false;
    mMaterialsLoaded = false;
    // Zeroed bounds give an empty mesh a zero box; the first addVertex overwrites them in any
    // case.
    for (float& b : mBounds) {
        b = 0.0f;
    }
}

// assign both resizes and zeroes, so every count matches the size of its vectors and any index
// below a count is valid; each material starts with an empty name and loaded 0 until
// readMaterialBlocks matches it. Any of these calls can throw bad_alloc, which both loaders catch.
void ObjModel::allocate(int vertices, int texCoords, int normals, int faces, int runs) {
    mVertexCount = vertices;
    mVertexX.assign(vertices, 0.0f);
    mVertexY.assign(vertices, 0.0f);
    mVertexZ.assign(vertices, 0.0f);
    mTexCoordCount = texCoords;
    mTexU.assign(texCoords, 0.0f);
    mTexV.assign(texCoords, 0.0f);
    mNormalCount = normals;
    mNormalX.assign(normals, 0.0f);
    mNormalY.assign(normals, 0.0f);
    mNormalZ.assign(normals, 0.0f);
    mFaceCount = faces;
    mFaces.assign(faces, ObjFace());
    mRunCount = runs;
    mRunStarts.assign(runs, 0);
    mMaterials.assign(runs, ObjMaterial());
}

// index must be below mVertexCount. mBounds holds min x, max x, min y, max y, min z, max z. Both
// loaders add vertices in order from index 0, so vertex 0 seeds both bounds of each axis; example:
// (1, 5, 0) then (-2, 3, 0) give x -2 to 1 and y 3 to 5.
void ObjModel::addVertex(int index, float x, float y, float z) {
    mVertexX[index] = x;
    mVertexY[index] = y;
    mVertexZ[index] = z;
    const float coords[3] = {x, y, z};
    for (int axis = 0; axis < 3; ++axis) {
        float& low = mBounds[2 * axis];
        float& high = mBounds[2 * axis + 1];
        if (index == 0 || coords[axis] < low)
            low = coords[axis];
        if (index == 0 || coords[axis] > high)
            high = coords[axis];
    }
}

// Clearing mListBuilt makes draw fall back to immediate drawing, and clearing mMaterialsLoaded and
// mTextured means materials must be read again for the new mesh.
void ObjModel::finishLoad(const std::string& dir) {
    mOffsetApplied = false;
    mTextured = false;
    mMaterialsLoaded = false;
    mListBuilt = false;
    mDir = dir;
}

void ObjModel::loadObj(const std::string& dir, const std::string& file) {
    const std::string path = joinPath(dir, file);
    std::ifstream in;
    // A path longer than kMaxPathLength is never opened and is reported as a file that cannot be
    // opened; since clearGeometry has not run yet, the previous model stays in place.
    if (path.size() <= kMaxPathLength) {
        InputFile::open(in, path);
    }
    if (!in.is_open()) {
        std::cout << "Error opening 3D Object File: " << PrintableText::escape(file) << std::endl;
        return;
    }
    clearGeometry();
    // The arrays are sized by the file's line counts, which a file may push beyond the memory
    // there is (a face takes 36 bytes, its line three).
    try {
        // counts[5] and counts[6] take the "mtllib" and other lines and are not used.
        int counts[7] = {0, 0, 0, 0, 0, 0, 0};
        std::string line;
        while (Scan::readLine(in, line)) {
            ++counts[static_cast<int>(classify(line))];
        }
        // The counting pass left the stream at its end; the fill pass needs it back at the start.
        Scan::rewind(in);
        allocate(counts[0], counts[1], counts[2], counts[3], counts[4]);
        readObjLines(in);
    } catch (const std::bad_alloc&) {
        clearGeometry();
        std::cout << "Error loading 3D Object File: " << PrintableText::escape(file)
                  << " (out of memory)" << std::endl;
        return;
    }
    // Only a load that succeeds sets mPath, which readMaterials later reopens to find the "mtllib"
    // line.
    finishLoad(dir);
    mPath = path;
}

void ObjModel::readObjLines(std::istream& in) {
    // Each index is checked against the count from the first pass, so a line beyond the counted
    // number is dropped.
    int vertex = 0, texCoord = 0, normal = 0, face = 0, run = 0;
    std::string line;
    while (Scan::readLine(in, line)) {
        switch (classify(line)) {
            case ObjLine::kVertex:
                if (vertex < mVertexCount) {
                    float x = 0.0f, y = 0.0f, z = 0.0f;
                    // Coordinates the line does not supply stay 0.
                    Scan::scan(line, "v %f %f %f", {&x, &y, &z});
                    addVertex(vertex++, x, y, z);
                }
                break;
            case ObjLine::kTexCoord:
                if (texCoord < mTexCoordCount) {
                    // Scans straight into the arrays; a missing value stays at the 0 written by
                    // allocate.
                    Scan::scan(line, "vt %f %f", {&mTexU[texCoord], &mTexV[texCoord]});
                    ++texCoord;
                }
                break;
            case ObjLine::kNormal:
                if (normal < mNormalCount) {
                    Scan::scan(line, "vn %f %f %f",
                               {&mNormalX[normal], &mNormalY[normal], &mNormalZ[normal]});
                    ++normal;
                }
                break;
            case ObjLine::kFace:
                if (face < mFaceCount) {
                    mFaces[face++] = readFace(line);
                }
                break;
            case ObjLine::kUseMtl:
                if (run < mRunCount) {
                    mMaterials[run].name = runName(line, "usemtl %s");
                    // A run starts at the number of faces read so far. Example: "usemtl a", ten
                    // faces, then "usemtl b" give run starts 0 and 10, which the drawing code
                    // compares against the face index to switch materials.
                    mRunStarts[run++] = face;
                }
                break;
            case ObjLine::kMtlLib: {
                std::string name;
                // The last "mtllib" line with an acceptable name wins; readMaterialLibrary opens
                // that name, while readMaterials opens the first one in the file.
                if (Scan::scan(line, "mtllib %s", {&name}) == 1 &&
                    name.size() <= kMaxMtlLibLength) {
                    mMtlLib = name;
                }
                break;
            }
            case ObjLine::kOther:
                break;
        }
    }
}

void ObjModel::loadObjMultiPass(const char* dir, const char* file) {
    // A null dir or file is taken as an empty string.
    const std::string dirText = dir ? dir : "";
    const std::string path = joinPath(dirText, file ? file : "");
    std::ifstream in;
    if (path.size() <= kMaxPathLength) {
        // Unlike loadObj, the path is recorded before the open is tried, and a failed open clears
        // the geometry.
        mPath = path;
        InputFile::open(in, path);
    }
    if (!in.is_open()) {
        std::cout << "Error: "
                  << "Cannot Open 3D Object: '" << PrintableText::escape(path) << "'" << std::endl;
        clearGeometry();
        return;
    }
    clearGeometry();
    try {
        // multiPassVertices must run first: its allocate call sizes every other array to zero and
        // sets their counts, and the later passes then size their own arrays.
        multiPassVertices(in);
        multiPassTexCoords(in);
        multiPassNormals(in);
        multiPassFacesAndRuns(in);
    } catch (const std::bad_alloc&) {
        clearGeometry();
        std::cout << "Error: "
                  << "Cannot Load 3D Object: '" << PrintableText::escape(path)
                  << "' (out of memory)" << std::endl;
        return;
    }
    // mPath was already set above, so finishLoad only has to record the directory.
    finishLoad(dirText);
}

namespace {

// One pass counts the lines of a kind, a second hands each of them with its index to a reader.
template <typename Test>
int countLines(std::istream& in, Test test) {
    std::string line;
    int count = 0;
    // Each count rewinds first because the pass before it left the stream at its end.
    Scan::rewind(in);
    while (Scan::readLine(in, line)) {
        if (test(line))
            ++count;
    }
    return count;
}

template <typename Test, typename Read>
void fillKind(std::istream& in, int count, Test test, Read read) {
    std::string line;
    int index = 0;
    Scan::rewind(in);
    // Reading stops once count lines have matched, so the reader only ever sees indices 0 to count
    // - 1, even when the file holds more matching lines.
    while (index < count && Scan::readLine(in, line)) {
        if (test(line))
            read(line, index++);
    }
}

}  // namespace

void ObjModel::multiPassVertices(std::istream& in) {
    // Vertex lines must start at the first column, while the texture coordinate and normal tests
    // check the first word after any blanks, so indented "vt" and "vn" lines count and the leading
    // blank of their formats skips the indent.
    auto test = [](const std::string& line) { return Scan::startsWith(line, "v "); };
    auto read = [this](const std::string& line, int i) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        Scan::scan(line, " v %f %f %f", {&x, &y, &z});
        addVertex(i, x, y, z);
    };
    const int count = countLines(in, test);
    allocate(count, 0, 0, 0, 0);
    fillKind(in, count, test, read);
}

void ObjModel::multiPassTexCoords(std::istream& in) {
    auto test = [](const std::string& line) { return Scan::firstWordStartsWith(line, "vt"); };
    auto read = [this](const std::string& line, int i) {
        Scan::scan(line, " vt %f %f", {&mTexU[i], &mTexV[i]});
    };
    // A mesh without texture coordinates still gets one, at (0, 0).
    const int count = countLines(in, test);
    mTexCoordCount = count > 0 ? count : 1;
    mTexU.assign(mTexCoordCount, 0.0f);
    mTexV.assign(mTexCoordCount, 0.0f);
    // fillKind is given the counted number, not mTexCoordCount, so when there are no lines the
    // padding entry at (0, 0) is left untouched.
    fillKind(in, count, test, read);
}

void ObjModel::multiPassNormals(std::istream& in) {
    auto test = [](const std::string& line) { return Scan::firstWordStartsWith(line, "vn"); };
    auto read = [this](const std::string& line, int i) {
        Scan::scan(line, " vn %f %f %f", {&mNormalX[i], &mNormalY[i], &mNormalZ[i]});
    };
    // A mesh without normals gets empty normal arrays, and sendCorner then sends no normal.
    mNormalCount = countLines(in, test);
    mNormalX.assign(mNormalCount, 0.0f);
    mNormalY.assign(mNormalCount, 0.0f);
    mNormalZ.assign(mNormalCount, 0.0f);
    fillKind(in, mNormalCount, test, read);
}

// Faces and runs are filled in a single pass in file order, so each run start is the number of
// faces that precede its "usemtl" line.
void ObjModel::multiPassFacesAndRuns(std::istream& in) {
    auto test = [](const std::string& line) {
        return Scan::startsWith(line, "f ") || Scan::startsWith(line, "usemtl ");
    };
    const int faces =
        countLines(in, [](const std::string& line) { return Scan::startsWith(line, "f "); });
    const int runs =
        countLines(in, [](const std::string& line) { return Scan::startsWith(line, "usemtl "); });
    mFaceCount = faces;
    mFaces.assign(faces, ObjFace());
    mRunCount = runs;
    mRunStarts.assign(runs, 0);
    mMaterials.assign(runs, ObjMaterial());
    int face = 0, run = 0;
    fillKind(in, faces + runs, test, [&](const std::string& text, int) {
        // The test admits only lines that start with "f " or "usemtl ", so the first character is
        // enough to tell them apart.
        if (text[0] == 'f' && face < faces) {
            mFaces[face++] = readFaceMultiPass(text);
        } else if (text[0] == 'u' && run < runs) {
            mMaterials[run].name = runName(text, "usemtl %s");
            mRunStarts[run++] = face;
        }
    });
}

// The faces, face count, bounds, texture ids and mMtlLib stay; with mPath and mDir cleared,
// readMaterials can no longer reopen the OBJ file afterwards.
void ObjModel::freeGeometry() {
    // Counts follow their arrays so that the getters never hand out more than is there.
    mVertexCount = 0;
    release(mVertexX);
    release(mVertexY);
    release(mVertexZ);
    mNormalCount = 0;
    release(mNormalX);
    release(mNormalY);
    release(mNormalZ);
    mTexCoordCount = 0;
    release(mTexU);
    release(mTexV);
    mPath.clear();
    mPath.shrink_to_fit();
    mDir.clear();
    mDir.shrink_to_fit();
    mRunCount = 0;
    release(mRunStarts);
    release(mMaterials);
}

// The bounds shift at once but the vertices only when applyOffset runs, and each call shifts the
// bounds again. Example: x bounds 0 to 2 and two calls with x = 1 give 2 to 4, while mOffset[0] is
// 1.
void ObjModel::setOffset(float x, float y, float z) {
    mOffset[0] = x;
    mOffset[1] = y;
    mOffset[2] = z;
    for (int axis = 0; axis < 3; ++axis) {
        mBounds[2 * axis] += mOffset[axis];
        mBounds[2 * axis + 1] += mOffset[axis];
    }
}

// Adds the offset again on every call. Vertices must be shifted before buildDisplayList, because
// the list keeps the values it was compiled with and freeGeometry then drops the arrays.
void ObjModel::applyOffset() {
    for (int i = 0; i < mVertexCount; ++i) {
        mVertexX[i] += mOffset[0];
        mVertexY[i] += mOffset[1];
        mVertexZ[i] += mOffset[2];
    }
    mOffsetApplied = true;
}

void ObjModel::setSecondVector(std::int32_t a, std::int32_t b, std::int32_t c) {
    mSecondVector[0] = a;
    mSecondVector[1] = b;
    mSecondVector[2] = c;
}

// Each out pointer is optional; an empty array, as after freeGeometry, yields null. The pointers
// stay valid only until the next load or freeGeometry.
void ObjModel::getVertexArrays(const float** x, const float** y, const float** z) const {
    if (x)
        *x = mVertexX.empty() ? nullptr : mVertexX.data();
    if (y)
        *y = mVertexY.empty() ? nullptr : mVertexY.data();
    if (z)
        *z = mVertexZ.empty() ? nullptr : mVertexZ.data();
}

void ObjModel::getFaces(const ObjFace** faces) const {
    // Null while there are no faces, as after a failed load.
    if (faces)
        *faces = mFaces.empty() ? nullptr : mFaces.data();
}
