/*
 * Assembles each coarse terrain tile from loose source pictures and writes it as one compressed
 * file. BuildTerrainTextureGroups walks the levels, rows and columns and hands each tile to
 * BuildTile, which passes every source through ReadLooseFile, the decoder and Fit before copying
 * it into its square. Tiles share no state, so one failure does not disturb the next. A source
 * that cannot be read or decoded costs only its own square, while an output that cannot be opened
 * or written makes the tile count as failed.
 */
#include "Graphics/World/TerrainTexGroups.h"

#include "Base/DataFile.h"
#include "Graphics/ImageCodecs.h"
#include "Graphics/World/TerrainLod.h"

#include <cstdio>
#include <vector>

namespace
{
constexpr uint32_t kGroupSide = 2048;
constexpr uint32_t kBlack = 0xFF000000u;

bool ReadLooseFile(const char* path, std::vector<uint8_t>& bytes)
{
    TDataFile file;
    file.usePack = 0;
    if (OpenDataFile(path, file) != 0)
        return false;
    bytes.resize(static_cast<size_t>(GetDataFileSize(file)));
    // An empty file skips the read but still reaches the close below, and then reports false like
    // a missing one.
    const bool read = bytes.empty() || ReadDataFile(file, bytes.size(), bytes.data()) == 0;
    CloseDataFile(file);
    return read && !bytes.empty();
}

// The picture at `side` pixels: halved by 2 x 2 means while larger, then sampled to the size.
TDecodedImage Fit(TDecodedImage image, uint32_t side)
{
    // Both sides must be at least twice the target, so halving never goes below it: for a side of
    // 512, 2048 goes to 1024 and then 512, while 1500 stops at 750 and is sampled.
    while (image.width >= 2 * side && image.height >= 2 * side)
    {
        TDecodedImage half;
        // An odd side rounds down, so its last column or row is left out of the means.
        half.width = image.width / 2;
        half.height = image.height / 2;
        half.pixels.resize(size_t{half.width} * half.height);
        for (uint32_t y = 0; y < half.height; ++y)
            for (uint32_t x = 0; x < half.width; ++x)
            {
                uint32_t sum[4] = {};
                for (uint32_t k = 0; k < 4; ++k)
                {
                    // k / 2 picks the row and k % 2 the column within the 2 x 2 block.
                    const uint32_t p = image.pixels[size_t{2 * y + k / 2} * image.width + 2 * x + k % 2];
                    for (uint32_t c = 0; c < 4; ++c)
                        sum[c] += (p >> (8 * c)) & 0xFFu;
                }
                // Each byte is averaged on its own, so no carry spills into the neighbouring
                // channel; the division rounds down.
                uint32_t mean = 0;
                for (uint32_t c = 0; c < 4; ++c)
                    mean |= (sum[c] / 4) << (8 * c);
                half.pixels[size_t{y} * half.width + x] = mean;
            }
        image = std::move(half);
    }
    if (image.width == side && image.height == side)
        return image;
    TDecodedImage fitted;
    fitted.width = fitted.height = side;
    fitted.pixels.resize(size_t{side} * side);
    // Nearest-pixel sampling: from 750 to 512 pixels, x = 511 reads column 748. Since x stays
    // below side, the index stays below the width, and a smaller picture simply repeats pixels.
    for (uint32_t y = 0; y < side; ++y)
        for (uint32_t x = 0; x < side; ++x)
            fitted.pixels[size_t{y} * side + x] =
                image.pixels[size_t{y * image.height / side} * image.width + x * image.width / side];
    return fitted;
}

bool BuildTile(int32_t level, const TTerrainTexLevel& tex, int32_t column, int32_t row)
{
    // tileSize must lie in 1 to 2048 so that neither division here is by zero. A tileSize of 512
    // gives n = 4 and squares of 512 pixels.
    const auto n = static_cast<uint32_t>(kGroupSide / static_cast<uint32_t>(tex.tileSize));
    const uint32_t square = kGroupSide / n;
    TDecodedImage group;
    group.width = group.height = kGroupSide;
    group.pixels.assign(size_t{kGroupSide} * kGroupSide, kBlack);
    for (uint32_t dy = 0; dy < n; ++dy)
        for (uint32_t dx = 0; dx < n; ++dx)
        {
            char path[300];
            std::snprintf(path, sizeof path, kTerrainTexSourceFormat, static_cast<int>(column * n + dx),
                          static_cast<int>(row * n + dy), "");
            std::vector<uint8_t> bytes;
            TDecodedImage source;
            if (!ReadLooseFile(path, bytes) || !DecodeImageBytes(bytes.data(), bytes.size(), source, nullptr) ||
                source.width == 0 || source.height == 0)
                continue;
            const TDecodedImage fitted = Fit(std::move(source), square);
            // North up: the square of the northernmost map tile goes to the picture's top.
            const uint32_t top = (n - 1 - dy) * square;
            // With n = 4, dy = 0 starts at picture row 1536 and dy = 3 at row 0; the rows inside a
            // square keep their order.
            for (uint32_t y = 0; y < square; ++y)
                std::copy_n(fitted.pixels.begin() + static_cast<std::ptrdiff_t>(size_t{y} * square), square,
                            group.pixels.begin() +
                                static_cast<std::ptrdiff_t>(size_t{top + y} * kGroupSide + dx * square));
        }
    const std::vector<uint8_t> dds = EncodeDdsWithMips(group, Platform::ETextureFormat::DXT1, 0);
    char name[64];
    std::snprintf(name, sizeof name, "DATA/GRAPHICS/TERRAIN/Terrain_%01d_%02d_%02d.dds", static_cast<int>(level),
                  static_cast<int>(column), static_cast<int>(row));
    TDataFile out;
    if (OpenDataFileForWrite(name, out) != 0)
        return false;
    // The result is kept so that the file is closed after a failed write too.
    const bool written = WriteDataFile(out, dds.size(), dds.data()) == 0;
    CloseDataFile(out);
    return written;
}
} // namespace

int32_t BuildTerrainTextureGroups(const TTerrainTexLevel* levels)
{
    int32_t failed = 0;
    // Level 0 is skipped, yet the array is indexed by level, so it must still hold an entry for
    // it.
    for (int32_t level = 1; level < kTerrainTexLevelCount; ++level)
        for (int32_t row = 0; row < levels[level].tilesDown; ++row)
            for (int32_t column = 0; column < levels[level].tilesAcross; ++column)
                if (!BuildTile(level, levels[level], column, row))
                    ++failed;
    return failed;
}
