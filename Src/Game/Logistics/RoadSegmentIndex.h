// The segments of a set of road polylines filed by where they lie (`CRoadSegmentIndex`), so that
// "is a road within this distance of the point?" looks at the few segments near the point only.
// Segments are filed in square buckets over the roads' own bounds, each in every bucket its
// bounding box touches; a question reads the buckets its square of reach touches, so it never
// misses a segment, however long. The answer counts a segment whose squared distance to the point
// is below the distance's square.
#pragma once

#include "Base/Maths.h"

#include <cstdint>
#include <vector>

class CRoadSegmentIndex
{
public:
    // The side of a bucket; a wider one for roads spread over more than 1024 of them.
    static constexpr float kBucketSize = 1000.0f;

    CRoadSegmentIndex() = default;
    // Files every segment of every polyline; segments with a coordinate that is not finite are
    // left out.
    explicit CRoadSegmentIndex(const std::vector<std::vector<TVec2>>& roads);

    // Whether a segment lies within `distance` of the point (never for a distance not above 0).
    bool AnyWithin(float x, float y, float distance) const;
    bool Empty() const { return m_segments.empty(); }

private:
    struct TSegment
    {
        TVec2 a, b;
    };
    // The bucket column (or row) of a coordinate, clamped to the grid.
    int32_t Column(float x) const;
    int32_t Row(float y) const;

    std::vector<TSegment> m_segments;
    std::vector<std::vector<uint32_t>> m_buckets;
    TVec2 m_origin{0.0f, 0.0f};
    TVec2 m_far{0.0f, 0.0f};
    float m_bucketSize = kBucketSize;
    int32_t m_columns = 0, m_rows = 0;
};
