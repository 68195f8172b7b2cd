#include "Graphics/Image.h"

#include "Base/DataFile.h"
#include "Graphics/ImageCodecs.h"

#include <cstdio>

namespace
{
// Reads and decodes a BMP through the file layer; false (with the reason on stderr when the
// file exists but is refused) otherwise.
bool ReadBmpFile(const std::string& path, TDecodedImage& out)
{
    std::vector<uint8_t> bytes;
    if (!LoadDataFile(path.c_str(), bytes))
        return false;
    std::string error;
    if (!DecodeBmp(bytes.data(), bytes.size(), out, &error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

void SetOpaque(std::vector<uint32_t>& pixels)
{
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
}
} // namespace

void TImage::Clear()
{
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
    sourceName.clear();
    origin[0] = origin[1] = 0;
}

int TImage::LoadBmp(const char* path)
{
    const std::string name = path ? path : "";
    TDecodedImage picture;
    if (!ReadBmpFile(name, picture))
    {
        SetOpaque(pixels);
        return 1;
    }
    pixels = std::move(picture.pixels);
    width = picture.width;
    height = picture.height;
    sourceName = name;
    SetOpaque(pixels);
    if (name.size() <= 4)
        return 0;
    const std::string maskPath = JoinDataPath(name.substr(0, name.size() - 4), "_Mask.bmp");
    if (!DataFileExists("", maskPath, true))
        return 0;
    TDecodedImage mask;
    if (!ReadBmpFile(maskPath, mask))
        return 0;
    if (mask.width != width || mask.height != height)
        return 1;
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | (mask.pixels[i] & 0xFFu) << 24;
    return 0;
}

void TImage::Pad(uint32_t extraColumns, uint32_t extraRows)
{
    const uint32_t newWidth = width + extraColumns, newHeight = height + extraRows;
    std::vector<uint32_t> padded(static_cast<size_t>(newWidth) * newHeight, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            padded[static_cast<size_t>(y) * newWidth + x] = pixels[static_cast<size_t>(y) * width + x];
    pixels = std::move(padded);
    width = newWidth;
    height = newHeight;
}

uint32_t NextPowerOfTwo(uint32_t side)
{
    uint32_t p = 1;
    while (p < side)
        p <<= 1;
    return p;
}
