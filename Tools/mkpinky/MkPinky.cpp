// Writes the placeholder pictures shown wherever a texture is missing: PINKY.BMP (24-bit) and
// PINKY.dds (DXT1 with its mip chain), a magenta and black checker of 64 x 64 texels in 8-texel
// squares that no real picture of the game resembles.
#include "Graphics/ImageCodecs.h"

#include <cstdio>
#include <string>

namespace
{
bool WriteWhole(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: mkpinky OUTPUT_FOLDER\n");
        return 2;
    }
    constexpr uint32_t kSide = 64, kSquare = 8;
    TDecodedImage checker;
    checker.width = checker.height = kSide;
    checker.pixels.resize(kSide * kSide);
    for (uint32_t y = 0; y < kSide; ++y)
        for (uint32_t x = 0; x < kSide; ++x)
            checker.pixels[y * kSide + x] = ((x / kSquare + y / kSquare) % 2 == 0) ? 0xFFFF00FFu : 0xFF000000u;
    const std::string folder = argv[1];
    if (!WriteWhole(folder + "/PINKY.BMP", EncodeBmp24(checker)) ||
        !WriteWhole(folder + "/PINKY.dds", EncodeDdsWithMips(checker, Platform::ETextureFormat::DXT1, 0)))
    {
        std::fprintf(stderr, "mkpinky: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
