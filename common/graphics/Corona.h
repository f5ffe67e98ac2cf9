// Image files decoded into memory, for the texture loader. Decoding is done by stb_image (BMP, PNG,
// JPEG and TGA files).
#ifndef TARVO_COMMON_GRAPHICS_CORONA_H
#define TARVO_COMMON_GRAPHICS_CORONA_H

#include <vector>

// File format code of CorOpenImage: tell the format from the file's contents.
constexpr int kCorFormatDetect = 0x100;

// Pixel format codes. Only the RGB form is asked for; the others describe images as opened.
constexpr int kCorPixelRgb = 0x202;   // 8 bits each of red, green and blue
constexpr int kCorPixelRgba = 0x2A1;  // the same with 8 bits of alpha
constexpr int kCorPixelGrey = 0x2A2;
constexpr int kCorPixelGreyAlpha = 0x2A3;

// An image in memory, rows from the top of the picture, without padding between rows. Images are
// made by the functions below and freed by release().
class CorImage {
  public:
    int width() const { return mWidth; }
    int height() const { return mHeight; }
    int pixelFormat() const { return mPixelFormat; }
    const unsigned char* pixels() const { return mPixels.data(); }
    void release() { delete this; }

    CorImage(const CorImage&) = delete;
    CorImage& operator=(const CorImage&) = delete;

  private:
    friend CorImage* CorOpenImage(const char* fileName, int fileFormat);
    friend CorImage* CorConvertImage(CorImage* image, int pixelFormat);
    CorImage(int width, int height, int pixelFormat, std::vector<unsigned char> pixels);
    ~CorImage() = default;

    int mWidth;
    int mHeight;
    int mPixelFormat;
    std::vector<unsigned char> mPixels;
};

// The image in a file, or null when the file cannot be read or its format code is not
// kCorFormatDetect.
CorImage* CorOpenImage(const char* fileName, int fileFormat);

// The image in the given pixel format, or null when that format cannot be made. Takes the image
// over: it is returned itself when already in that format and freed otherwise. Null gives null.
CorImage* CorConvertImage(CorImage* image, int pixelFormat);

#endif
