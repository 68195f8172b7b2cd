#include "TerrainTextures.h"

#include "LatticeNoise.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
struct TColour
{
    float r, g, b;
};

constexpr TColour Unpack(uint32_t rgb)
{
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f};
}

TColour Mix(TColour a, TColour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

TColour Scale(TColour c, float k)
{
    return {c.r * k, c.g * k, c.b * k};
}

uint32_t Pack(TColour c)
{
    auto channel = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    return 0xFF000000u | (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

constexpr TColour kSnow = Unpack(kTerrainSnow);
constexpr TColour kRock = Unpack(kTerrainRock);
constexpr TColour kEarth = Unpack(0x6E6152);
constexpr TColour kForest = Unpack(kTerrainForest);
constexpr TColour kIce = Unpack(kTerrainMarsh);
constexpr TColour kReeds = Unpack(0x948A70);

// Slopes (rise over run) between which bare ground shows through the snow.
constexpr float kBareFrom = 0.035f, kBareTo = 0.085f;
// The marsh fills the channel bed and ends this far from the centre line, give or take the
// ragged edge.
constexpr float kMarshEdge = CRiverCourse::kBedHalfWidth - 60.0f;
constexpr float kMarshRagged = 180.0f;

// The seeds of the painter's noises, each its own.
enum ENoise : uint32_t
{
    kRegionNoise = 1,
    kTintNoise,
    kFieldNoise,
    kGrainNoise,
    kCrownNoise,
    kStandNoise,
    kReedNoise,
    kEdgeNoise,
    kBareNoise,
};
} // namespace

std::string TerrainTexTileName(int32_t level, int32_t column, int32_t row)
{
    char name[40];
    std::snprintf(name, sizeof(name), "Terrain_%01d_%02d_%02d.dds", level, column, row);
    return name;
}

CTerrainPainter::CTerrainPainter(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                                 const CForestPlan& forests)
    : m_rivers(rivers), m_forests(forests), m_seed(plan.Seed() * 0x2545F491u + 0x7E47u)
{
    constexpr int32_t last = CHeightField::kSide - 1;
    for (int32_t j = 0; j <= last; ++j)
        for (int32_t i = 0; i <= last; ++i)
        {
            const int32_t w = std::max(i - 1, 0), e = std::min(i + 1, last);
            const int32_t s = std::max(j - 1, 0), n = std::min(j + 1, last);
            const float dx = (field.At(e, j) - field.At(w, j)) / (static_cast<float>(e - w) * CHeightField::kSpacing);
            const float dy = (field.At(i, n) - field.At(i, s)) / (static_cast<float>(n - s) * CHeightField::kSpacing);
            m_slope.Sample(i, j) = std::hypot(dx, dy);
        }
}

uint32_t CTerrainPainter::ColourAt(float x, float y) const
{
    auto noise = [this, x, y](ENoise which, float wavelength, int32_t octaves)
    { return FractalNoise(m_seed + which * 0x68E31DA4u, x / wavelength, y / wavelength, octaves); };
    // Snow, a little greyer or brighter by region and field, warmer or cooler by region.
    const float region = noise(kRegionNoise, 70000.0f, 2) - 0.5f;
    const float tint = noise(kTintNoise, 45000.0f, 1) - 0.5f;
    const float fields = noise(kFieldNoise, 3500.0f, 2) - 0.5f;
    const float grain = noise(kGrainNoise, 400.0f, 2) - 0.5f;
    TColour ground = Scale(kSnow, 1.0f + 0.16f * region + 0.08f * fields + 0.05f * grain);
    ground.r *= 1.0f + 0.05f * tint;
    ground.b *= 1.0f - 0.04f * tint;
    // Bare earth and rock where the slope is too steep for the snow to lie.
    const float slope = m_slope.At(x, y) + 0.02f * grain;
    const float bare = SmoothStep01((slope - kBareFrom) / (kBareTo - kBareFrom));
    if (bare > 0.0f)
    {
        // Drifts keep some snow on the slope: the steeper, the less.
        const float drifts = noise(kBareNoise, 180.0f, 2);
        const float cover = SmoothStep01((bare - 0.6f * (1.0f - drifts)) / 0.3f);
        ground = Mix(ground, Mix(kRock, kEarth, drifts), 0.85f * cover);
    }
    // Woods darken and grey the ground. The density decides how much of the ground the stands
    // cover: open ground with a few copses where it is low, clearings where it is middling,
    // closed woods where it is high; the stands' edges are ragged and the crowns mottle them.
    const TRiverPlace river = m_rivers.At(x, y);
    const float density = m_forests.DensityAt(x, y, river.distance);
    if (density > 0.0f)
    {
        const float stands = noise(kStandNoise, 320.0f, 3) - 0.5f;
        const float cover = SmoothStep01(density * 4.0f) * SmoothStep01((density + 0.9f * stands - 0.45f) / 0.2f);
        const float crowns = noise(kCrownNoise, 120.0f, 1) - 0.5f;
        ground = Mix(ground, Scale(kForest, 1.0f + 0.22f * crowns + 0.1f * region), 0.92f * cover);
    }
    // Frozen marsh in the channel: clear ice over the river, reeds through the ice elsewhere.
    if (river.width > 0.0f)
    {
        const float edge = kMarshEdge + kMarshRagged * (noise(kEdgeNoise, 700.0f, 2) - 0.5f) * 2.0f;
        const float marsh = 1.0f - SmoothStep01((river.distance - edge) / 120.0f);
        if (marsh > 0.0f)
        {
            const float open = SmoothStep01((river.distance - 0.5f * river.width) / 150.0f);
            const float reeds = open * SmoothStep01((noise(kReedNoise, 260.0f, 2) - 0.42f) / 0.2f);
            const TColour ice = Scale(kIce, 1.0f + 0.06f * grain + 0.05f * region);
            ground = Mix(ground, Mix(ice, kReeds, 0.8f * reeds), marsh);
        }
    }
    return Pack(ground);
}

TDecodedImage CTerrainPainter::PaintTile(int32_t column, int32_t row) const
{
    constexpr float span = kMapSize / static_cast<float>(CHeightField::kTiles);
    return PaintArea(static_cast<float>(column) * span, static_cast<float>(row) * span, span, kTerrainTileSide0);
}

TDecodedImage CTerrainPainter::PaintArea(float west, float south, float span, uint32_t side) const
{
    const float pixel = span / static_cast<float>(side);
    TDecodedImage picture;
    picture.width = picture.height = side;
    picture.pixels.resize(size_t(side) * side);
    for (uint32_t py = 0; py < side; ++py)
    {
        const float y = south + span - (static_cast<float>(py) + 0.5f) * pixel;
        for (uint32_t px = 0; px < side; ++px)
            picture.pixels[size_t(py) * side + px] = ColourAt(west + (static_cast<float>(px) + 0.5f) * pixel, y);
    }
    return picture;
}

CTerrainMosaic::CTerrainMosaic()
{
    m_image.width = m_image.height = kSide;
    m_image.pixels.assign(size_t(kSide) * kSide, 0xFF000000u);
}

void CTerrainMosaic::Place(int32_t column, int32_t row, const TDecodedImage& tile)
{
    const TDecodedImage square = ReduceImage(tile, 0, 0, tile.width, kTileSide);
    // North-up: the map's top row of tiles fills the mosaic's first rows.
    const size_t x0 = size_t(column) * kTileSide, y0 = size_t(CHeightField::kTiles - 1 - row) * kTileSide;
    for (uint32_t y = 0; y < kTileSide; ++y)
        std::copy_n(&square.pixels[size_t(y) * kTileSide], kTileSide, &m_image.pixels[(y0 + y) * kSide + x0]);
}

TDecodedImage CTerrainMosaic::LevelTile(int32_t level, int32_t column, int32_t row) const
{
    const int32_t span = TerrainTexTileSpan(level);
    const int32_t across = CHeightField::kTiles / span;
    const uint32_t side = uint32_t(span) * kTileSide;
    return ReduceImage(m_image, uint32_t(column) * side, uint32_t(across - 1 - row) * side, side, kTerrainTileSide);
}

TDecodedImage ReduceImage(const TDecodedImage& from, uint32_t x, uint32_t y, uint32_t span, uint32_t side)
{
    const uint32_t factor = span / side, count = factor * factor;
    TDecodedImage out;
    out.width = out.height = side;
    out.pixels.resize(size_t(side) * side);
    for (uint32_t oy = 0; oy < side; ++oy)
        for (uint32_t ox = 0; ox < side; ++ox)
        {
            uint32_t sums[4] = {};
            for (uint32_t dy = 0; dy < factor; ++dy)
            {
                const uint32_t* line = &from.pixels[size_t(y + oy * factor + dy) * from.width + x + ox * factor];
                for (uint32_t dx = 0; dx < factor; ++dx)
                    for (uint32_t c = 0; c < 4; ++c)
                        sums[c] += (line[dx] >> (8 * c)) & 0xFF;
            }
            uint32_t pixel = 0;
            for (uint32_t c = 0; c < 4; ++c)
                pixel |= ((sums[c] + count / 2) / count) << (8 * c);
            out.pixels[size_t(oy) * side + ox] = pixel;
        }
    return out;
}

std::vector<uint8_t> EncodeTerrainDds(const TDecodedImage& image)
{
    return EncodeDdsWithMips(image, Platform::ETextureFormat::DXT1, 0);
}
