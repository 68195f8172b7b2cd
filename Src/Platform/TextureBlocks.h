// Texel layouts of the texture formats: sizes and pitches of a level, and the DXT1/3/5 block
// codecs (4 x 4 texel blocks) that turn compressed levels into 32-bit ARGB words and back.
// Pure functions over caller-owned memory; every size is checked before a byte is touched.
#pragma once

#include "Platform/RenderTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Platform
{
inline bool IsCompressedFormat(ETextureFormat f)
{
    return f == ETextureFormat::DXT1 || f == ETextureFormat::DXT3 || f == ETextureFormat::DXT5;
}

// Bytes between the starts of two rows (of texels, or of 4-texel-high blocks when compressed).
size_t TextureLevelPitch(ETextureFormat format, uint32_t width);
// Rows of the level as its pitch counts them.
uint32_t TextureLevelRows(ETextureFormat format, uint32_t height);
// Bytes of a whole level.
size_t TextureLevelSize(ETextureFormat format, uint32_t width, uint32_t height);
// Side of mip level `level` of a side (never below 1).
inline uint32_t MipSide(uint32_t side, int level)
{
    uint32_t s = side >> level;
    return s ? s : 1;
}
// Levels of a full mip chain down to 1 x 1.
int FullMipCount(uint32_t width, uint32_t height);

// Decodes one block of 8 (DXT1) or 16 bytes into 16 ARGB words, row by row.
void DecodeDxtBlock(ETextureFormat format, const uint8_t* block, uint32_t out[16]);
// Decodes a compressed level of width x height texels into top-down ARGB rows; false when
// `size` is short of the level.
bool DecodeDxtLevel(ETextureFormat format, uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                    uint32_t* argb);
// Compresses top-down ARGB rows into a level of the format (DXT1 keeps 1-bit alpha: texels
// with alpha below 128 become transparent).
std::vector<uint8_t> EncodeDxtLevel(ETextureFormat format, uint32_t width, uint32_t height, const uint32_t* argb);
} // namespace Platform
