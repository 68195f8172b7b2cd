// A 32-bit ARGB picture in memory (top row first) and the BMP loading the textures start from:
// a 24- or 32-bit BMP read through the file layer, its alpha taken from a "_Mask.bmp"
// companion when there is one. The image owns its pixels; loaders report 0 or 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
    // Adds zero (fully transparent) columns on the right and rows at the bottom.
    void Pad(uint32_t extraColumns, uint32_t extraRows);
};

// Smallest power of two not below a side (1 for 0).
uint32_t NextPowerOfTwo(uint32_t side);
