#include "ForestPlan.h"

#include "LatticeNoise.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPatchWavelength = 16000.0f;
constexpr int32_t kPatchOctaves = 5;
// Wooded and open country alternate over this distance.
constexpr float kRegionWavelength = 70000.0f;
// The score above the threshold at which the density goes from 0.5 to 1: the soft edge of a wood.
constexpr float kEdgeWidth = 0.045f;
// A ridge is ground this far above the mean of the ground within kRidgeRadius samples.
constexpr float kRidgeRise = 60.0f;
constexpr int32_t kRidgeRadius = 8;
// The weights of the patches, the regions, the ridges and the height in the score.
constexpr float kPatchWeight = 0.5f, kRegionWeight = 0.2f, kRidgeWeight = 0.19f, kHeightWeight = 0.11f;

} // namespace

CForestPlan::CForestPlan(const CMapPlan& plan, const CHeightField& field, const CRiverDistance& rivers)
    : m_rivers(rivers), m_seed(plan.Seed() ^ 0xF0E57u)
{
    constexpr int32_t side = CHeightField::kSide;
    // Sums of the heights over every rectangle from the origin, for the mean about each sample.
    std::vector<double> sums(size_t(side + 1) * (side + 1), 0.0);
    for (int32_t j = 0; j < side; ++j)
        for (int32_t i = 0; i < side; ++i)
            sums[size_t(j + 1) * (side + 1) + size_t(i + 1)] =
                field.PlanAt(i, j) + sums[size_t(j) * (side + 1) + size_t(i + 1)] +
                sums[size_t(j + 1) * (side + 1) + size_t(i)] - sums[size_t(j) * (side + 1) + size_t(i)];
    auto sum = [&](int32_t i, int32_t j) { return sums[size_t(j) * (side + 1) + size_t(i)]; };
    for (int32_t j = 0; j < side; ++j)
        for (int32_t i = 0; i < side; ++i)
        {
            const int32_t i0 = std::max(i - kRidgeRadius, 0), i1 = std::min(i + kRidgeRadius, side - 1) + 1;
            const int32_t j0 = std::max(j - kRidgeRadius, 0), j1 = std::min(j + kRidgeRadius, side - 1) + 1;
            const double mean = (sum(i1, j1) - sum(i0, j1) - sum(i1, j0) + sum(i0, j0)) / double((i1 - i0) * (j1 - j0));
            const float h = field.PlanAt(i, j);
            const float ridge = std::clamp(0.5f + 0.5f * (h - static_cast<float>(mean)) / kRidgeRise, 0.0f, 1.0f);
            const float high = std::clamp((h - 180.0f) / 520.0f, 0.0f, 1.0f);
            m_ground.Sample(i, j) = (kRidgeWeight * ridge + kHeightWeight * high) / (kRidgeWeight + kHeightWeight);
        }
    // The threshold leaves kLandShare of the land's scores above it.
    std::vector<float> scores;
    for (int32_t j = 0; j < side; j += 2)
        for (int32_t i = 0; i < side; i += 2)
        {
            const float x = static_cast<float>(i) * CHeightField::kSpacing;
            const float y = static_cast<float>(j) * CHeightField::kSpacing;
            if (rivers.At(x, y).distance >= kChannelEdge + kChannelFade)
                scores.push_back(Score(x, y));
        }
    const auto nth =
        scores.begin() + static_cast<std::ptrdiff_t>(static_cast<float>(scores.size()) * (1.0f - kLandShare));
    std::nth_element(scores.begin(), nth, scores.end());
    m_threshold = *nth;
}

float CForestPlan::Score(float x, float y) const
{
    const float ground = m_ground.At(x, y);
    const float patches = FractalNoise(m_seed, x / kPatchWavelength, y / kPatchWavelength, kPatchOctaves);
    const float region = FractalNoise(m_seed + 1u, x / kRegionWavelength, y / kRegionWavelength, 2);
    return kPatchWeight * patches + kRegionWeight * region + (kRidgeWeight + kHeightWeight) * ground;
}

float CForestPlan::DensityAt(float x, float y, float riverDistance) const
{
    const float density = std::clamp(0.5f + 0.5f * (Score(x, y) - m_threshold) / kEdgeWidth, 0.0f, 1.0f);
    return density * SmoothStep01((riverDistance - kChannelEdge) / kChannelFade);
}

TImage ForestDensityPicture(const CForestPlan& forests, int32_t side)
{
    TImage trees;
    trees.width = trees.height = static_cast<uint32_t>(side);
    trees.pixels.resize(size_t(side) * size_t(side));
    const float cell = kMapSize / static_cast<float>(side);
    for (int32_t row = 0; row < side; ++row)
        for (int32_t column = 0; column < side; ++column)
        {
            const float x = (static_cast<float>(column) + 0.5f) * cell;
            const float y = (static_cast<float>(side - 1 - row) + 0.5f) * cell;
            const auto green = static_cast<uint32_t>(std::clamp(forests.DensityAt(x, y), 0.0f, 1.0f) * 255.0f);
            trees.pixels[size_t(row) * size_t(side) + size_t(column)] = 0xFF000000u | (green << 8);
        }
    return trees;
}
