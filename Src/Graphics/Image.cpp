/*
 * Holds pictures in memory as rows of 32-bit pixels with alpha in the top byte, filled from BMP
 * files, a solid value or a texture read back from the device. A BMP load goes through the file
 * layer and the decoder, is made opaque, then takes alpha from a companion mask when one can be
 * read. The other operations rework the pixel array on the CPU, and all index it as row times
 * width plus column, so the pixels and both sides must change together. Loading reports through 0
 * or 1 and can leave a usable picture even on 1.
 */
#include "Graphics/Image.h"

#include "Base/DataFile.h"
#include "Graphics/Device3D.h"
#include "Graphics/ImageCodecs.h"
#include "Platform/RenderDevice.h"

#include <algorithm>
#include <cmath>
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

// Reads a BMP's size from its headers through the file layer; false (with the reason on stderr
// when the file exists but is refused) otherwise.
bool ReadBmpFileSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    TDataFile file;
    if (OpenDataFile(path.c_str(), file) != 0)
        return false;
    const uint64_t size = GetDataFileSize(file);
    uint8_t header[kBmpHeaderBytes] = {};
    // Asks for no more than the file holds, so a file shorter than the header block still reaches
    // the decoder, which gets the true file size as well.
    const size_t available = static_cast<size_t>(std::min<uint64_t>(size, kBmpHeaderBytes));
    if (ReadDataFile(file, available, header) != 0)
        return false;
    std::string error;
    if (!DecodeBmpSize(header, available, size, width, height, &error))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The companion whose alpha a BMP takes: "X_Mask.bmp" beside "X.bmp"; empty for names too short.
std::string MaskPath(const std::string& name)
{
    // Cuts the last four characters whatever they are, so the extension is not checked.
    return name.size() <= 4 ? std::string() : JoinDataPath(name.substr(0, name.size() - 4), "_Mask.bmp");
}

void SetOpaque(std::vector<uint32_t>& pixels)
{
    for (uint32_t& p : pixels)
        p |= 0xFF000000u;
}
} // namespace

void TImage::Clear()
{
    // Clearing alone would keep the capacity; shrinking asks for the memory back too.
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
    sourceName.clear();
    origin[0] = origin[1] = 0;
}

// Returns 1 when the picture can't be read, keeping the old pixels, size and name. A mask that is
// missing or refused still gives 0 with an opaque picture; one of another size gives 1, though the
// new picture stays loaded and opaque. The origin is never touched.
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
    const std::string maskPath = MaskPath(name);
    if (maskPath.empty() || !DataFileExists("", maskPath, true))
        return 0;
    TDecodedImage mask;
    if (!ReadBmpFile(maskPath, mask))
        return 0;
    if (mask.width != width || mask.height != height)
        return 1;
    // The mask's lowest byte becomes alpha: picture 0xFF102030 with mask 0xFF404080 gives
    // 0x80102030.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (pixels[i] & 0x00FFFFFFu) | (mask.pixels[i] & 0xFFu) << 24;
    return 0;
}

// Judges the mask by the same rules as LoadBmp but from headers alone, without decoding pixels. On
// a size mismatch it returns 1 with the picture's width and height already written.
int TImage::ReadBmpSize(const char* path, uint32_t& width, uint32_t& height)
{
    const std::string name = path ? path : "";
    if (!ReadBmpFileSize(name, width, height))
        return 1;
    const std::string maskPath = MaskPath(name);
    uint32_t maskWidth = 0, maskHeight = 0;
    if (maskPath.empty() || !DataFileExists("", maskPath, true) || !ReadBmpFileSize(maskPath, maskWidth, maskHeight))
        return 0;
    return maskWidth == width && maskHeight == height ? 0 : 1;
}

// Appends columns and rows of value 0, transparent black, after the existing ones. Pixels are
// copied one by one because the row length changes: in a 3-wide image padded by one column, pixel
// (1, 1) moves from index 4 to 5.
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

void TImage::Allocate(uint32_t newWidth, uint32_t newHeight, uint32_t fill)
{
    pixels.assign(size_t{newWidth} * newHeight, fill);
    width = newWidth;
    height = newHeight;
}

// Averages each 2x2 block into one pixel. An odd last column or row is dropped (5 wide becomes 2),
// and a side of 1 becomes 0, leaving no pixels.
void TImage::HalveSize()
{
    const uint32_t newWidth = width / 2, newHeight = height / 2;
    std::vector<uint32_t> halved(size_t{newWidth} * newHeight);
    for (uint32_t y = 0; y < newHeight; ++y)
        for (uint32_t x = 0; x < newWidth; ++x)
        {
            const uint32_t right = std::min(2 * x + 1, width - 1);
            const uint32_t* top = &pixels[size_t{2 * y} * width];
            const uint32_t* bottom = top + width;
            const uint32_t four[4] = {top[2 * x], top[right], bottom[2 * x], bottom[right]};
            uint32_t out = 0;
            // Each byte, alpha included, is summed separately so carries can't spill into its
            // neighbour. The average rounds down: 255, 255, 255 and 254 sum to 1019 and give 254.
            for (int shift = 0; shift < 32; shift += 8)
            {
                uint32_t sum = 0;
                for (uint32_t p : four)
                    sum += (p >> shift) & 0xFFu;
                out |= (sum >> 2) << shift;
            }
            halved[size_t{y} * newWidth + x] = out;
        }
    pixels = std::move(halved);
    width = newWidth;
    height = newHeight;
}

uint32_t TImage::SampleWrapped(float u, float v) const
{
    if (width == 0 || height == 0)
        return 0;
    // Coordinates far outside 0..1 wrap as well; the product is taken in double so that no
    // conversion overflows.
    auto wrap = [](float t, uint32_t side)
    {
        // Picks a single texel without filtering: 1.25 on a side of 8 scales to 10 and wraps to 2.
        // Negative coordinates don't wrap but read texel 0.
        const double scaled = std::trunc(static_cast<double>(t > 0.0f ? t : 0.0f) * side);
        return static_cast<uint32_t>(std::fmod(scaled, static_cast<double>(side)));
    };
    return pixels[size_t{wrap(v, height)} * width + wrap(u, width)];
}

// Copies the part of the source that falls inside the destination, replacing alpha rather than
// blending. The sides are widened to 64 bits so that offset plus size can't overflow.
void TImage::Blit(const TImage& source, TImage& destination, int32_t x, int32_t y)
{
    const int64_t dw = destination.width, dh = destination.height, sw = source.width, sh = source.height;
    if (x >= dw || y >= dh || x + sw < 0 || y + sh < 0)
        return;
    const int64_t firstColumn = x < 0 ? -int64_t{x} : 0;
    const int64_t left = std::max<int64_t>(x, 0);
    // With x = -3, a source 8 wide and a destination 10 wide, columns 3 to 7 land at 0 to 4; with
    // x = 6, only the first 4 fit.
    const int64_t columns = std::min(sw - firstColumn, dw - left);
    if (columns <= 0)
        return;
    for (int64_t r = 0; r < sh; ++r)
    {
        const int64_t row = y + r;
        if (row < 0 || row >= dh)
            continue;
        std::copy_n(&source.pixels[static_cast<size_t>(r * sw + firstColumn)], columns,
                    &destination.pixels[static_cast<size_t>(row * dw + left)]);
    }
}

int TImage::FromTexture(CDevice3D& device, Platform::CRenderTexture* texture)
{
    // Reading into a local vector keeps the old image whole if the read fails.
    std::vector<uint32_t> read;
    if (device.ReadTexturePixels(texture, read))
        return 1;
    pixels = std::move(read);
    width = texture->Width();
    height = texture->Height();
    sourceName = "Generated from texture";
    origin[0] = origin[1] = 0;
    return 0;
}

// Rounds up, leaving exact powers alone: 5 gives 8, 8 gives 8, and 0 gives 1. Meant for sides up
// to 2^31, the largest power a uint32_t holds.
uint32_t NextPowerOfTwo(uint32_t side)
{
    uint32_t p = 1;
    while (p < side)
        p <<= 1;
    return p;
}

int LoadTreesInWorldImage(TImage& image)
{
    // LoadBmp keeps old pixels on failure and never resets the origin, so clearing first makes a
    // failed load leave an empty image.
    image.Clear();
    return image.LoadBmp(JoinDataPath("DATA/GRAPHICS/TERRAIN/", "TreesInWorld.bmp").c_str());
}
