// The map plan: what every map generator agrees on for the 400 km map, made from one seed. So
// far the rivers: each named river's course (a polyline from its source to its mouth, sampled
// every kilometre and running past the map's edges), its width and its channel bed, which falls
// steadily downstream. Later generators (roads, forests, settlements) read and extend it.
// Queries are read-only and allocation-free once the plan is made.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The map's size in metres (8 x 8 tiles of 50,000).
inline constexpr float kMapSize = 400000.0f;

struct TPlanPoint
{
    float x = 0.0f, y = 0.0f;
};

// Where a point lies relative to a river: its distance from the centre line and the station
// (metres along the course from the source) of the nearest course point.
struct TCoursePlace
{
    float distance = 0.0f;
    float station = 0.0f;
};

class CRiverCourse
{
public:
    // The plan ground's trench (what the settlements, woods and roads were laid out on): its bed is
    // level to 1,045 m either side of the centre line and its banks rise to the valley floor by
    // 1,055 m. The ground itself has a narrow channel (see CHeightField).
    static constexpr float kBedHalfWidth = 1045.0f;
    static constexpr float kBankOuter = 1055.0f;
    // How far below the plan's valley floor the bed lies.
    static constexpr float kBedDepth = 30.0f;

    CRiverCourse(std::string name, std::vector<TPlanPoint> course, float width, float bedAtSource, float bedAtMouth);

    const std::string& Name() const { return m_name; }
    const std::vector<TPlanPoint>& Course() const { return m_course; }
    float Width() const { return m_width; }
    float Length() const { return m_stations.back(); }
    // The bed's level at a station: linear from source to mouth.
    float BedAt(float station) const;
    // The course point at a station, and the unit direction downstream there.
    TPlanPoint PointAt(float station) const;
    TPlanPoint DirectionAt(float station) const;
    // The nearest place on the course within `reach` metres; false when the course is farther.
    bool Nearest(float x, float y, float reach, TCoursePlace& place) const;

private:
    size_t SegmentAt(float station) const;

    std::string m_name;
    std::vector<TPlanPoint> m_course;
    std::vector<float> m_stations; // metres from the source to each course point
    float m_width;
    float m_bedAtSource;
    float m_bedAtMouth;
    // Segments by 10 km cell of the plane, with the reach they were filed for.
    static constexpr int32_t kCells = 42;
    static constexpr float kCellSize = 10000.0f;
    std::vector<std::vector<uint32_t>> m_cells;
};

class CMapPlan
{
public:
    // How far from its centre line a river's valley reaches into the hills.
    static constexpr float kValleyReach = 9000.0f;

    // The plan of the map for a seed: the Morvelle and the Lisonne run from north to south, the
    // Velbach joins the Lisonne from the west.
    explicit CMapPlan(uint32_t seed);

    uint32_t Seed() const { return m_seed; }
    const std::vector<CRiverCourse>& Rivers() const { return m_rivers; }

private:
    uint32_t m_seed;
    std::vector<CRiverCourse> m_rivers;
};
