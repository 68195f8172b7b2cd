/*
 * Answers whether any road passes within a distance of a point without testing every road. The
 * constructor cuts the polylines into segments, fits a grid of square buckets over their bounds
 * and files each segment's index in the buckets its bounding box covers. A query then tests only
 * the segments in the buckets around its point, and changes nothing. Filing and querying share
 * Column and Row, so both must keep the same clamping.
 */
#include "Game/Logistics/RoadSegmentIndex.h"

#include <algorithm>
#include <cmath>

namespace
{
float SegmentDistanceSq(const TVec2& a, const TVec2& b, float x, float y)
{
    // Projects the point onto the segment, with t clamped to its ends. A segment of no length
    // keeps t at 0, which avoids dividing by zero and measures to a.
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float length = dx * dx + dy * dy;
    float t = length > 0.0f ? ((x - a.x) * dx + (y - a.y) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float px = a.x + t * dx - x, py = a.y + t * dy - y;
    return px * px + py * py;
}

bool FinitePoint(const TVec2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}
} // namespace

CRoadSegmentIndex::CRoadSegmentIndex(const std::vector<std::vector<TVec2>>& roads)
{
    // A point that is not finite drops the segments on both sides of it, so the bounds below stay
    // finite.
    for (const std::vector<TVec2>& road : roads)
        for (size_t k = 0; k + 1 < road.size(); ++k)
            if (FinitePoint(road[k]) && FinitePoint(road[k + 1]))
                m_segments.push_back({road[k], road[k + 1]});
    if (m_segments.empty())
        return;
    m_origin = m_far = m_segments.front().a;
    for (const TSegment& segment : m_segments)
        for (const TVec2& p : {segment.a, segment.b})
        {
            m_origin = {std::min(m_origin.x, p.x), std::min(m_origin.y, p.y)};
            m_far = {std::max(m_far.x, p.x), std::max(m_far.y, p.y)};
        }
    // In double: the span of two finite floats can exceed the largest float.
    constexpr double kMostBuckets = 1024.0;
    const double spanX = static_cast<double>(m_far.x) - m_origin.x, spanY = static_cast<double>(m_far.y) - m_origin.y;
    // Buckets grow with the map to cap the grid at 1024 a side: a span of 2048000 needs buckets of
    // at least 2000.
    const double bucket = std::max({static_cast<double>(kBucketSize), spanX / kMostBuckets, spanY / kMostBuckets});
    m_bucketSize = static_cast<float>(bucket);
    m_columns = std::min(static_cast<int32_t>(spanX / bucket), 1023) + 1;
    m_rows = std::min(static_cast<int32_t>(spanY / bucket), 1023) + 1;
    m_buckets.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), {});
    for (uint32_t index = 0; index < m_segments.size(); ++index)
    {
        const TSegment& s = m_segments[index];
        const int32_t c0 = Column(std::min(s.a.x, s.b.x)), c1 = Column(std::max(s.a.x, s.b.x));
        const int32_t r0 = Row(std::min(s.a.y, s.b.y)), r1 = Row(std::max(s.a.y, s.b.y));
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                m_buckets[static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c)].push_back(
                    index);
    }
}

int32_t CRoadSegmentIndex::Column(float x) const
{
    // Clamped while still a float, since converting an out-of-range value to an integer is
    // undefined. It needs at least one column, hence the empty check in AnyWithin.
    return static_cast<int32_t>(
        std::clamp(std::floor((x - m_origin.x) / m_bucketSize), 0.0f, static_cast<float>(m_columns - 1)));
}

int32_t CRoadSegmentIndex::Row(float y) const
{
    return static_cast<int32_t>(
        std::clamp(std::floor((y - m_origin.y) / m_bucketSize), 0.0f, static_cast<float>(m_rows - 1)));
}

bool CRoadSegmentIndex::AnyWithin(float x, float y, float distance) const
{
    // Written as a negation so that a NaN distance is refused too.
    if (m_segments.empty() || !(distance > 0.0f) || !std::isfinite(x) || !std::isfinite(y))
        return false;
    // Beyond the roads' bounds by more than the distance, no segment can be within it.
    if (!(x + distance >= m_origin.x && x - distance <= m_far.x && y + distance >= m_origin.y &&
          y - distance <= m_far.y))
        return false;
    const float distanceSq = distance * distance;
    // A segment filed in several buckets may be tested twice, which cannot change a yes or no.
    const int32_t c0 = Column(x - distance), c1 = Column(x + distance);
    const int32_t r0 = Row(y - distance), r1 = Row(y + distance);
    for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
            for (const uint32_t index :
                 m_buckets[static_cast<size_t>(r) * static_cast<size_t>(m_columns) + static_cast<size_t>(c)])
                if (SegmentDistanceSq(m_segments[index].a, m_segments[index].b, x, y) < distanceSq)
                    return true;
    return false;
}
