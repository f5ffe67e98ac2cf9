/*
 * Decodes image files with stb_image into CorImage objects that own their pixels, and converts
 * them to RGB. CorOpenImage refuses anything but a regular file and decodes with the file's own
 * channel count. It copies the pixels into a vector, frees the decoder's buffer and turns the
 * channel count into the pixel format. CorConvertImage consumes its input and returns it
 * unchanged, a new RGB image, or null.
 */
#include "common/graphics/Corona.h"

#include <cstddef>
#include <utility>

#include "common/files/InputFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_TGA
// Larger pictures are no textures; refusing them keeps a corrupt header from asking for gigabytes.
#define STBI_MAX_DIMENSIONS 8192
#include <stb/stb_image.h>

namespace {

int formatOfChannels(int channels) {
    switch (channels) {
        case 1:
            return kCorPixelGrey;
        case 2:
            return kCorPixelGreyAlpha;
        case 3:
            return kCorPixelRgb;
        default:
            return kCorPixelRgba;
    }
}

int channelsOfFormat(int pixelFormat) {
    switch (pixelFormat) {
        case kCorPixelGrey:
            return 1;
        case kCorPixelGreyAlpha:
            return 2;
        case kCorPixelRgb:
            return 3;
        default:
            return 4;
    }
}

}  // namespace

CorImage::CorImage(int width, int height, int pixelFormat, std::vector<unsigned char> pixels)
    : mWidth(width), mHeight(height), mPixelFormat(pixelFormat), mPixels(std::move(pixels)) {}

CorImage* CorOpenImage(const char* fileName, int fileFormat) {
    // A FIFO would block the image reader's open.
    if (fileName == nullptr || fileFormat != kCorFormatDetect ||
        !InputFile::isRegularFile(fileName))
        return nullptr;
    int width = 0, height = 0, channels = 0;
    // Asking for 0 channels keeps the file's own count in channels.
    unsigned char* data = stbi_load(fileName, &width, &height, &channels, 0);
    if (data == nullptr)
        return nullptr;
    // formatOfChannels would call any other count RGBA.
    if (width <= 0 || height <= 0 || channels < 1 || channels > 4) {
        stbi_image_free(data);
        return nullptr;
    }
    // Pixels are tightly packed, so a 2x3 RGB image is 18 bytes.
    const std::size_t size = static_cast<std::size_t>(width) * height * channels;
    std::vector<unsigned char> pixels(data, data + size);
    stbi_image_free(data);
    return new CorImage(width, height, formatOfChannels(channels), std::move(pixels));
}

CorImage* CorConvertImage(CorImage* image, int pixelFormat) {
    if (image == nullptr)
        return nullptr;
    // The same pointer comes back, so the caller must release only the result.
    if (image->pixelFormat() == pixelFormat)
        return image;
    // Any target other than RGB frees the input and fails.
    if (pixelFormat != kCorPixelRgb) {
        image->release();
        return nullptr;
    }
    const int channels = channelsOfFormat(image->pixelFormat());
    const std::size_t count = static_cast<std::size_t>(image->width()) * image->height();
    const unsigned char* in = image->pixels();
    std::vector<unsigned char> rgb(count * 3);
    for (std::size_t i = 0; i < count; ++i) {
        // The stride is the source's channel count: grey-alpha [g, a] gives (g, g, g), and RGBA
        // [r, g, b, a] gives (r, g, b).
        const unsigned char* pixel = in + i * channels;
        // Grey images carry one value for all three colours; alpha is dropped.
        const bool grey = channels < 3;
        rgb[3 * i] = pixel[0];
        rgb[3 * i + 1] = grey ? pixel[0] : pixel[1];
        rgb[3 * i + 2] = grey ? pixel[0] : pixel[2];
    }
    CorImage* converted =
        new CorImage(image->width(), image->height(), kCorPixelRgb, std::move(rgb));
    image->release();
    return converted;
}
