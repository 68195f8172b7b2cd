/*
 * Converts between uncompressed BMP files and 32-bit pixels stored top row first. Both decoding
 * functions share one header check, which fills a layout of size, offset, stride and row order.
 * DecodeBmpSize stops there, while DecodeBmp goes on to copy the rows that the layout describes.
 * The encoder builds a whole 24-bit file in memory.
 */
#include "Base/LittleEndian.h"
#include "Graphics/ImageCodecs.h"

#include <climits>

namespace
{
constexpr size_t kFileHeader = 14;
constexpr size_t kInfoHeader = 40;

bool Fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

// What the headers say of the pixel rows, checked against the file's whole size.
struct TBmpLayout
{
    uint32_t width = 0, height = 0;
    uint32_t dataOffset = 0;
    uint32_t pixelBytes = 0;
    uint64_t stride = 0;
    bool bottomUp = true;
};

// Reads only header bytes from the buffer and checks the pixel extent against fileSize, so a size
// query can pass just the start of a file. DecodeBmp passes the same number for both, which keeps
// its row reads inside the buffer.
bool ReadBmpLayout(const uint8_t* bytes, size_t available, uint64_t fileSize, TBmpLayout& layout, std::string* error)
{
    if (!bytes || available < kBmpHeaderBytes || fileSize < kBmpHeaderBytes)
        return Fail(error, "BMP: truncated header");
    if (bytes[0] != 'B' || bytes[1] != 'M')
        return Fail(error, "BMP: not a BMP file");
    const uint8_t* info = bytes + kFileHeader;
    // Longer info headers are accepted too: the fields read here lie in the first 40 bytes, and
    // the pixels are found through their own offset.
    if (ReadU32LE(info) < kInfoHeader)
        return Fail(error, "BMP: info header too short");
    const int32_t width = static_cast<int32_t>(ReadU32LE(info + 4));
    const int32_t rawHeight = static_cast<int32_t>(ReadU32LE(info + 8));
    const uint16_t bitCount = ReadU16LE(info + 14);
    const uint32_t compression = ReadU32LE(info + 16);
    // INT32_MIN has no positive counterpart, so it must be refused before the height is negated
    // below. A raw height of -5 means five rows stored top first.
    if (width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN)
        return Fail(error, "BMP: non-positive size");
    layout.bottomUp = rawHeight > 0;
    layout.width = static_cast<uint32_t>(width);
    layout.height = static_cast<uint32_t>(layout.bottomUp ? rawHeight : -rawHeight);
    if (layout.width > kMaxImageSide || layout.height > kMaxImageSide)
        return Fail(error, "BMP: picture too large");
    if (compression != 0 || (bitCount != 24 && bitCount != 32))
        return Fail(error, "BMP: only uncompressed 24- and 32-bit pictures are read");
    layout.dataOffset = ReadU32LE(bytes + 10);
    layout.pixelBytes = bitCount / 8u;
    const uint64_t rowBytes = uint64_t{layout.width} * layout.pixelBytes;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and a stride of
    // 16.
    layout.stride = (rowBytes + 3) & ~uint64_t{3};
    // The last row may lack its padding.
    if (uint64_t{layout.dataOffset} + layout.stride * (layout.height - 1) + rowBytes > fileSize)
        return Fail(error, "BMP: truncated pixel data");
    return true;
}
} // namespace

bool DecodeBmpSize(const uint8_t* bytes, size_t available, uint64_t fileSize, uint32_t& width, uint32_t& height,
                   std::string* error)
{
    TBmpLayout layout;
    if (!ReadBmpLayout(bytes, available, fileSize, layout, error))
        return false;
    width = layout.width;
    height = layout.height;
    return true;
}

bool DecodeBmp(const uint8_t* bytes, size_t size, TDecodedImage& out, std::string* error)
{
    TBmpLayout layout;
    if (!ReadBmpLayout(bytes, size, size, layout, error))
        return false;
    const uint32_t w = layout.width, h = layout.height;
    // The output is touched only once the layout is accepted, so a refused file leaves it
    // unchanged.
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<size_t>(w) * h);
    for (uint32_t row = 0; row < h; ++row)
    {
        const uint8_t* src = bytes + layout.dataOffset + layout.stride * row;
        // In a bottom-up file of 3 rows, file row 0 lands in picture row 2.
        uint32_t* dst = out.pixels.data() + static_cast<size_t>(layout.bottomUp ? h - 1 - row : row) * w;
        // The file stores blue, green, red: bytes 10 20 30 (hex) become 0xFF302010. A fourth byte
        // is skipped and alpha is set opaque.
        for (uint32_t x = 0; x < w; ++x, src += layout.pixelBytes)
            dst[x] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
    }
    return true;
}

// Expects width times height pixels; their alpha is dropped.
std::vector<uint8_t> EncodeBmp24(const TDecodedImage& image)
{
    const size_t stride = (static_cast<size_t>(image.width) * 3 + 3) & ~size_t{3};
    const size_t dataSize = stride * image.height;
    // The zero fill also supplies the row padding and the header fields not written below,
    // compression among them.
    std::vector<uint8_t> out(kFileHeader + kInfoHeader + dataSize, 0);
    out[0] = 'B';
    out[1] = 'M';
    WriteU32LE(out.data() + 2, static_cast<uint32_t>(out.size()));
    WriteU32LE(out.data() + 10, kFileHeader + kInfoHeader);
    uint8_t* info = out.data() + kFileHeader;
    WriteU32LE(info, kInfoHeader);
    WriteU32LE(info + 4, image.width);
    WriteU32LE(info + 8, image.height);
    WriteU16LE(info + 12, 1);
    WriteU16LE(info + 14, 24);
    WriteU32LE(info + 20, static_cast<uint32_t>(dataSize));
    for (uint32_t row = 0; row < image.height; ++row)
    {
        // The positive height written above announces bottom-up rows, so picture row 0 goes last.
        uint8_t* dst = out.data() + kFileHeader + kInfoHeader + stride * (image.height - 1 - row);
        const uint32_t* src = image.pixels.data() + static_cast<size_t>(row) * image.width;
        for (uint32_t x = 0; x < image.width; ++x)
        {
            dst[3 * x] = static_cast<uint8_t>(src[x]);
            dst[3 * x + 1] = static_cast<uint8_t>(src[x] >> 8);
            dst[3 * x + 2] = static_cast<uint8_t>(src[x] >> 16);
        }
    }
    return out;
}
