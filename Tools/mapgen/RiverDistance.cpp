#include "RiverDistance.h"

#include <algorithm>
#include <cmath>

namespace
{
// The grid's bilinear value may be this far below the true distance (half a grid square's
// diagonal), so points the grid puts within kExact plus this are measured exactly.
constexpr float kGridSlack = 250.0f;
} // namespace

CRiverDistance::CRiverDistance(const CMapPlan& plan) : m_plan(plan), m_grid(kFar)
{
    for (int32_t j = 0; j < CMapGrid::kSide; ++j)
        for (int32_t i = 0; i < CMapGrid::kSide; ++i)
            for (const CRiverCourse& river : plan.Rivers())
            {
                TCoursePlace place;
                float& d = m_grid.Sample(i, j);
                if (river.Nearest(static_cast<float>(i) * CMapGrid::kSpacing,
                                  static_cast<float>(j) * CMapGrid::kSpacing, d, place))
                    d = place.distance;
            }
}

TRiverPlace CRiverDistance::At(float x, float y) const
{
    TRiverPlace nearest{std::min(m_grid.At(x, y), kFar), 0.0f};
    if (nearest.distance >= kExact + kGridSlack)
        return nearest;
    nearest.distance = std::max(nearest.distance, kExact);
    for (const CRiverCourse& river : m_plan.Rivers())
    {
        TCoursePlace place;
        if (river.Nearest(x, y, kExact, place) && (nearest.width == 0.0f || place.distance < nearest.distance))
            nearest = {place.distance, river.Width()};
    }
    return nearest;
}
