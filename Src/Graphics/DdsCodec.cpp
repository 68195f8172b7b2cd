/*
 * Turns pictures into DDS files in memory and back. DecodeDds checks the header and copies the
 * stored levels out as they are; DdsLevelToArgb expands one level to 32-bit ARGB words, and
 * DecodeImageBytes joins the two for level 0 or hands the bytes to the BMP or TGA decoder. The
 * other way, EncodeDdsWithMips builds the smaller levels with BuildMipChain, packs each in the
 * wanted format and has EncodeDds put the header in front. No state is kept between calls.
 */
#include "Base/LittleEndian.h"
#include "Graphics/ImageCodecs.h"
#include "Platform/TextureBlocks.h"

#include <algorithm>
#include <cstring>

using Platform::ETextureFormat;

namespace
{
constexpr size_t kHeaderSize = 128; // magic and the 124-byte header
constexpr uint32_t kFlagCaps = 0x1, kFlagHeight = 0x2, kFlagWidth = 0x4, kFlagPitch = 0x8, kFlagPixelFormat = 0x1000,
                   kFlagMipCount = 0x20000, kFlagLinearSize = 0x80000;
constexpr uint32_t kPfAlphaPixels = 0x1, kPfFourCC = 0x4, kPfRgb = 0x40;
constexpr uint32_t kCapsComplex = 0x8, kCapsTexture = 0x1000, kCapsMipmap = 0x400000;
constexpr uint32_t kCaps2CubeMap = 0x200, kCaps2Volume = 0x200000;

// Answers false in every case, so a check can store its reason and leave in one statement; a null
// error just drops the reason.
bool Fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

// Reads four characters as the little-endian word a header holds: "DXT1" gives 0x31545844. The
// code must have at least four characters.
uint32_t FourCC(const char* code)
{
    return ReadU32LE(reinterpret_cast<const uint8_t*>(code));
}
} // namespace

// Nothing is written to out until the whole header has passed. If a level then turns out short,
// out keeps the format, the size and the levels read so far, so its content counts only when the
// answer is true.
bool DecodeDds(const uint8_t* bytes, size_t size, TDdsImage& out, std::string* error)
{
    if (!bytes || size < kHeaderSize)
        return Fail(error, "DDS: truncated header");
    if (std::memcmp(bytes, "DDS ", 4) != 0 || ReadU32LE(bytes + 4) != 124)
        return Fail(error, "DDS: not a DDS file");
    const uint32_t flags = ReadU32LE(bytes + 8);
    const uint32_t height = ReadU32LE(bytes + 12), width = ReadU32LE(bytes + 16);
    const uint32_t mipCount = ReadU32LE(bytes + 28);
    const uint8_t* pf = bytes + 76;
    const uint32_t pfFlags = ReadU32LE(pf + 4), fourCC = ReadU32LE(pf + 8), bitCount = ReadU32LE(pf + 12);
    const uint32_t maskR = ReadU32LE(pf + 16), maskG = ReadU32LE(pf + 20), maskB = ReadU32LE(pf + 24),
                   maskA = ReadU32LE(pf + 28);
    const uint32_t caps2 = ReadU32LE(bytes + 112);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return Fail(error, "DDS: non-positive size");
    // Bounds both sides before any level size is worked out from them.
    if (width > kMaxImageSide || height > kMaxImageSide)
        return Fail(error, "DDS: picture too large");
    if (caps2 & (kCaps2CubeMap | kCaps2Volume))
        return Fail(error, "DDS: cube maps and volumes are not read");
    ETextureFormat format;
    if (pfFlags & kPfFourCC)
    {
        if (fourCC == FourCC("DXT1"))
            format = ETextureFormat::DXT1;
        else if (fourCC == FourCC("DXT3"))
            format = ETextureFormat::DXT3;
        else if (fourCC == FourCC("DXT5"))
            format = ETextureFormat::DXT5;
        else
            return Fail(error, "DDS: unsupported compressed format");
    }
    else if ((pfFlags & kPfRgb) && bitCount == 32 && maskR == 0x00FF0000u && maskG == 0x0000FF00u &&
             maskB == 0x000000FFu)
    {
        // Both the flag and the mask must announce alpha. Otherwise the top byte is treated as
        // filler, and DdsLevelToArgb later makes it opaque.
        const bool alpha = (pfFlags & kPfAlphaPixels) && maskA == 0xFF000000u;
        format = alpha ? ETextureFormat::A8R8G8B8 : ETextureFormat::X8R8G8B8;
    }
    else
        return Fail(error, "DDS: unsupported pixel format");
    // The stored count matters only when its flag is set, and 0 or 1 both mean the single top
    // level. An 8 x 2 picture can have at most four levels: 8 x 2, 4 x 1, 2 x 1 and 1 x 1.
    int levels = 1;
    if ((flags & kFlagMipCount) && mipCount > 1)
    {
        if (mipCount > static_cast<uint32_t>(Platform::FullMipCount(width, height)))
            return Fail(error, "DDS: more mip levels than the size allows");
        levels = static_cast<int>(mipCount);
    }
    out.format = format;
    out.width = width;
    out.height = height;
    out.levels.clear();
    size_t pos = kHeaderSize;
    for (int level = 0; level < levels; ++level)
    {
        const size_t levelSize =
            Platform::TextureLevelSize(format, Platform::MipSide(width, level), Platform::MipSide(height, level));
        // pos starts at 128, which size was checked to reach, and grows only by amounts that
        // passed this test, so the subtraction cannot wrap below zero.
        if (levelSize > size - pos)
            return Fail(error, "DDS: truncated level data");
        out.levels.emplace_back(bytes + pos, bytes + pos + levelSize);
        pos += levelSize;
    }
    return true;
}

// Writes the fields DecodeDds reads, at the same offsets; h starts after the magic, so h + 8 here
// is byte 12 there. The levels must stand largest first and have their exact sizes, as they are
// appended without a check.
std::vector<uint8_t> EncodeDds(const TDdsImage& image)
{
    const bool compressed = Platform::IsCompressedFormat(image.format);
    const uint32_t levels = static_cast<uint32_t>(image.levels.size());
    std::vector<uint8_t> out(kHeaderSize, 0);
    std::memcpy(out.data(), "DDS ", 4);
    uint8_t* h = out.data() + 4;
    WriteU32LE(h, 124);
    uint32_t flags =
        kFlagCaps | kFlagHeight | kFlagWidth | kFlagPixelFormat | (compressed ? kFlagLinearSize : kFlagPitch);
    if (levels > 1)
        flags |= kFlagMipCount;
    WriteU32LE(h + 4, flags);
    WriteU32LE(h + 8, image.height);
    WriteU32LE(h + 12, image.width);
    // One field serves two meanings, told apart by the flag set above: the byte size of the whole
    // top level when compressed, the bytes of one row when not.
    WriteU32LE(h + 16,
               static_cast<uint32_t>(compressed ? Platform::TextureLevelSize(image.format, image.width, image.height)
                                                : Platform::TextureLevelPitch(image.format, image.width)));
    WriteU32LE(h + 24, levels);
    uint8_t* pf = out.data() + 76;
    WriteU32LE(pf, 32);
    if (compressed)
    {
        WriteU32LE(pf + 4, kPfFourCC);
        const char* code = image.format == ETextureFormat::DXT1   ? "DXT1"
                           : image.format == ETextureFormat::DXT3 ? "DXT3"
                                                                  : "DXT5";
        std::memcpy(pf + 8, code, 4);
    }
    else
    {
        const bool alpha = image.format == ETextureFormat::A8R8G8B8;
        WriteU32LE(pf + 4, kPfRgb | (alpha ? kPfAlphaPixels : 0));
        WriteU32LE(pf + 12, 32);
        WriteU32LE(pf + 16, 0x00FF0000u);
        WriteU32LE(pf + 20, 0x0000FF00u);
        WriteU32LE(pf + 24, 0x000000FFu);
        WriteU32LE(pf + 28, alpha ? 0xFF000000u : 0);
    }
    WriteU32LE(out.data() + 108, kCapsTexture | (levels > 1 ? kCapsComplex | kCapsMipmap : 0));
    for (const std::vector<uint8_t>& level : image.levels)
        out.insert(out.end(), level.begin(), level.end());
    return out;
}

// The level's size is derived from the top level's size, and argb is resized to fit it. Too few
// stored bytes give false, with argb already overwritten.
bool DdsLevelToArgb(const TDdsImage& image, int level, std::vector<uint32_t>& argb)
{
    if (level < 0 || static_cast<size_t>(level) >= image.levels.size())
        return false;
    const uint32_t w = Platform::MipSide(image.width, level), h = Platform::MipSide(image.height, level);
    const std::vector<uint8_t>& bytes = image.levels[static_cast<size_t>(level)];
    argb.assign(static_cast<size_t>(w) * h, 0);
    if (Platform::IsCompressedFormat(image.format))
        return Platform::DecodeDxtLevel(image.format, w, h, bytes.data(), bytes.size(), argb.data());
    if (bytes.size() < argb.size() * 4)
        return false;
    // X8R8G8B8 leaves the top byte without meaning, so it is forced to 255; 0x00123456 becomes
    // 0xFF123456.
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = ReadU32LE(bytes.data() + 4 * i) | (image.format == ETextureFormat::X8R8G8B8 ? 0xFF000000u : 0);
    return true;
}

// The formats are told apart by their first bytes, not by a file name. TGA has no signature at its
// start, so it comes last and takes whatever the other two did not claim, null or very short input
// included.
bool DecodeImageBytes(const uint8_t* bytes, size_t size, TDecodedImage& out, std::string* error)
{
    if (bytes && size >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return DecodeBmp(bytes, size, out, error);
    if (bytes && size >= 4 && std::memcmp(bytes, "DDS ", 4) == 0)
    {
        TDdsImage dds;
        if (!DecodeDds(bytes, size, dds, error))
            return false;
        out.width = dds.width;
        out.height = dds.height;
        return DdsLevelToArgb(dds, 0, out.pixels);
    }
    return DecodeTga(bytes, size, out, error);
}

// Halves each side, rounding down but not below 1, and averages 2 x 2 blocks of pixels. With a
// width of 5 the result is 2 wide and the last column is not read. Both sides must be at least 1.
std::vector<uint32_t> NextMipLevel(const uint32_t* above, uint32_t pw, uint32_t ph)
{
    const uint32_t w = std::max(pw / 2, 1u), h = std::max(ph / 2, 1u);
    std::vector<uint32_t> next(static_cast<size_t>(w) * h);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
        {
            // The clamp matters when a side is already 1: both samples then fall on the same row
            // or column, which is counted twice, so the division by 4 still holds.
            const uint32_t x0 = std::min(2 * x, pw - 1), x1 = std::min(2 * x + 1, pw - 1);
            const uint32_t y0 = std::min(2 * y, ph - 1), y1 = std::min(2 * y + 1, ph - 1);
            const uint32_t p[4] = {above[size_t{y0} * pw + x0], above[size_t{y0} * pw + x1],
                                   above[size_t{y1} * pw + x0], above[size_t{y1} * pw + x1]};
            uint32_t mean = 0;
            for (int shift = 0; shift < 32; shift += 8)
            {
                uint32_t sum = 0;
                for (uint32_t v : p)
                    sum += (v >> shift) & 255u;
                // Each byte, alpha included, is averaged by itself and rounded down: 10, 11, 11
                // and 11 sum to 43 and give 10. The mean stays within 255, so it cannot spill into
                // the next channel.
                mean |= (sum / 4) << shift;
            }
            next[size_t{y} * w + x] = mean;
        }
    return next;
}

// A count of 0 or less, or more than the size allows, means the full chain: 4 x 4 gives 4 x 4, 2 x
// 2 and 1 x 1. The pixels must number width times height; an empty picture gives an empty chain.
std::vector<std::vector<uint32_t>> BuildMipChain(const TDecodedImage& image, int levels)
{
    std::vector<std::vector<uint32_t>> chain;
    if (image.width == 0 || image.height == 0)
        return chain;
    const int full = Platform::FullMipCount(image.width, image.height);
    if (levels <= 0 || levels > full)
        levels = full;
    chain.push_back(image.pixels);
    // Each level is made from the one before it, not from the top. NextMipLevel returns a finished
    // vector before push_back can move the chain's storage, so the pointer into chain.back() is
    // still good while it is read.
    for (int level = 1; level < levels; ++level)
        chain.push_back(NextMipLevel(chain.back().data(), Platform::MipSide(image.width, level - 1),
                                     Platform::MipSide(image.height, level - 1)));
    return chain;
}

std::vector<uint8_t> EncodeDdsWithMips(const TDecodedImage& image, ETextureFormat format, int mipLevels)
{
    const std::vector<std::vector<uint32_t>> chain = BuildMipChain(image, mipLevels);
    TDdsImage dds;
    dds.format = format;
    dds.width = image.width;
    dds.height = image.height;
    for (size_t level = 0; level < chain.size(); ++level)
    {
        const uint32_t w = Platform::MipSide(image.width, static_cast<int>(level));
        const uint32_t h = Platform::MipSide(image.height, static_cast<int>(level));
        if (Platform::IsCompressedFormat(format))
            dds.levels.push_back(Platform::EncodeDxtLevel(format, w, h, chain[level].data()));
        else
        {
            // Uncompressed levels are written word by word in little-endian order, the order
            // DdsLevelToArgb reads them in.
            std::vector<uint8_t> bytes(chain[level].size() * 4);
            for (size_t i = 0; i < chain[level].size(); ++i)
                WriteU32LE(bytes.data() + 4 * i, chain[level][i]);
            dds.levels.push_back(std::move(bytes));
        }
    }
    return EncodeDds(dds);
}
