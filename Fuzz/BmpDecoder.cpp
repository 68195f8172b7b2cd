// BMP pictures of any bytes: decoded or refused, never read out of bounds.
#include "Graphics/ImageCodecs.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TDecodedImage image;
    if (DecodeBmp(data, size, image, nullptr) && image.pixels.size() != size_t{image.width} * image.height)
        __builtin_trap();
    return 0;
}
