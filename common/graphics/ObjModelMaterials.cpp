// Materials of ObjModel from MTL files, and textures from image files.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "common/files/InputFile.h"
#include "common/files/PrintableText.h"
#include "common/graphics/Corona.h"
#include "common/graphics/ObjLineScanner.h"
#include "common/graphics/ObjModel.h"

namespace {

using Scan = ObjLineScanner;

// Longest names and paths the reader takes; longer ones are refused.
constexpr std::size_t kMaxMtlFileName = 259;
// Material names longer than this are cut to this length rather than refused.
constexpr std::size_t kMaxMaterialName = 79;
constexpr std::size_t kMaxTextureName = 259;
constexpr std::size_t kMaxTexturePath = 255;

// Any texture name that begins with these characters is never loaded, so the marker and such names
// leave the block's texture at 0.
const char kNoTexture[] = "ERROR.bmp";

// One material block of an MTL file.
struct MtlEntry {
    std::string name;
    float ka[3] = {0.0f, 0.0f, 0.0f};
    float kd[3] = {0.0f, 0.0f, 0.0f};
    float ks[3] = {0.0f, 0.0f, 0.0f};
    // Ns and illum are read as integers and narrowed by fillMaterial.
    int ns = 0;
    int illum = 0;
    std::string textureName;
    unsigned int texture = 0;
};

// Example: "C:\t.bmp" has ':' second; such a name is read whole from its line and is never joined
// to the model's directory.
bool hasDriveLetter(const std::string& name) {
    return name.size() >= 2 && name[1] == ':';
}

void readColour(const std::string& line, const char* format, float* rgb) {
    // Components the line does not supply keep their value, which is zero in a fresh entry.
    Scan::scan(line, format, {&rgb[0], &rgb[1], &rgb[2]});
}

// The texture name of a map_Kd line; "ERROR.bmp" when the line gives none. A drive-letter path is
// taken whole, blanks and all, up to its ".bmp".
bool readTextureName(const std::string& line, std::string& name) {
    // Returns false only when the line is no map_Kd line or its name is too long, which tells
    // readBlock the line is not used up. A name that becomes the marker through the check below
    // still returns true.
    if (Scan::scan(line, " map_Kd %s", {&name}) != 1 || name.size() > kMaxTextureName) {
        name = kNoTexture;
        return false;
    }
    if (hasDriveLetter(name)) {
        // The name is taken from seven characters after "map_Kd", that is, past one blank; for
        // "map_Kd D:\a b\t.bmp" %s stops at "D:\a", so the whole "D:\a b\t.bmp" is taken instead.
        const std::size_t start = line.find("map_Kd") + 7;
        std::string rest = start < line.size() ? line.substr(start) : std::string();
        const std::size_t bmp = rest.find(".bmp");
        if (bmp != std::string::npos) {
            rest.resize(bmp + 4);
        }
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) {
            rest.pop_back();
        }
        name = rest.size() <= kMaxTextureName ? rest : kNoTexture;
    }
    return true;
}

// Lines of the block are taken by position: line holds the block's "newmtl" line on entry and the
// last line read on return.
void readBlock(std::istream& mtl, std::string& line, MtlEntry& entry, bool illumBeforeNs) {
    Scan::scan(line, "newmtl %s", {&entry.name});
    if (entry.name.size() > kMaxMaterialName) {
        entry.name.resize(kMaxMaterialName);
    }
    Scan::readLine(mtl, line);
    readColour(line, " Ka %f %f %f", entry.ka);
    Scan::readLine(mtl, line);
    readColour(line, " Kd %f %f %f", entry.kd);
    Scan::readLine(mtl, line);
    readColour(line, " Ks %f %f %f", entry.ks);
    // With illumBeforeNs false, this line is skipped unread and the block is Ka, Kd, Ks, one
    // skipped line, Ns, illum, map_Kd. With it true, an optional illum line comes before Ns.
    Scan::readLine(mtl, line);
    if (illumBeforeNs) {
        if (Scan::scan(line, " illum %d", {&entry.illum}) == 1) {
            // When this line is no illum line, it is tried as the Ns line itself.
            Scan::readLine(mtl, line);
        }
        Scan::scan(line, " Ns %d", {&entry.ns});
    } else {
        Scan::readLine(mtl, line);
        Scan::scan(line, " Ns %d", {&entry.ns});
        Scan::readLine(mtl, line);
        Scan::scan(line, " illum %d", {&entry.illum});
    }
    Scan::readLine(mtl, line);
    if (readTextureName(line, entry.textureName)) {
        // On return, line holds the line after map_Kd, or the unused line itself when there was no
        // map_Kd; readMaterialBlocks checks that line for the next "newmtl".
        Scan::readLine(mtl, line);
    }
}

void fillMaterial(ObjMaterial& material, const MtlEntry& entry) {
    material.texture = entry.texture;
    for (std::int32_t& value : material.reserved) {
        value = 0;
    }
    for (int c = 0; c < 3; ++c) {
        material.ambient[c] = entry.ka[c];
        material.diffuse[c] = entry.kd[c];
        material.specular[c] = entry.ks[c];
    }
    // MTL colours carry three components; alpha is always 1.
    material.ambient[3] = material.diffuse[3] = material.specular[3] = 1.0f;
    material.illumModel = static_cast<std::uint8_t>(entry.illum & 0xFF);
    // Only the low 16 bits are kept, read as signed: Ns 40000 gives 40000 - 65536 = -25536.
    material.shininess = static_cast<std::int16_t>(static_cast<std::uint16_t>(entry.ns & 0xFFFF));
    material.loaded = 1;
}

[[noreturn]] void quit(const std::string& message) {
    std::cout << message << std::endl << "Quitting..." << std::endl;
    // std::exit runs the exit handlers and the destructors of static objects, but not those of
    // local objects.
    std::exit(EXIT_FAILURE);
}

}  // namespace

std::string ObjModel::texturePath(const std::string& textureName) const {
    // Example: mDir "models" and "wood.bmp" give "models/wood.bmp"; a drive-letter name stays as
    // it is.
    if (!mDir.empty() && !hasDriveLetter(textureName)) {
        return mDir + "/" + textureName;
    }
    return textureName;
}

int ObjModel::readMaterials(int flags) {
    std::ifstream obj;
    // mPath must still be set; after freeGeometry it is empty and the result is
    // kMaterialFileUnreadable.
    if (!mPath.empty())
        InputFile::open(obj, mPath);
    if (!obj.is_open()) {
        std::cout << "Error: "
                  << "Error Opening Object " << PrintableText::escape(mPath) << " for Material File"
                  << std::endl;
        return kMaterialFileUnreadable;
    }
    std::string line, name;
    bool found = false;
    while (!found && Scan::readLine(obj, line)) {
        found = Scan::startsWith(line, "mtllib ");
    }
    if (!found) {
        std::cout << "Error: Material Entry not Found" << std::endl;
        return kNoMaterialLibrary;
    }
    obj.close();
    // Only the first word after "mtllib" is taken; the MTL file is looked for in the model's
    // directory.
    Scan::scan(line, " mtllib %s", {&name});
    std::ifstream mtl;
    if (!name.empty() && name.size() <= kMaxMtlFileName) {
        InputFile::open(mtl, mDir.empty() ? name : mDir + "/" + name);
    }
    if (!mtl.is_open()) {
        std::cout << "Error: Material File Missing" << std::endl;
        return kMaterialFileUnreadable;
    }
    return readMaterialBlocks(mtl, flags, false);
}

int ObjModel::readMaterialLibrary(int flags) {
    if (mMtlLib.empty())
        return kNoMaterialLibrary;
    std::ifstream mtl;
    // mMtlLib was limited to kMaxMtlLibLength when it was recorded, so no length check is made
    // here.
    if (!InputFile::open(mtl, mDir.empty() ? mMtlLib : mDir + "/" + mMtlLib)) {
        std::cout << "Material File Missing" << std::endl;
        return kMaterialFileUnreadable;
    }
    return readMaterialBlocks(mtl, flags, true);
}

int ObjModel::readMaterialBlocks(std::istream& mtl, int flags, bool illumBeforeNs) {
    const bool loadTextures = (flags & kSkipTextures) == 0;
    std::string line;
    int count = 0;
    while (Scan::readLine(mtl, line)) {
        if (Scan::startsWith(line, "newmtl "))
            ++count;
    }
    Scan::rewind(mtl);
    // Skips to the first "newmtl" line, which readBlock expects to find in line; when there are no
    // blocks this reaches the end and no entry is read.
    while (Scan::readLine(mtl, line) && !Scan::startsWith(line, "newmtl ")) {
    }
    std::vector<MtlEntry> entries(count);
    // One id per block, 0 for each block whose texture was skipped or absent.
    mTextureIds.assign(count, 0);
    for (int k = 0; k < count; ++k) {
        MtlEntry& entry = entries[k];
        readBlock(mtl, line, entry, illumBeforeNs);
        const std::string path = texturePath(entry.textureName);
        const bool noTexture =
            entry.textureName.compare(0, 9, kNoTexture) == 0 || path.size() > kMaxTexturePath;
        if (loadTextures && !noTexture) {
            // loadTexture ends the process when the image cannot be read.
            entry.texture = loadTexture(path);
        }
        mTextureIds[k] = entry.texture;
        // A block cut short may have taken the next "newmtl" line already, or the file may end.
        while (k + 1 < count && !Scan::startsWith(line, "newmtl ") && Scan::readLine(mtl, line)) {
        }
    }
    // Every block is matched against every run by name: runs that share a name all get the block,
    // a later block with the same name overwrites an earlier one, and unmatched runs keep zero
    // colours and loaded 0.
    for (const MtlEntry& entry : entries) {
        for (int run = 0; run < mRunCount && run < static_cast<int>(mMaterials.size()); ++run) {
            if (mMaterials[run].name == entry.name) {
                fillMaterial(mMaterials[run], entry);
            }
        }
    }
    // Set whenever textures are wanted, even if no block loaded one; those runs then draw with
    // texture 0 bound.
    if (loadTextures)
        mTextured = true;
    mMaterialsLoaded = true;
    return kMaterialsRead;
}

unsigned int ObjModel::loadTexture(const std::string& fileName) {
    // A missing texture is fatal, and a failure must not end the process as a success.
    if (fileName.empty())
        quit("No image filename given.");
    // Converting to RGB makes the pixels match the GL_RGB, GL_UNSIGNED_BYTE upload below.
    CorImage* image =
        CorConvertImage(CorOpenImage(fileName.c_str(), kCorFormatDetect), kCorPixelRgb);
    if (image == nullptr)
        quit("Error loading image file: " + PrintableText::escape(fileName));

    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are packed without padding; the default alignment of 4 would read past odd-width rows.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->width(), image->height(), GL_RGB, GL_UNSIGNED_BYTE,
                      image->pixels());
    glPopClientAttrib();
    // The minifying filter samples the mipmaps built above.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The image can go once the mipmaps are built, since OpenGL keeps its own copy; the new
    // texture stays bound on return.
    image->release();
    return texture;
}
