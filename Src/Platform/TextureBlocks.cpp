/*
 * Sizes texture levels and converts them between 32-bit ARGB texels and the DXT1, DXT3 and DXT5
 * block formats. Each block covers 4x4 texels and stores two endpoint colours with a 2-bit palette
 * index per texel; DXT3 and DXT5 put 8 bytes of alpha in front. The level functions walk the
 * blocks row by row and hand each one to the block functions. Encoder and decoder build their
 * palettes with the same ColorPalette and AlphaPalette, so the encoder picks indices against the
 * values the decoder will produce.
 */
#include "Platform/TextureBlocks.h"

#include <algorithm>
#include <climits>

namespace Platform
{
namespace
{
size_t BlockBytes(ETextureFormat f)
{
    return f == ETextureFormat::DXT1 ? 8 : 16;
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

void WriteU16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

struct TRgb
{
    int r, g, b;
};

// Repeats the top bits in the freed low bits, so the range reaches both ends: 31 becomes 248 | 7 =
// 255, and 16 becomes 128 | 4 = 132.
TRgb Expand565(uint16_t c)
{
    int r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    return {(r << 3) | (r >> 2), (g << 2) | (g >> 4), (b << 3) | (b >> 2)};
}

// Scales each 0..255 channel with rounding to nearest: 128 gives (128 * 31 + 127) / 255 = 16 in
// five bits. Channels outside 0..255 would spill into their neighbours.
uint16_t Pack565(int r, int g, int b)
{
    return static_cast<uint16_t>(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

uint32_t Argb(int a, TRgb c)
{
    return static_cast<uint32_t>(a) << 24 | static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 |
           static_cast<uint32_t>(c.b);
}

// The four colours of a colour block; the fourth is transparent black in DXT1's three-colour mode.
void ColorPalette(const uint8_t* block, bool allowThreeColor, uint32_t palette[4])
{
    uint16_t c0 = ReadU16(block), c1 = ReadU16(block + 2);
    TRgb a = Expand565(c0), b = Expand565(c1);
    palette[0] = Argb(255, a);
    palette[1] = Argb(255, b);
    // The order of the endpoints is itself the mode switch. With c0 pure red and c1 pure blue, c0
    // is larger and the entries between are (170, 0, 85) and (85, 0, 170). DXT3 and DXT5 pass
    // false and get four colours in either order.
    if (c0 > c1 || !allowThreeColor)
    {
        palette[2] = Argb(255, {(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3});
        palette[3] = Argb(255, {(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3});
    }
    else
    {
        palette[2] = Argb(255, {(a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2});
        palette[3] = 0;
    }
}

// Fills the eight alpha values of a DXT5 block; here too the endpoint order picks the mode. 255
// and 0 give six steps between them, from 218 down to 36; 0 and 100 give only 20, 40, 60 and 80.
void AlphaPalette(int a0, int a1, int out[8])
{
    out[0] = a0;
    out[1] = a1;
    if (a0 > a1)
    {
        for (int i = 1; i < 7; ++i)
            out[i + 1] = ((7 - i) * a0 + i * a1) / 7;
    }
    else
    {
        for (int i = 1; i < 5; ++i)
            out[i + 1] = ((5 - i) * a0 + i * a1) / 5;
        // The two entries left over are fixed, so fully clear and fully opaque are at hand
        // whatever the endpoints.
        out[6] = 0;
        out[7] = 255;
    }
}

// Squared distance over red, green and blue; alpha is left out because it is coded apart from the
// colour.
int ColorDistance(uint32_t x, uint32_t y)
{
    int dr = static_cast<int>((x >> 16) & 255) - static_cast<int>((y >> 16) & 255);
    int dg = static_cast<int>((x >> 8) & 255) - static_cast<int>((y >> 8) & 255);
    int db = static_cast<int>(x & 255) - static_cast<int>(y & 255);
    return dr * dr + dg * dg + db * db;
}

void EncodeColorBlock(const uint32_t texels[16], bool dxt1, uint8_t* out)
{
    // Endpoints: the two texels farthest apart (among the opaque ones for DXT1), which keeps
    // any two-colour block exact, unlike the corners of the colour box.
    bool transparent = false;
    // Starting widest at -1 lets even a pair of equal texels count. The indices a and b stay -1
    // only when a DXT1 block has no opaque texel.
    int first = -1, a = -1, b = -1, widest = -1;
    for (int i = 0; i < 16; ++i)
    {
        if (dxt1 && (texels[i] >> 24) < 128)
        {
            transparent = true;
            continue;
        }
        if (first < 0)
            first = a = b = i;
        for (int j = first; j < i; ++j)
        {
            if (dxt1 && (texels[j] >> 24) < 128)
                continue;
            const int d = ColorDistance(texels[i], texels[j]);
            if (d > widest)
            {
                widest = d;
                a = i;
                b = j;
            }
        }
    }
    auto pack = [&texels](int i)
    {
        // A block without opaque texels gets two zero endpoints; being equal, they select
        // three-colour mode, and every texel then takes index 3.
        return i < 0 ? uint16_t{0}
                     : Pack565(static_cast<int>((texels[i] >> 16) & 255), static_cast<int>((texels[i] >> 8) & 255),
                               static_cast<int>(texels[i] & 255));
    };
    const uint16_t cHi = pack(a), cLo = pack(b);
    // Four-colour mode needs c0 > c1, three-colour mode (with transparency) c0 <= c1.
    uint16_t c0 = transparent ? std::min(cHi, cLo) : std::max(cHi, cLo);
    uint16_t c1 = transparent ? std::max(cHi, cLo) : std::min(cHi, cLo);
    WriteU16(out, c0);
    WriteU16(out + 2, c1);
    uint32_t palette[4];
    // Built from the packed endpoints, not the original texels, so the distances below include the
    // loss of 5:6:5 rounding.
    ColorPalette(out, dxt1, palette);
    // In three-colour mode index 3 decodes as transparent, so opaque texels may not use it. This
    // also covers an opaque DXT1 block of a single colour, whose endpoints come out equal.
    int usable = (dxt1 && c0 <= c1) ? 3 : 4;
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        if (transparent && (texels[i] >> 24) < 128)
            best = 3;
        else
        {
            int bestDist = INT_MAX;
            for (int p = 0; p < usable; ++p)
            {
                int d = ColorDistance(texels[i], palette[p]);
                // The strict comparison keeps the lowest index on a tie.
                if (d < bestDist)
                {
                    bestDist = d;
                    best = p;
                }
            }
        }
        // Two bits per texel, the first texel lowest: texel 5 lies in bits 10 and 11.
        bits |= static_cast<uint32_t>(best) << (2 * i);
    }
    for (int k = 0; k < 4; ++k)
        out[4 + k] = static_cast<uint8_t>(bits >> (8 * k));
}

void EncodeAlphaBlock5(const uint32_t texels[16], uint8_t* out)
{
    int lo = 255, hi = 0;
    for (int i = 0; i < 16; ++i)
    {
        int a = static_cast<int>(texels[i] >> 24);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    // The larger alpha goes first to select the mode with six steps between. When all alphas are
    // equal the other mode results, but entry 0 is then already exact.
    out[0] = static_cast<uint8_t>(hi);
    out[1] = static_cast<uint8_t>(lo);
    int palette[8];
    AlphaPalette(hi, lo, palette);
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int a = static_cast<int>(texels[i] >> 24), best = 0, bestDist = INT_MAX;
        for (int p = 0; p < 8; ++p)
        {
            // With endpoints 255 and 0, an alpha of 200 lies 18 from both 218 (index 2) and 182
            // (index 3); the earlier one wins.
            int d = std::abs(a - palette[p]);
            if (d < bestDist)
            {
                bestDist = d;
                best = p;
            }
        }
        // Sixteen 3-bit indices make 48 bits, more than a 32-bit value holds, and they cross byte
        // borders: texel 5 takes bits 15 to 17.
        bits |= static_cast<uint64_t>(best) << (3 * i);
    }
    for (int k = 0; k < 6; ++k)
        out[2 + k] = static_cast<uint8_t>(bits >> (8 * k));
}
} // namespace

size_t TextureLevelPitch(ETextureFormat format, uint32_t width)
{
    // The pitch of a compressed level is that of a row of blocks, rounded up and at least one:
    // width 5 in DXT1 is 2 blocks or 16 bytes, and a level 1 texel wide still takes a whole block.
    if (IsCompressedFormat(format))
        return std::max<size_t>(1, (static_cast<size_t>(width) + 3) / 4) * BlockBytes(format);
    return static_cast<size_t>(width) * 4;
}

uint32_t TextureLevelRows(ETextureFormat format, uint32_t height)
{
    return IsCompressedFormat(format) ? std::max<uint32_t>(1, (height + 3) / 4) : height;
}

size_t TextureLevelSize(ETextureFormat format, uint32_t width, uint32_t height)
{
    return TextureLevelPitch(format, width) * TextureLevelRows(format, height);
}

// Counts halvings of the longer side down to 1, the full level included: 256x64 gives 9. A size of
// 0 still gives 1.
int FullMipCount(uint32_t width, uint32_t height)
{
    int levels = 1;
    for (uint32_t side = std::max(width, height); side > 1; side >>= 1)
        ++levels;
    return levels;
}

void DecodeDxtBlock(ETextureFormat format, const uint8_t* block, uint32_t out[16])
{
    // Only DXT1 starts with the colour half; in the other formats it follows 8 bytes of alpha.
    const uint8_t* color = format == ETextureFormat::DXT1 ? block : block + 8;
    uint32_t palette[4];
    ColorPalette(color, format == ETextureFormat::DXT1, palette);
    uint32_t bits = static_cast<uint32_t>(color[4]) | static_cast<uint32_t>(color[5]) << 8 |
                    static_cast<uint32_t>(color[6]) << 16 | static_cast<uint32_t>(color[7]) << 24;
    for (int i = 0; i < 16; ++i)
        out[i] = palette[(bits >> (2 * i)) & 3];
    if (format == ETextureFormat::DXT3)
    {
        for (int i = 0; i < 16; ++i)
        {
            // Two texels share a byte, the even one in the low half. Multiplying by 17 spreads
            // 0..15 over 0..255: 8 becomes 136 and 15 becomes 255.
            uint32_t a4 = (block[i / 2] >> ((i & 1) * 4)) & 15;
            out[i] = (out[i] & 0x00FFFFFFu) | (a4 * 17) << 24;
        }
    }
    else if (format == ETextureFormat::DXT5)
    {
        int palette8[8];
        AlphaPalette(block[0], block[1], palette8);
        uint64_t abits = 0;
        for (int k = 0; k < 6; ++k)
            abits |= static_cast<uint64_t>(block[2 + k]) << (8 * k);
        // Replaces the opaque alpha that ColorPalette gave each texel and keeps its colour.
        for (int i = 0; i < 16; ++i)
            out[i] = (out[i] & 0x00FFFFFFu) | static_cast<uint32_t>(palette8[(abits >> (3 * i)) & 7]) << 24;
    }
}

bool DecodeDxtLevel(ETextureFormat format, uint32_t width, uint32_t height, const uint8_t* data, size_t size,
                    uint32_t* argb)
{
    // Checked before anything is read, so a short buffer leaves the output untouched. The caller
    // provides room for width * height texels in argb.
    if (!IsCompressedFormat(format) || size < TextureLevelSize(format, width, height))
        return false;
    const size_t blockBytes = BlockBytes(format);
    const uint32_t blocksWide = std::max<uint32_t>(1, (width + 3) / 4),
                   blocksHigh = std::max<uint32_t>(1, (height + 3) / 4);
    uint32_t texels[16];
    for (uint32_t by = 0; by < blocksHigh; ++by)
    {
        for (uint32_t bx = 0; bx < blocksWide; ++bx)
        {
            DecodeDxtBlock(format, data + (static_cast<size_t>(by) * blocksWide + bx) * blockBytes, texels);
            // Blocks on the right and bottom edges may reach past the level; those texels are
            // dropped. At width 5 the second block gives only its first column.
            for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                    argb[static_cast<size_t>(by * 4 + y) * width + bx * 4 + x] = texels[y * 4 + x];
        }
    }
    return true;
}

std::vector<uint8_t> EncodeDxtLevel(ETextureFormat format, uint32_t width, uint32_t height, const uint32_t* argb)
{
    std::vector<uint8_t> out(TextureLevelSize(format, width, height));
    // An empty level would make width - 1 or height - 1 wrap around below. This and an
    // uncompressed format return the buffer at its computed size, filled with zeros.
    if (!IsCompressedFormat(format) || width == 0 || height == 0)
        return out;
    const size_t blockBytes = BlockBytes(format);
    const uint32_t blocksWide = (width + 3) / 4, blocksHigh = (height + 3) / 4;
    uint32_t texels[16];
    for (uint32_t by = 0; by < blocksHigh; ++by)
    {
        for (uint32_t bx = 0; bx < blocksWide; ++bx)
        {
            // Texels past the edge repeat the last column or row so they do not widen the endpoints.
            for (uint32_t y = 0; y < 4; ++y)
                for (uint32_t x = 0; x < 4; ++x)
                {
                    uint32_t sx = std::min(bx * 4 + x, width - 1), sy = std::min(by * 4 + y, height - 1);
                    texels[y * 4 + x] = argb[static_cast<size_t>(sy) * width + sx];
                }
            uint8_t* block = out.data() + (static_cast<size_t>(by) * blocksWide + bx) * blockBytes;
            if (format == ETextureFormat::DXT3)
            {
                // DXT3 keeps the top four bits of each alpha: 200 is stored as 12 and decodes to
                // 204.
                for (int i = 0; i < 8; ++i)
                    block[i] = static_cast<uint8_t>((texels[2 * i] >> 28) | ((texels[2 * i + 1] >> 28) << 4));
                // With false, texels of low alpha take part in the choice of endpoints like the
                // rest, since their alpha is stored separately.
                EncodeColorBlock(texels, false, block + 8);
            }
            else if (format == ETextureFormat::DXT5)
            {
                EncodeAlphaBlock5(texels, block);
                EncodeColorBlock(texels, false, block + 8);
            }
            else
                EncodeColorBlock(texels, true, block);
        }
    }
    return out;
}
} // namespace Platform
