// Image files through the image layer, and into OpenGL textures inside a real context.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "common/graphics/Corona.h"
#include "common/graphics/ObjModel.h"
#include "mesh_test_support.h"

namespace {

using mesh_test::GlWindowTest;
using mesh_test::InMeshDir;
using Rgb = std::array<int, 3>;

// One fixture image per case: its expected size, the format code CorOpenImage should report before
// any conversion, and the first and last pixel expected after conversion to RGB, each channel
// compared within the tolerance.
struct ImageCase {
    const char* file;
    int width, height, openedFormat;
    Rgb first, last;  // after conversion to RGB
    int tolerance;    // JPEG is lossy
};

// Names the case by its file in test listings.
void PrintTo(const ImageCase& c, std::ostream* os) {
    *os << c.file;
}

// The fixture folder is the working directory, so each case opens its image by the bare file name.
class ImageFiles : public InMeshDir, public testing::WithParamInterface<ImageCase> {};

TEST_P(ImageFiles, OpenWithTheirFormatAndConvertToRgb) {
    const ImageCase& c = GetParam();
    CorImage* image = CorOpenImage(c.file, kCorFormatDetect);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelFormat(), c.openedFormat);
    // The converted image replaces the pointer, and only that one is released at the end; the
    // image that was opened is not released separately.
    image = CorConvertImage(image, kCorPixelRgb);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), c.width);
    ASSERT_EQ(image->height(), c.height);
    EXPECT_EQ(image->pixelFormat(), kCorPixelRgb);
    const unsigned char* p = image->pixels();
    // Rows are read as packed 3-byte pixels, so the last pixel starts at 3 * (w * h - 1): byte 9
    // for a 2 x 2 image, byte 189 for the 8 x 8 JPEG.
    const unsigned char* last = p + 3 * (c.width * c.height - 1);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], c.first[k], c.tolerance) << k;
        EXPECT_NEAR(last[k], c.last[k], c.tolerance) << k;
    }
    image->release();
}

// Grey sources spread their value over all three channels after conversion: a grey of 17 is
// expected as {17, 17, 17}. Only the lossy JPEG gets a tolerance above 0.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ImageFiles,
    testing::Values(
        ImageCase{"checker.bmp", 2, 2, kCorPixelRgb, {200, 30, 10}, {250, 250, 250}, 0},
        ImageCase{"checker.png", 2, 2, kCorPixelRgba, {90, 10, 160}, {60, 60, 60}, 0},
        ImageCase{"checker.tga", 2, 2, kCorPixelRgb, {200, 30, 10}, {250, 250, 250}, 0},
        ImageCase{"grey.png", 2, 2, kCorPixelGrey, {17, 17, 17}, {68, 68, 68}, 0},
        ImageCase{"grey_alpha.png", 2, 1, kCorPixelGreyAlpha, {100, 100, 100}, {150, 150, 150}, 0},
        ImageCase{"flat.jpg", 8, 8, kCorPixelRgb, {200, 30, 10}, {200, 30, 10}, 4}));

using ImageLayer = InMeshDir;

TEST_F(ImageLayer, UnreadableImagesAndUnknownFormatCodesGiveNull) {
    EXPECT_EQ(CorOpenImage("truncated.png", kCorFormatDetect), nullptr);
    EXPECT_EQ(CorOpenImage("not_an_image.bmp", kCorFormatDetect), nullptr);
    EXPECT_EQ(CorOpenImage("absent.bmp", kCorFormatDetect), nullptr);
    EXPECT_EQ(CorOpenImage(nullptr, kCorFormatDetect), nullptr);
    // 0x999 is a format code that names no format, so the open must fail even though the file
    // itself is readable.
    EXPECT_EQ(CorOpenImage("checker.bmp", 0x999), nullptr);
    EXPECT_EQ(CorConvertImage(nullptr, kCorPixelRgb), nullptr);
    // A conversion that cannot be made frees the image it was given (the leak checker sees it).
    EXPECT_EQ(CorConvertImage(CorOpenImage("checker.png", kCorFormatDetect), 0x999), nullptr);
}

using TextureLoader = GlWindowTest;

// The buffer has 16 spare bytes filled with 0xAB, so a readback longer than expected stays inside
// the vector, and only the first 3 * texels bytes are returned. Pack alignment 1 keeps short rows
// unpadded. The texture is left bound, and the callers' parameter queries rely on that.
std::vector<int> textureTexels(unsigned int texture, int texels) {
    std::vector<unsigned char> data(3 * texels + 16, 0xAB);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, data.data());
    return std::vector<int>(data.begin(), data.begin() + 3 * texels);
}

// Rows of 6 and 3 bytes do not fit OpenGL's default row alignment of 4.
TEST_F(TextureLoader, UploadsEveryRowOfBmpAndPngImagesExactly) {
    struct Case {
        const char* file;
        std::vector<int> texels;
    };
    // Each list holds the expected texels as RGB triples in readback order; the texel count is
    // derived from its length, so 12 values read back 4 texels.
    const Case cases[] = {
        {"checker.bmp", {200, 30, 10, 20, 180, 40, 10, 40, 220, 250, 250, 250}},
        {"checker.png", {90, 10, 160, 240, 200, 0, 0, 120, 120, 60, 60, 60}},
        {"column.png", {255, 0, 0, 0, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const unsigned int texture = ObjModel::loadTexture(c.file);
        ASSERT_NE(texture, 0u);
        EXPECT_TRUE(glIsTexture(texture));
        EXPECT_EQ(textureTexels(texture, static_cast<int>(c.texels.size()) / 3), c.texels);
        GLint filter = 0;
        // These queries apply to the texture that textureTexels left bound.
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR_MIPMAP_NEAREST);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
        GLint alignment = 0;
        // The loader must put the unpack alignment back to its default of 4 after uploading rows
        // that do not fit it.
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, 4);
        glDeleteTextures(1, &texture);
    }
    // Checked once after the loop, so a GL error raised by any of the cases fails the test here.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(TextureLoader, MaterialsGetTheTexturesOfTheirMapLines) {
    ObjModel model;
    model.loadObj(".", "quad.obj");
    // A flag value of 0, unlike kSkipTextures, lets the map lines load their textures.
    ASSERT_EQ(model.readMaterials(0), ObjModel::kMaterialsRead);
    ASSERT_EQ(model.getTextureIds().size(), 2u);
    const std::vector<ObjMaterial>& m = model.getMaterials();
    // Materials and texture ids line up by position, and each material holds its own texture.
    EXPECT_EQ(m[0].texture, model.getTextureIds()[0]);
    EXPECT_EQ(m[1].texture, model.getTextureIds()[1]);
    EXPECT_NE(m[0].texture, m[1].texture);
    // One texel from each texture tells the two fixture images apart by their first pixel.
    EXPECT_EQ(textureTexels(m[0].texture, 1), (std::vector<int>{200, 30, 10}));
    EXPECT_EQ(textureTexels(m[1].texture, 1), (std::vector<int>{90, 10, 160}));
    EXPECT_TRUE(model.isTextured());
}

}  // namespace
