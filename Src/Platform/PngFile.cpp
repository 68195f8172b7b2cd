/*
 * Converts between 32-bit words and PNG data through libpng's png_image interface, which does the
 * pixel conversion itself once the format is set.
 */
#include "Platform/PngFile.h"

#include <png.h>

#include <cstring>

namespace Platform
{
namespace
{
// Bounds the memory a decoded picture can take: 16384 x 16384 words of 4 bytes are 1 GiB.
constexpr uint32_t kMaxPngSide = 16384;
}

bool WritePngFile(const char* path, uint32_t width, uint32_t height, const uint32_t* argb, std::string* error)
{
    png_image image;
    // libpng needs the structure zeroed, with only the version filled in, before the first call on
    // it.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    // ARGB words are the bytes B, G, R, A in memory.
    image.format = PNG_FORMAT_BGRA;
    // Screenshots are large and many (a scripted run takes dozens): quick compression, a somewhat
    // larger file.
    image.flags = PNG_IMAGE_FLAG_FAST;
    if (!path || !argb || width == 0 || height == 0)
    {
        if (error)
            *error = "empty picture";
        return false;
    }
    if (!png_image_write_to_file(&image, path, 0, argb, static_cast<png_int_32>(width * 4), nullptr))
    {
        if (error)
            *error = std::string("cannot write ") + path + ": " + image.message;
        return false;
    }
    return true;
}

bool DecodePng(const uint8_t* bytes, size_t size, uint32_t& width, uint32_t& height, std::vector<uint32_t>& argb)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        return false;
    // The sides come from the PNG header, so they are checked before any memory is set aside for
    // pixels.
    if (image.width == 0 || image.height == 0 || image.width > kMaxPngSide || image.height > kMaxPngSide)
    {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA;
    argb.assign(static_cast<size_t>(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, argb.data(), 0, nullptr))
    {
        // After a successful begin, libpng holds read state that must be freed when decoding stops
        // early.
        png_image_free(&image);
        return false;
    }
    width = image.width;
    height = image.height;
    return true;
}
} // namespace Platform
