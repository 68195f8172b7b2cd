/*
 * Turns a seed into three meandering river courses and answers where a point or station lies on
 * them. CMapPlan draws its random numbers in a fixed order and hands each polyline to a
 * CRiverCourse, which measures stations along it and files its segments by map cell. The tributary
 * comes last because it needs the finished Lisonne for its end point and bed.
 */
#include "MapPlan.h"

#include "Base/Random.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kCourseStep = 1000.0f;

// A meandering course from `from` to `to`: the straight line swung sideways by two waves of
// random phase, pinned at both ends.
std::vector<TPlanPoint> Meander(CRandom& random, TPlanPoint from, TPlanPoint to, float swing)
{
    const float dx = to.x - from.x, dy = to.y - from.y;
    const float length = std::hypot(dx, dy);
    const float nx = -dy / length, ny = dx / length;
    const float phase1 = random.Next01() * 6.2831853f, phase2 = random.Next01() * 6.2831853f;
    const float waves1 = 1.5f + random.Next01(), waves2 = 5.0f + 3.0f * random.Next01();
    std::vector<TPlanPoint> points;
    // The ends must lie at least kCourseStep apart, else steps is 0 and f is 0 / 0. A line of
    // 413,090 m gives 413 steps and 414 points.
    const int32_t steps = static_cast<int32_t>(length / kCourseStep);
    for (int32_t k = 0; k <= steps; ++k)
    {
        const float f = static_cast<float>(k) / static_cast<float>(steps);
        // Half a sine wave, zero at both ends to within rounding. The two waves add up to at most
        // 1.35, so a swing of 22,000 m strays 29,700 m at most.
        const float pin = std::sin(3.14159265f * f);
        const float side =
            swing * pin *
            (std::sin(6.2831853f * waves1 * f + phase1) + 0.35f * std::sin(6.2831853f * waves2 * f + phase2));
        points.push_back({from.x + dx * f + nx * side, from.y + dy * f + ny * side});
    }
    return points;
}
} // namespace

CRiverCourse::CRiverCourse(std::string name, std::vector<TPlanPoint> course, float width, float bedAtSource,
                           float bedAtMouth)
    : m_name(std::move(name)), m_course(std::move(course)), m_width(width), m_bedAtSource(bedAtSource),
      m_bedAtMouth(bedAtMouth), m_cells(size_t(kCells) * kCells)
{
    m_stations.push_back(0.0f);
    for (size_t k = 1; k < m_course.size(); ++k)
        m_stations.push_back(m_stations.back() +
                             std::hypot(m_course[k].x - m_course[k - 1].x, m_course[k].y - m_course[k - 1].y));
    // File each segment under every cell within the valley's reach of it (cells start 10 km
    // west and south of the map).
    const float reach = CMapPlan::kValleyReach;
    // Adding the reach here lets Nearest look in a single cell. A segment between y = 99,000 and
    // 100,000 spans 90,000 to 109,000 with its reach and goes into rows 10 and 11. Parts beyond
    // the grid are clamped into the border cells.
    for (size_t k = 0; k + 1 < m_course.size(); ++k)
    {
        const TPlanPoint a = m_course[k], b = m_course[k + 1];
        auto cell = [](float v)
        { return std::clamp(static_cast<int32_t>((v + kCellSize) / kCellSize), 0, kCells - 1); };
        for (int32_t cy = cell(std::min(a.y, b.y) - reach); cy <= cell(std::max(a.y, b.y) + reach); ++cy)
            for (int32_t cx = cell(std::min(a.x, b.x) - reach); cx <= cell(std::max(a.x, b.x) + reach); ++cx)
                m_cells[size_t(cy * kCells + cx)].push_back(static_cast<uint32_t>(k));
    }
}

float CRiverCourse::BedAt(float station) const
{
    const float f = std::clamp(station / Length(), 0.0f, 1.0f);
    return m_bedAtSource + (m_bedAtMouth - m_bedAtSource) * f;
}

// Takes the last course point at or before the station. With points at 0, 1,000 and 2,100 m,
// station 1,000 gives segment 1; station 2,100 would give 2 but is held to 1, the last segment.
// The course needs at least two points, since size() - 2 is unsigned.
size_t CRiverCourse::SegmentAt(float station) const
{
    const auto it = std::upper_bound(m_stations.begin(), m_stations.end(), station);
    const size_t k = it == m_stations.begin() ? 0 : size_t(it - m_stations.begin()) - 1;
    return std::min(k, m_course.size() - 2);
}

TPlanPoint CRiverCourse::PointAt(float station) const
{
    const size_t k = SegmentAt(station);
    // Not clamped: a station outside the course runs on along the line of the first or last
    // segment.
    const float f = (station - m_stations[k]) / (m_stations[k + 1] - m_stations[k]);
    return {m_course[k].x + (m_course[k + 1].x - m_course[k].x) * f,
            m_course[k].y + (m_course[k + 1].y - m_course[k].y) * f};
}

TPlanPoint CRiverCourse::DirectionAt(float station) const
{
    const size_t k = SegmentAt(station);
    const float dx = m_course[k + 1].x - m_course[k].x, dy = m_course[k + 1].y - m_course[k].y;
    const float length = std::hypot(dx, dy);
    return {dx / length, dy / length};
}

// The cells were filed for kValleyReach, so a larger `reach` can miss segments. `place` is written
// only on success, and a course exactly `reach` away counts.
bool CRiverCourse::Nearest(float x, float y, float reach, TCoursePlace& place) const
{
    const int32_t cx = static_cast<int32_t>((x + kCellSize) / kCellSize);
    const int32_t cy = static_cast<int32_t>((y + kCellSize) / kCellSize);
    if (cx < 0 || cy < 0 || cx >= kCells || cy >= kCells)
        return false;
    float best = reach * reach;
    bool found = false;
    for (uint32_t k : m_cells[size_t(cy * kCells + cx)])
    {
        const TPlanPoint a = m_course[k], b = m_course[k + 1];
        const float ex = b.x - a.x, ey = b.y - a.y;
        const float f = std::clamp(((x - a.x) * ex + (y - a.y) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float px = a.x + ex * f - x, py = a.y + ey * f - y;
        const float d2 = px * px + py * py;
        if (d2 <= best)
        {
            best = d2;
            found = true;
            place.distance = std::sqrt(d2);
            place.station = m_stations[k] + (m_stations[k + 1] - m_stations[k]) * f;
        }
    }
    return found;
}

CMapPlan::CMapPlan(uint32_t seed) : m_seed(seed)
{
    // Adding or reordering a draw changes all that is drawn after it for the same seed.
    CRandom random(seed);
    // Both main rivers rise beyond the northern edge and leave beyond the southern one.
    const float morvelleX = 95000.0f + 20000.0f * random.Next01();
    const float lisonneX = 270000.0f + 20000.0f * random.Next01();
    // The order of the rivers matters: PlanRiverRecords gives the first two the main rivers'
    // picture.
    m_rivers.emplace_back("Morvelle",
                          Meander(random, {morvelleX, kMapSize + 6000.0f}, {morvelleX + 30000.0f, -6000.0f}, 22000.0f),
                          260.0f, 145.0f, 40.0f);
    m_rivers.emplace_back("Lisonne",
                          Meander(random, {lisonneX, kMapSize + 6000.0f}, {lisonneX - 25000.0f, -6000.0f}, 20000.0f),
                          300.0f, 140.0f, 35.0f);
    // The Velbach rises west of the Lisonne and ends on its centre line, at the Lisonne's bed.
    const CRiverCourse& lisonne = m_rivers.back();
    const float joinStation = lisonne.Length() * (0.45f + 0.1f * random.Next01());
    const TPlanPoint join = lisonne.PointAt(joinStation);
    // `lisonne` refers into m_rivers, so it must not be used once this call has grown the vector;
    // the arguments are worked out before that. Joining 45 to 55 percent along puts the Velbach's
    // mouth bed between 82.25 and 92.75.
    m_rivers.emplace_back("Velbach", Meander(random, {205000.0f, join.y + 90000.0f}, join, 9000.0f), 180.0f, 140.0f,
                          lisonne.BedAt(joinStation));
}
