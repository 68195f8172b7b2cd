// BMP pictures of any bytes: decoded or refused, never read out of bounds; the size read from
// the headers alone agrees with the decoder on whether and how large.
#include "Graphics/ImageCodecs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDecodedImage image;
    const bool decoded = DecodeBmp(data, size, image, nullptr);
    if (decoded && image.pixels.size() != size_t{image.width} * image.height)
        __builtin_trap();
    uint32_t width = 0, height = 0;
    const bool sized =
        DecodeBmpSize(data, size < kBmpHeaderBytes ? size : kBmpHeaderBytes, size, width, height, nullptr);
    if (sized != decoded || (decoded && (width != image.width || height != image.height)))
        __builtin_trap();
    return 0;
}
