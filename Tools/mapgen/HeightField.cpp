#include "HeightField.h"

#include "ForestPlan.h"
#include "RiverDistance.h"
#include "Settlements.h"

#include "Base/Random.h"
#include "Game/Logistics/TerrainTile.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kLowest = 180.0f;
constexpr float kHighest = 700.0f;
// From this far out the valley floor starts to give way to the hills.
constexpr float kFloorFlatTo = 2000.0f;
// The valley floor stands this far above its river's bed, level from bank to bank: the game lays
// the water a little above the ground just inside the banks, so it meets the floor at every bank.
constexpr float kFloorAboveBed = 20.0f;
// The hill country keeps this far from every settlement and reaches its full height that much
// farther out.
constexpr float kHillsClearOf = 2500.0f;
constexpr float kHillsRamp = 3000.0f;

float Smooth(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

// Value noise of one wavelength over the map: random lattice values, smoothly interpolated.
class CValueNoise
{
public:
    // The lattice is turned by `angle` about the map's middle, so no octave lines up with the
    // map's axes or with another octave.
    CValueNoise(CRandom& random, float wavelength, float angle)
        : m_wavelength(wavelength), m_cos(std::cos(angle)), m_sin(std::sin(angle))
    {
        m_cells = static_cast<int32_t>(std::ceil(kLatticeSpan / wavelength)) + 2;
        m_values.resize(size_t(m_cells) * size_t(m_cells));
        for (float& v : m_values)
            v = random.Next01();
    }

    float At(float x, float y) const
    {
        const float cx = x - kMapSize * 0.5f, cy = y - kMapSize * 0.5f;
        const float fx = (cx * m_cos - cy * m_sin + kLatticeSpan * 0.5f) / m_wavelength;
        const float fy = (cx * m_sin + cy * m_cos + kLatticeSpan * 0.5f) / m_wavelength;
        const int32_t ix = std::clamp(static_cast<int32_t>(fx), 0, m_cells - 2);
        const int32_t iy = std::clamp(static_cast<int32_t>(fy), 0, m_cells - 2);
        const float tx = Smooth(fx - static_cast<float>(ix)), ty = Smooth(fy - static_cast<float>(iy));
        const float v00 = Value(ix, iy), v10 = Value(ix + 1, iy), v01 = Value(ix, iy + 1), v11 = Value(ix + 1, iy + 1);
        const float bottom = v00 + (v10 - v00) * tx, top = v01 + (v11 - v01) * tx;
        return bottom + (top - bottom) * ty;
    }

private:
    float Value(int32_t i, int32_t j) const { return m_values[size_t(j) * size_t(m_cells) + size_t(i)]; }

    // The turned map fits in a square of this side.
    static constexpr float kLatticeSpan = kMapSize * 1.5f;

    float m_wavelength;
    float m_cos, m_sin;
    int32_t m_cells = 0;
    std::vector<float> m_values;
};

// The height a river's plan trench pulls the plan ground towards at a distance from its centre
// line, and how strongly (1 in the channel and on the valley floor, fading to 0 at the valley's
// reach).
void PlanValleyPull(const CRiverCourse& river, const TCoursePlace& place, float& target, float& weight)
{
    const float bed = river.BedAt(place.station);
    if (place.distance <= CRiverCourse::kBedHalfWidth)
        target = bed;
    else
    {
        const float bank =
            (place.distance - CRiverCourse::kBedHalfWidth) / (CRiverCourse::kBankOuter - CRiverCourse::kBedHalfWidth);
        target = bed + CRiverCourse::kBedDepth * Smooth(bank);
    }
    weight = 1.0f - Smooth((place.distance - kFloorFlatTo) / (CMapPlan::kValleyReach - kFloorFlatTo));
}

// Seeded hill country: massifs over a share of the map with steep ridges on them.
class CHillCountry
{
public:
    explicit CHillCountry(CRandom& random)
        : m_mask(random, 34000.0f, 1.07f), m_massif(random, 9000.0f, 0.23f), m_ridges(random, 3800.0f, 0.81f),
          m_spurs(random, 1700.0f, 1.93f)
    {
    }

    // The metres the hill country adds at a map point.
    float At(float x, float y) const
    {
        const float mask = Smooth((m_mask.At(x, y) - kMaskFrom) / kMaskRamp);
        if (mask <= 0.0f)
            return 0.0f;
        const float ridge = 1.0f - std::fabs(2.0f * m_ridges.At(x, y) - 1.0f);
        const float spur = 1.0f - std::fabs(2.0f * m_spurs.At(x, y) - 1.0f);
        return mask *
               (kMassifRise * (0.4f + 0.6f * m_massif.At(x, y)) + kRidgeRise * ridge * ridge + kSpurRise * spur * spur);
    }

private:
    static constexpr float kMaskFrom = 0.42f, kMaskRamp = 0.2f;
    static constexpr float kMassifRise = 260.0f, kRidgeRise = 240.0f, kSpurRise = 90.0f;

    CValueNoise m_mask, m_massif, m_ridges, m_spurs;
};

} // namespace

CHeightField::CHeightField(const CMapPlan& plan) : m_plan(size_t(kSide) * kSide)
{
    CRandom random(plan.Seed() ^ 0x5EEDu);
    struct TOctave
    {
        float wavelength, amplitude;
    };
    const TOctave octaves[] = {{90000.0f, 1.0f}, {40000.0f, 0.5f}, {16000.0f, 0.26f},
                               {6500.0f, 0.12f}, {2600.0f, 0.05f}, {1100.0f, 0.02f}};
    std::vector<CValueNoise> noise;
    for (size_t k = 0; k < std::size(octaves); ++k)
        noise.emplace_back(random, octaves[k].wavelength, 0.41f + 1.13f * static_cast<float>(k));
    const CValueNoise ridges(random, 24000.0f, 0.62f);
    // The rolling hills with ridges, then scaled to their range.
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
        {
            const float x = static_cast<float>(i) * kSpacing, y = static_cast<float>(j) * kSpacing;
            float h = 0.0f;
            for (size_t k = 0; k < noise.size(); ++k)
                h += octaves[k].amplitude * noise[k].At(x, y);
            const float ridge = 1.0f - std::fabs(2.0f * ridges.At(x, y) - 1.0f);
            m_plan[size_t(j) * kSide + size_t(i)] = h + 0.6f * ridge * ridge * ridge;
        }
    const auto [low, high] = std::minmax_element(m_plan.begin(), m_plan.end());
    const float from = *low, span = std::max(*high - *low, 1e-6f);
    for (float& h : m_plan)
        h = kLowest + (h - from) / span * (kHighest - kLowest);
    const std::vector<float> rolling = m_plan;
    // Each plan trench pulls the hills down to its floor and channel; where valleys meet, the
    // lower ground wins. The hills (180 m and up) stand above every valley floor.
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
        {
            float& h = m_plan[size_t(j) * kSide + size_t(i)];
            const float x = static_cast<float>(i) * kSpacing, y = static_cast<float>(j) * kSpacing;
            float lowest = h;
            for (const CRiverCourse& river : plan.Rivers())
            {
                TCoursePlace place;
                if (!river.Nearest(x, y, CMapPlan::kValleyReach, place))
                    continue;
                float target = 0.0f, weight = 0.0f;
                PlanValleyPull(river, place, target, weight);
                lowest = std::min(lowest, h + (target - h) * weight);
            }
            h = std::max(lowest, 1.0f);
        }

    // The settlements stand where the plan ground put them: the hill country keeps off them, and
    // off the sites the spreading drew for the places that moved on.
    const CRiverDistance riverDistance(plan);
    const CForestPlan forests(plan, *this, riverDistance);
    const std::vector<TSettlement> settlements = PlaceSettlements(plan, *this, riverDistance, forests);
    const CHillCountry hills(random);
    std::vector<float> hilly(m_plan.size());
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
        {
            const float x = static_cast<float>(i) * kSpacing, y = static_cast<float>(j) * kSpacing;
            float clearing = kMapSize;
            for (const TSettlement& s : settlements)
                clearing = std::min({clearing, std::hypot(s.x - x, s.y - y), std::hypot(s.spreadX - x, s.spreadY - y)});
            const float keep = Smooth((clearing - kHillsClearOf) / kHillsRamp);
            const size_t k = size_t(j) * kSide + size_t(i);
            hilly[k] = rolling[k] + keep * hills.At(x, y);
        }
    CutValleys(plan, hilly);
}

void CHeightField::CutValleys(const CMapPlan& plan, const std::vector<float>& hilly)
{
    // Each valley pulls the hills down to its floor, level across the river and its banks, and
    // fading back into the hills beyond the valley's flat; where valleys meet, the lower ground
    // wins.
    m_heights.resize(hilly.size());
    for (int32_t j = 0; j < kSide; ++j)
        for (int32_t i = 0; i < kSide; ++i)
        {
            const size_t k = size_t(j) * kSide + size_t(i);
            const float x = static_cast<float>(i) * kSpacing, y = static_cast<float>(j) * kSpacing;
            const float h = hilly[k];
            float lowest = h;
            for (const CRiverCourse& river : plan.Rivers())
            {
                TCoursePlace place;
                if (!river.Nearest(x, y, CMapPlan::kValleyReach, place))
                    continue;
                const float floor = river.BedAt(place.station) + kFloorAboveBed;
                const float weight =
                    1.0f - Smooth((place.distance - kFloorFlatTo) / (CMapPlan::kValleyReach - kFloorFlatTo));
                lowest = std::min(lowest, h + (floor - h) * weight);
            }
            m_heights[k] = std::max(lowest, 1.0f);
        }
}

void CHeightField::CutTile(int32_t column, int32_t row, CTerrainTile& tile) const
{
    tile.SetPlace(column, row);
    for (int32_t j = 0; j < CTerrainTile::kSamples; ++j)
        for (int32_t i = 0; i < CTerrainTile::kSamples; ++i)
            tile.SetSampleHeight(i, j, At(column * kSamplesPerTile + i, row * kSamplesPerTile + j));
}
