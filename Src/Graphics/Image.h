// A 32-bit ARGB picture in memory (top row first) and the BMP loading the textures (and the
// terrain's tree map) start from: a 24- or 32-bit BMP read through the file layer, its alpha
// taken from a "_Mask.bmp" companion when there is one. The image owns its pixels; loaders
// report 0 or 1. The pixel operations (halve, blit, sample) clip or wrap every coordinate: none
// reads or writes outside the pixels it holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDevice3D;
namespace Platform
{
class CRenderTexture;
}

struct TImage
{
    std::vector<uint32_t> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string sourceName;
    int32_t origin[2] = {0, 0};

    // Frees the pixels and the name and zeroes the size and origin.
    void Clear();
    // Reads a BMP with its mask's alpha (opaque without a mask); 0 on success, 1 when the
    // picture cannot be read or its mask has another size.
    int LoadBmp(const char* path);
    // The size LoadBmp would give the picture, read from the headers of it and its mask alone;
    // 0, or 1 wherever LoadBmp would fail but for the reading of the pixels. The image is kept.
    static int ReadBmpSize(const char* path, uint32_t& width, uint32_t& height);
    // Adds zero (fully transparent) columns on the right and rows at the bottom.
    void Pad(uint32_t extraColumns, uint32_t extraRows);
    // Makes an image of the given size with every pixel `fill`.
    void Allocate(uint32_t newWidth, uint32_t newHeight, uint32_t fill);
    // Replaces the image by one of half its width and height (rounded down): each pixel the
    // per-channel mean (rounded down) of the 2 x 2 pixels under it, the right column clamped.
    void HalveSize();
    // The pixel at column trunc(u width) mod width, row trunc(v height) mod height; a negative
    // (or not-a-number) u or v counts as 0. 0 for an empty image.
    uint32_t SampleWrapped(float u, float v) const;
    // Copies `source` into `destination` with its top-left corner at (x, y), clipped to it.
    static void Blit(const TImage& source, TImage& destination, int32_t x, int32_t y);
    // Reads level 0 of a texture into the image ("Generated from texture"); 0 or 1.
    int FromTexture(CDevice3D& device, Platform::CRenderTexture* texture);
};

// Smallest power of two not below a side (1 for 0).
uint32_t NextPowerOfTwo(uint32_t side);

// Empties the image, then loads the terrain's tree map "DATA/GRAPHICS/TERRAIN/TreesInWorld.bmp"
// into it (TImage::LoadBmp); 0, or 1 when it cannot be read (the image stays empty) or its mask
// has another size.
int LoadTreesInWorldImage(TImage& image);
