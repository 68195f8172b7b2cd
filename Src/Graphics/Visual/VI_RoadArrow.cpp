/*
 * Turns a road route into a ribbon with an arrow head. BuildPath has CopyRoute string the roads'
 * points together, TrimForHead make room for the head and ComputeSides give each point its side
 * vector. On a ready path m_path holds m_steps ribbon points plus one more, the head's base, while
 * m_end keeps the route's own end for the tip. SetRoute clears m_built, and PrepareRender then
 * calls BuildStrip once, provided m_ready says the path is usable.
 */
#include "Graphics/Visual/VI_RoadArrow.h"

#include "Graphics/Visual/ArrowLook.h"
#include "Graphics/World/GRWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
constexpr uint32_t kRoadArrowTipShade = 0xFF000000u;

TRoadPathPoint PathPoint(const TVec3& p)
{
    return {p.x, p.y, p.z, 0.0f, 0.0f};
}

float SquaredDistance(const TRoadPathPoint& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

bool IndexIn(int32_t index, const TRoadArrowSegment& segment)
{
    return index >= 0 && static_cast<size_t>(index) < segment.points.size();
}

// Appends `count` points of a road from index `from`, one `step` (+1 or -1) at a time.
void AppendWalk(const TRoadArrowSegment& segment, int32_t from, int32_t step, int32_t count,
                std::vector<TRoadPathPoint>& path)
{
    // Indices are not checked here, so callers must keep the whole walk inside the road. A count
    // of zero appends nothing, as for a middle road of a single point.
    for (int32_t i = 0; i < count; ++i)
        path.push_back(PathPoint(segment.points[static_cast<size_t>(from + i * step)]));
}
} // namespace

int CVI_RoadArrow::Init(uint32_t newColour)
{
    colour = newColour;
    gridMode = GRID_SEVERAL;
    return 0;
}

void CVI_RoadArrow::SetRoute(const TRoadArrowRoute& route)
{
    BuildPath(route);
    FitBoundsToPath(route.waypoints);
    m_built = 0;
}

void CVI_RoadArrow::BuildPath(const TRoadArrowRoute& route)
{
    m_path.clear();
    m_steps = 0;
    m_tooShort = 0;
    m_ready = 0;
    // The order of the tests matters: CopyRoute takes the first and last road at once, which needs
    // at least one segment.
    m_hasPath = !route.segments.empty() && route.valid && CopyRoute(route);
    if (!m_hasPath)
    {
        m_path.clear();
        return;
    }
    if (m_path.size() < 2 || !TrimForHead())
    {
        m_tooShort = 1;
        return;
    }
    // A path longer than 16-bit indices reach keeps its last part: the part nearest the target.
    if (m_steps > kMaxRibbonSteps)
    {
        // With three steps too many, the first three points go. The head's base stays the last
        // point, so m_path[m_steps] still finds it.
        m_path.erase(m_path.begin(), m_path.begin() + (m_steps - kMaxRibbonSteps));
        m_steps = kMaxRibbonSteps;
    }
    // Sides come after the cuts, since each one depends on the neighbours a point finally has.
    ComputeSides();
    m_ready = 1;
}

void CVI_RoadArrow::FitBoundsToPath(const std::vector<TVec2>& waypoints)
{
    if (waypoints.empty())
        return;
    TVec2 low = waypoints.front(), high = waypoints.front();
    for (const TVec2& p : waypoints)
    {
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    const float w = high.x - low.x, h = high.y - low.y;
    // A box of 60 by 80 has a diagonal of 100 and gives a radius of 50.
    radius = 0.5f * std::sqrt(w * w + h * h);
    SetPosition({0.5f * (low.x + high.x), 0.5f * (low.y + high.y), 0.0f});
}

void CVI_RoadArrow::BuildStrip()
{
    if (!m_ready)
        return;
    m_ribbon.Resize(m_steps);
    for (uint32_t i = 0; i < m_steps; ++i)
    {
        const TRoadPathPoint& p = m_path[i];
        m_ribbon.SetPair(i, {p.x, p.y, p.z}, {p.sideX, p.sideY});
    }
    const TRoadPathPoint& base = m_path[m_steps];
    m_ribbon.SetHead({base.x, base.y}, {base.sideX, base.sideY}, {m_end.x, m_end.y}, kRoadArrowTipShade,
                     EArrowTip::JoinsTheHead);
    m_tooShort = 0;
    m_built = 1;
}

void CVI_RoadArrow::PrepareRender()
{
    CVisual::PrepareRender();
    if (!m_ready)
        return;
    // The strip is laid out even while the arrow is hidden; only the draw below depends on
    // visibility.
    if (!m_built)
        BuildStrip();
    if (visible && g_pGRWorld)
        m_ribbon.Draw(g_pGRWorld->Device(), 0, width, ArrowDrawColour(*this, colour));
}

void CVI_RoadArrow::SetAlpha(float newAlpha)
{
    CVisual::SetAlpha(newAlpha);
    colour = ArrowColourWithAlpha(colour, newAlpha);
}

bool CVI_RoadArrow::CopyRoute(const TRoadArrowRoute& route)
{
    const std::vector<TRoadArrowSegment>& roads = route.segments;
    const TRoadArrowSegment& first = roads.front();
    const TRoadArrowSegment& last = roads.back();
    if (!IndexIn(route.startIndex, first) || !IndexIn(route.endIndex, last))
        return false;
    const int32_t start = route.startIndex, end = route.endIndex;
    if (roads.size() == 1)
    {
        // On a single road the indices give the direction and the forward flag is not used. From 5
        // to 2 the step is -1 and the count 4: points 5, 4, 3, 2.
        AppendWalk(first, start, end >= start ? 1 : -1, std::abs(end - start) + 1, m_path);
        return true;
    }
    // An empty road would make lastIndex -1, so the route is refused before any point is appended.
    for (const TRoadArrowSegment& road : roads)
        if (road.points.empty())
            return false;
    // Each road but the last gives its points up to the one before its last in walking order:
    // the next road begins at that junction again.
    auto lastIndex = [](const TRoadArrowSegment& road) { return static_cast<int32_t>(road.points.size()) - 1; };
    // On a first road of 6 points joined at index 2, walking forward takes 2, 3, 4 and walking
    // back takes 2, 1.
    if (first.forward)
        AppendWalk(first, start, 1, lastIndex(first) - start, m_path);
    else
        AppendWalk(first, start, -1, start, m_path);
    for (size_t r = 1; r + 1 < roads.size(); ++r)
    {
        const TRoadArrowSegment& road = roads[r];
        if (road.forward)
            AppendWalk(road, 0, 1, lastIndex(road), m_path);
        else
            AppendWalk(road, lastIndex(road), -1, lastIndex(road), m_path);
    }
    // The last road keeps its end point, hence the + 1. With 5 points and end = 1, forward takes
    // 0, 1 and backward takes 4, 3, 2, 1.
    if (last.forward)
        AppendWalk(last, 0, 1, end + 1, m_path);
    else
        AppendWalk(last, lastIndex(last), -1, lastIndex(last) - end + 1, m_path);
    return true;
}

bool CVI_RoadArrow::TrimForHead()
{
    // Saved before the cut below drops or overwrites this point.
    m_end = {m_path.back().x, m_path.back().y, m_path.back().z};
    const float reach = kArrowHeadLength * kArrowHeadLength;
    size_t k = m_path.size() - 1;
    // Points at x = 0, 100, 200, 300 with a head of 120: the point at 200 is too near and the one
    // at 100 is far enough, so the loop stops at k = 2. After the decrement m_steps is 2 and the
    // base lands at x = 180.
    while (k > 0 && !(SquaredDistance(m_path[k - 1], m_end) > reach))
        --k;
    if (k == 0)
        return false;
    --k; // the first point farther than the head from the end
    const TRoadPathPoint& far = m_path[k];
    const TVec3 away = Vec3Normalized({far.x - m_end.x, far.y - m_end.y, far.z - m_end.z});
    m_steps = static_cast<uint32_t>(k + 1);
    // k + 2 is at most the old size, so this never lengthens the path; slot k + 1 is then
    // overwritten by the head's base.
    m_path.resize(k + 2);
    m_path[k + 1] = PathPoint(Vec3AddScaled(m_end, away, kArrowHeadLength));
    return true;
}

void CVI_RoadArrow::ComputeSides()
{
    const size_t last = m_path.size() - 1;
    // Points that stand on one another give no direction: the side before them holds, and at
    // the start the side of the whole path's direction.
    const TRoadPathPoint& first = m_path.front();
    TVec2 side = Vec2NormalizedOr({-(m_end.y - first.y), m_end.x - first.x}, {0.0f, 1.0f});
    for (size_t i = 0; i <= last; ++i)
    {
        const TRoadPathPoint& from = m_path[i > 0 ? i - 1 : 0];
        const TRoadPathPoint& to = m_path[std::min(i + 1, last)];
        // The side is the direction between both neighbours turned a quarter left, so corners get
        // an averaged side. For (0, 0), (10, 0), (10, 10) the middle direction is (10, 10) and its
        // side about (-0.71, 0.71). The two end points use their single neighbour.
        side = Vec2NormalizedOr({-(to.y - from.y), to.x - from.x}, side);
        m_path[i].sideX = side.x;
        m_path[i].sideY = side.y;
    }
}
