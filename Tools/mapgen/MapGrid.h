// A grid of values over the whole map, one every 312.5 m as the height samples lie (1281 x 1281,
// the map's edges included), read between its samples by bilinear interpolation. Points off the
// map read the nearest edge. For the generators' derived fields (distances, slopes, scores).
#pragma once

#include "MapPlan.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class CMapGrid
{
public:
    static constexpr int32_t kSide = 1281;
    static constexpr float kSpacing = kMapSize / static_cast<float>(kSide - 1);

    explicit CMapGrid(float fill = 0.0f) : m_values(size_t(kSide) * kSide, fill) {}

    float& Sample(int32_t i, int32_t j) { return m_values[size_t(j) * kSide + size_t(i)]; }
    float Sample(int32_t i, int32_t j) const { return m_values[size_t(j) * kSide + size_t(i)]; }

    // The value at a map point, interpolated between the four samples about it.
    float At(float x, float y) const
    {
        const float gx = std::clamp(x / kSpacing, 0.0f, static_cast<float>(kSide - 1));
        const float gy = std::clamp(y / kSpacing, 0.0f, static_cast<float>(kSide - 1));
        const int32_t i = std::min(static_cast<int32_t>(gx), kSide - 2);
        const int32_t j = std::min(static_cast<int32_t>(gy), kSide - 2);
        const float tx = gx - static_cast<float>(i), ty = gy - static_cast<float>(j);
        const float* low = &m_values[size_t(j) * kSide + size_t(i)];
        const float* high = low + kSide;
        const float bottom = low[0] + (low[1] - low[0]) * tx, top = high[0] + (high[1] - high[0]) * tx;
        return bottom + (top - bottom) * ty;
    }

private:
    std::vector<float> m_values;
};
