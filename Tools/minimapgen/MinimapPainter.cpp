#include "MinimapPainter.h"

#include "Canvas.h"
#include "RiversGen.h"
#include "Settlements.h"

#include "Game/Ent/EntKinds.h"

#include <algorithm>
#include <cmath>

namespace
{
using TexBlockGen::Argb;
using TexBlockGen::CCanvas;
using TexBlockGen::TPoint;
using TexBlockGen::TRgb;

// Snow in the valleys is a little greyer than on the ridges.
constexpr TRgb kSnowLow{192, 203, 210};
constexpr TRgb kSnowHigh{240, 242, 245};
constexpr float kLowGround = 150.0f;
constexpr float kHighGround = 700.0f;
// Dark winter woods, and how much of them covers a dense wood's ground.
constexpr TRgb kForest{62, 84, 74};
constexpr float kForestCover = 0.85f;
// The rivers' frozen channels and their open water.
constexpr TRgb kIce{170, 190, 208};
constexpr TRgb kWater{52, 92, 140};
constexpr float kWaterMinPixels = 2.6f;
// Roads: minor roads a thin brown line, main roads a red-brown line in a dark casing.
constexpr TRgb kMinorRoad{112, 88, 72};
constexpr TRgb kMainCasing{78, 40, 34};
constexpr TRgb kMainRoad{178, 96, 66};
constexpr TRgb kBridge{36, 38, 44};
// Settlements: dark-red blocks with a darker rim, by size.
constexpr TRgb kSettlementRim{58, 28, 24};
constexpr TRgb kSettlement{160, 60, 46};
// How much steeper than it is the ground is shaded, and where the light comes from: the upper
// left of the picture, high in the sky.
constexpr float kRelief = 7.0f;
constexpr float kLightX = -0.50f, kLightY = -0.50f, kLightZ = 0.707f;

TRgb Mix(TRgb a, TRgb b, float t)
{
    return {a.r + static_cast<int>(std::lround(static_cast<float>(b.r - a.r) * t)),
            a.g + static_cast<int>(std::lround(static_cast<float>(b.g - a.g) * t)),
            a.b + static_cast<int>(std::lround(static_cast<float>(b.b - a.b) * t))};
}

TRgb Scale(TRgb c, float f)
{
    return {static_cast<int>(std::lround(static_cast<float>(c.r) * f)),
            static_cast<int>(std::lround(static_cast<float>(c.g) * f)),
            static_cast<int>(std::lround(static_cast<float>(c.b) * f))};
}

float SmoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A fixed grain from -1 to 1 per pixel, so the woods read as woods and not as flat paint.
float Grain(uint32_t x, uint32_t y)
{
    uint32_t h = x * 374761393u + y * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h >> 16) & 0xFFu) / 127.5f - 1.0f;
}
} // namespace

CMinimapPainter::CMinimapPainter(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers,
                                 const CForestPlan& forests, const CRoadPlan& roads)
    : m_plan(plan), m_field(field), m_rivers(rivers), m_forests(forests), m_roads(roads)
{
}

uint32_t CMinimapPainter::GroundAt(float x, float y, float pixelMetres) const
{
    const float d = pixelMetres * 0.5f;
    const float dzdx = (GroundHeightAt(m_field, x + d, y) - GroundHeightAt(m_field, x - d, y)) / (2.0f * d);
    const float dzdy = (GroundHeightAt(m_field, x, y + d) - GroundHeightAt(m_field, x, y - d)) / (2.0f * d);
    const float nx = -dzdx * kRelief, ny = -dzdy * kRelief;
    const float lambert = (nx * kLightX + ny * kLightY + kLightZ) / std::sqrt(nx * nx + ny * ny + 1.0f);
    const float shade = std::clamp(0.35f + 0.65f * lambert / kLightZ, 0.55f, 1.15f);

    const float height = GroundHeightAt(m_field, x, y);
    TRgb colour = Mix(kSnowLow, kSnowHigh, SmoothStep(kLowGround, kHighGround, height));
    const float river = m_rivers.At(x, y).distance;
    const float ice = std::clamp((CRiverCourse::kBedHalfWidth - river) / pixelMetres + 0.5f, 0.0f, 1.0f);
    colour = Mix(colour, kIce, ice);
    const float wood = SmoothStep(0.35f, 0.65f, m_forests.DensityAt(x, y, river)) * kForestCover;
    colour = Mix(colour, kForest, wood);
    return Argb(255, Scale(colour, shade));
}

TDecodedImage CMinimapPainter::Paint(uint32_t side) const
{
    const float pixelMetres = kMapSize / static_cast<float>(side);
    const float scale = 1.0f / pixelMetres;
    TDecodedImage ground{side, side, std::vector<uint32_t>(size_t(side) * side)};
    for (uint32_t py = 0; py < side; ++py)
        for (uint32_t px = 0; px < side; ++px)
        {
            const float x = (static_cast<float>(px) + 0.5f) * pixelMetres;
            const float y = (static_cast<float>(py) + 0.5f) * pixelMetres;
            uint32_t argb = GroundAt(x, y, pixelMetres);
            const float grain = Grain(px, py) * 10.0f * SmoothStep(0.35f, 0.65f, m_forests.DensityAt(x, y));
            if (grain != 0.0f)
            {
                const auto lift = [&](int shift)
                { return static_cast<int>((argb >> shift) & 0xFFu) + static_cast<int>(std::lround(grain)); };
                argb = Argb(255, {lift(16), lift(8), lift(0)});
            }
            ground.pixels[size_t(py) * side + px] = argb;
        }

    CCanvas canvas(ground);
    auto at = [&](float x, float y) { return TPoint{x * scale, y * scale}; };
    // The water along the middle of the rivers file's cross-sections.
    for (const TRiverRecord& river : PlanRiverRecords(m_plan))
        for (size_t j = 0; j + 1 < river.banks.size() / 2; ++j)
        {
            const TVec2 &l0 = river.banks[2 * j], &r0 = river.banks[2 * j + 1];
            const TVec2 &l1 = river.banks[2 * j + 2], &r1 = river.banks[2 * j + 3];
            const float width = std::hypot(r0.x - l0.x, r0.y - l0.y) * scale;
            canvas.Line(at((l0.x + r0.x) * 0.5f, (l0.y + r0.y) * 0.5f), at((l1.x + r1.x) * 0.5f, (l1.y + r1.y) * 0.5f),
                        std::max(kWaterMinPixels, width), Argb(255, kWater));
        }
    // The minor roads first, then the main roads over them, then the bridges.
    const std::vector<TPlanRoadNode>& nodes = m_roads.Nodes();
    for (int pass = 0; pass < 3; ++pass)
        for (const TPlanRoadEdge& edge : m_roads.Edges())
        {
            const TPoint a = at(nodes[edge.a].x, nodes[edge.a].y), b = at(nodes[edge.b].x, nodes[edge.b].y);
            if (pass == 0 && !edge.main)
                canvas.Line(a, b, 1.7f, Argb(255, kMinorRoad));
            else if (pass == 1 && edge.main)
                canvas.Line(a, b, 3.4f, Argb(255, kMainCasing));
            else if (pass == 2 && edge.main)
                canvas.Line(a, b, 1.8f, Argb(255, kMainRoad));
        }
    for (const TPlanRoadNode& node : nodes)
        if (node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY)
            canvas.Disc(node.x * scale, node.y * scale, 1.8f, Argb(255, kBridge));
    // Villages, then towns, then cities, so a larger place is never hidden by a smaller one.
    for (int32_t kind : {ENT_VILLAGE, ENT_TOWN, ENT_CITY})
        for (const TSettlement& place : m_roads.Settlements())
        {
            if (place.kind != kind)
                continue;
            const TPoint c = at(place.x, place.y);
            if (kind == ENT_VILLAGE)
            {
                canvas.Disc(c.x, c.y, 3.0f, Argb(255, kSettlementRim));
                canvas.Disc(c.x, c.y, 2.1f, Argb(255, kSettlement));
                continue;
            }
            const float half = kind == ENT_CITY ? 6.0f : 4.0f;
            canvas.FillRect(c.x - half, c.y - half, c.x + half, c.y + half, Argb(255, kSettlementRim));
            canvas.FillRect(c.x - half + 1, c.y - half + 1, c.x + half - 1, c.y + half - 1, Argb(255, kSettlement));
        }
    return canvas.ToPicture("").image;
}
