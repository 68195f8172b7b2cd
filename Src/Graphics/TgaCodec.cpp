/*
 * Turns TGA bytes into 32-bit ARGB pixels held top row first, and writes such pixels back as a
 * 32-bit TGA. Decoding checks the header, then the room for the pixel data, and only then sizes
 * the pixel array. Plain and run-length bodies share one placing step that undoes the stored row
 * and column order. Width and height are set last, so after a failure they keep what the caller
 * passed in.
 */
#include "Base/LittleEndian.h"
#include "Graphics/ImageCodecs.h"

namespace
{
constexpr size_t kHeader = 18;

// The answer is false with or without a place for the text, so a check can give its reason and
// leave in one statement.
bool Fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

// Stored order is blue, green, red, alpha. A grey byte fills all three colours, so 0x80 gives
// 0xFF808080, and a pixel without an alpha byte comes out opaque.
uint32_t ReadPixel(const uint8_t* p, uint32_t pixelBytes)
{
    if (pixelBytes == 1)
        return 0xFF000000u | uint32_t{p[0]} << 16 | uint32_t{p[0]} << 8 | p[0];
    const uint32_t alpha = pixelBytes == 4 ? p[3] : 255u;
    return alpha << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// Shifting writes blue, green, red, alpha whatever the host's byte order, which is the order
// ReadPixel takes a 4-byte pixel in.
void AppendPixel(std::vector<uint8_t>& out, uint32_t argb)
{
    out.push_back(static_cast<uint8_t>(argb));
    out.push_back(static_cast<uint8_t>(argb >> 8));
    out.push_back(static_cast<uint8_t>(argb >> 16));
    out.push_back(static_cast<uint8_t>(argb >> 24));
}
} // namespace

bool DecodeTga(const uint8_t* bytes, size_t size, TDecodedImage& out, std::string* error)
{
    if (!bytes || size < kHeader)
        return Fail(error, "TGA: truncated header");
    const uint8_t idLength = bytes[0], colorMapType = bytes[1], imageType = bytes[2];
    const uint32_t w = ReadU16LE(bytes + 12), h = ReadU16LE(bytes + 14);
    const uint8_t bits = bytes[16], descriptor = bytes[17];
    const bool grey = imageType == 3 || imageType == 11;
    const bool runLength = imageType == 10 || imageType == 11;
    if (colorMapType != 0 || (imageType != 2 && imageType != 3 && imageType != 10 && imageType != 11))
        return Fail(error, "TGA: only true-colour and grey pictures are read");
    if ((grey && bits != 8) || (!grey && bits != 24 && bits != 32))
        return Fail(error, "TGA: unsupported pixel size");
    if (w == 0 || h == 0)
        return Fail(error, "TGA: non-positive size");
    if (w > kMaxImageSide || h > kMaxImageSide)
        return Fail(error, "TGA: picture too large");
    const uint32_t pixelBytes = bits / 8u;
    const size_t total = static_cast<size_t>(w) * h;
    // The identification field, up to 255 bytes, lies between header and pixels. Refusing a
    // position past the end also keeps `size - pos` below from wrapping.
    size_t pos = kHeader + idLength;
    if (pos > size)
        return Fail(error, "TGA: truncated identification field");
    // Stored rows run from the bottom unless the descriptor says top first; columns from the
    // left unless it says right first.
    const bool topFirst = (descriptor & 0x20) != 0, rightFirst = (descriptor & 0x10) != 0;
    // Here `i` counts pixels in stored order. In a bottom-first picture of height 4, stored row 0
    // lands in row 3.
    auto place = [&](size_t i, uint32_t argb)
    {
        const uint32_t row = static_cast<uint32_t>(i / w), col = static_cast<uint32_t>(i % w);
        const uint32_t y = topFirst ? row : h - 1 - row, x = rightFirst ? w - 1 - col : col;
        out.pixels[static_cast<size_t>(y) * w + x] = argb;
    };
    if (!runLength)
    {
        if (total * pixelBytes > size - pos)
            return Fail(error, "TGA: truncated pixel data");
        out.pixels.assign(total, 0);
        for (size_t i = 0; i < total; ++i, pos += pixelBytes)
            place(i, ReadPixel(bytes + pos, pixelBytes));
    }
    else
    {
        // A packet of 1 + pixelBytes bytes gives at most 128 pixels: refuse a body that cannot
        // hold the picture before making room for it.
        if (total > (size - pos) / (1 + pixelBytes) * 128)
            return Fail(error, "TGA: truncated pixel data");
        out.pixels.assign(total, 0);
        size_t done = 0;
        while (done < total)
        {
            if (pos >= size)
                return Fail(error, "TGA: truncated pixel data");
            const uint8_t packet = bytes[pos++];
            // The low seven bits hold the count less one: 0x83 is a run of 4 equal pixels, 0x03 is
            // 4 separate ones.
            const size_t count = (packet & 0x7Fu) + 1u;
            // This keeps `place` inside the pixel array. A packet may still cross a row, since the
            // row is worked out from the running index.
            if (count > total - done)
                return Fail(error, "TGA: run past the end of the picture");
            // A run stores its pixel once: 4 pixels of 4 bytes need 4 bytes as a run and 16 as a
            // raw packet.
            const size_t need = (packet & 0x80) ? pixelBytes : count * pixelBytes;
            if (need > size - pos)
                return Fail(error, "TGA: truncated pixel data");
            for (size_t i = 0; i < count; ++i)
                place(done + i, ReadPixel(bytes + pos + ((packet & 0x80) ? 0 : i * pixelBytes), pixelBytes));
            pos += need;
            done += count;
        }
    }
    out.width = w;
    out.height = h;
    return true;
}

std::vector<uint8_t> EncodeTga32(const TDecodedImage& image, bool runLength)
{
    // The zeros left in the header mean no identification field and no colour map, so the pixels
    // follow it directly.
    std::vector<uint8_t> out(kHeader, 0);
    out[2] = runLength ? 10 : 2;
    WriteU16LE(out.data() + 12, static_cast<uint16_t>(image.width));
    WriteU16LE(out.data() + 14, static_cast<uint16_t>(image.height));
    out[16] = 32;
    out[17] = 0x28; // top row first, 8 alpha bits
    const std::vector<uint32_t>& p = image.pixels;
    if (!runLength)
    {
        for (uint32_t argb : p)
            AppendPixel(out, argb);
        return out;
    }
    // Packets never cross a row, as readers expect.
    for (uint32_t row = 0; row < image.height; ++row)
    {
        const size_t begin = static_cast<size_t>(row) * image.width, end = begin + image.width;
        size_t i = begin;
        while (i < end)
        {
            // A packet stops at 128 pixels because its count less one has to fit seven bits.
            size_t run = 1;
            while (i + run < end && run < 128 && p[i + run] == p[i])
                ++run;
            if (run > 1)
            {
                out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
                AppendPixel(out, p[i]);
                i += run;
                continue;
            }
            size_t raw = 1;
            // A raw packet ends before a pixel that equals its successor and leaves that pair to
            // the next run: A B C C becomes a raw packet of 2, then a run of 2.
            while (i + raw < end && raw < 128 && !(i + raw + 1 < end && p[i + raw] == p[i + raw + 1]))
                ++raw;
            out.push_back(static_cast<uint8_t>(raw - 1));
            for (size_t k = 0; k < raw; ++k)
                AppendPixel(out, p[i + k]);
            i += raw;
        }
    }
    return out;
}
