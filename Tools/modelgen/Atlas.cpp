/*
 * Paints a small texture atlas in memory and encodes it as the bytes of a BMP file. MakeAtlasBmp
 * picks a base colour for each pixel by its cell, shifts it by a hashed brightness offset and
 * hands the finished picture to EncodeBmp24. Nothing is kept between calls, so equal colours and
 * seed give identical bytes.
 */
#include "Atlas.h"

#include "Base/LittleEndian.h"

#include <algorithm>

namespace ModelGen
{
namespace
{
// Fixed colours of cells 2-15, in ECell order.
constexpr TRgb kCells[16] = {{0, 0, 0},       {0, 0, 0},       {42, 42, 40},    {56, 58, 62},
                             {112, 82, 54},   {76, 55, 36},    {118, 60, 46},   {72, 76, 84},
                             {196, 186, 164}, {138, 138, 132}, {152, 152, 144}, {38, 46, 56},
                             {198, 160, 128}, {222, 222, 212}, {22, 22, 22},    {232, 236, 242}};

// Alternating shifts and wrapping multiplications spread the input over all the bits, so
// neighbouring pixel numbers get unrelated values. Zero stays zero.
uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// Adds in int and clamps before narrowing, so 250 + 10 gives 255 and does not wrap to 4.
uint8_t Shade(uint8_t c, int delta)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(c) + delta, 0, 255));
}
} // namespace

std::vector<uint8_t> EncodeBmp24(int width, int height, const std::vector<TRgb>& pixels)
{
    // Rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16, width 64 needs
    // exactly 192.
    const uint32_t rowBytes = static_cast<uint32_t>((width * 3 + 3) & ~3);
    const uint32_t dataBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> out(54 + dataBytes, 0);
    out[0] = 'B';
    out[1] = 'M';
    WriteU32LE(&out[2], 54 + dataBytes);
    WriteU32LE(&out[10], 54);
    WriteU32LE(&out[14], 40);
    WriteU32LE(&out[18], static_cast<uint32_t>(width));
    WriteU32LE(&out[22], static_cast<uint32_t>(height));
    WriteU16LE(&out[26], 1);
    WriteU16LE(&out[28], 24);
    WriteU32LE(&out[34], dataBytes);
    WriteU32LE(&out[38], 2835);
    WriteU32LE(&out[42], 2835);
    for (int y = 0; y < height; ++y)
    {
        // A positive height in the header means bottom row first, so picture row 0 lands last.
        uint8_t* row = &out[54 + rowBytes * static_cast<uint32_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x)
        {
            const TRgb& p = pixels[static_cast<size_t>(y * width + x)];
            row[x * 3 + 0] = p.b;
            row[x * 3 + 1] = p.g;
            row[x * 3 + 2] = p.r;
        }
    }
    return out;
}

std::vector<uint8_t> MakeAtlasBmp(TRgb main, TRgb mainDark, uint32_t seed)
{
    constexpr int kSize = 64, kCell = 16;
    std::vector<TRgb> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const int cell = (y / kCell) * 4 + x / kCell;
            // The first two entries of kCells are placeholders that are never read.
            const TRgb base = cell == 0 ? main : cell == 1 ? mainDark : kCells[cell];
            // Mottling of a few levels, and darker seams at the cell's edges like panel lines.
            int delta = static_cast<int>(Hash(seed * 7919u + static_cast<uint32_t>(y * kSize + x)) % 13) - 6;
            const int cx = x % kCell, cy = y % kCell;
            if (cell < 2 && (cx == 0 || cy == 0))
                delta -= 12;
            // Integer division narrows the range -6..6 to -2..2.
            if (cell == 15)
                delta /= 3; // snow stays clean
            pixels[static_cast<size_t>(y * kSize + x)] = {Shade(base.r, delta), Shade(base.g, delta),
                                                          Shade(base.b, delta)};
        }
    return EncodeBmp24(kSize, kSize, pixels);
}
} // namespace ModelGen
