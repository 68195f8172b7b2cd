// The road polylines: traced over the ground by two walkers per edge, and cached in the file
// beside the roads file so a map is traced once. The drawn roads are built from the polylines
// with the tracer's generator and their section follows the polylines in the cache.
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RoadSegmentIndex.h"
#include "Platform/LooseFiles.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Base/Random.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/BridgeSpan.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWARoads.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr float kLightBridgeOffset = BridgeSpan::kLightHalf;
constexpr float kHeavyBridgeOffset = BridgeSpan::kHeavyHalf;
constexpr float kStepBase = 0.3f;
constexpr float kStepLength = 220.0f;
constexpr float kLateralWidth = 104.0f;
constexpr float kCalmLateral = 0.125f;
constexpr float kClimbLateral = 0.35f;
constexpr int32_t kCandidates = 11;
constexpr int32_t kCentreCandidate = 5;
constexpr int32_t kCandidateReach = 4;
constexpr float kCentreBonus = 0.75f;
constexpr float kNoCost = 1e8f;
constexpr float kClimbStep = 0.02f;
constexpr float kClimbLimit = 2.0f;
constexpr float kClimbEnd = 0.9999f;
constexpr float kRoadLift = 0.1f;
constexpr float kNearDistance = 500.0f;
// The shortest step a walker can take (the nearness factor at its least, the step at its least).
constexpr float kShortestStep = 0.25f * kStepBase * kStepLength;
// Steps a trace may take beyond those its length needs; past them the polyline is straight.
constexpr int32_t kSpareSteps = 256;
constexpr uint64_t kCacheHeadBytes = 8;
constexpr uint64_t kPointBytes = 12;

float Ground(const CTerrainHeights* heights, float x, float y)
{
    return heights ? heights->GroundHeightAt(x, y) : 0.0f;
}

// One end of an edge as its walker starts it: a bridge end is moved off the bridge along its axis.
TVec3 WalkerStart(const TRoadNode& node, const TVec3& along, const CTerrainHeights* heights)
{
    TVec3 start = node.position;
    TVec2 axis;
    if (!node.BridgeAxis(axis))
        return start;
    const float offset = node.kind == ENT_BRIDGE_LIGHT ? kLightBridgeOffset : kHeavyBridgeOffset;
    const float sign = axis.x * along.x + axis.y * along.y < 0.0f ? -1.0f : 1.0f;
    start.x += sign * axis.x * offset;
    start.y += sign * axis.y * offset;
    start.z = Ground(heights, start.x, start.y);
    return start;
}

// One walker of the tracer: its points and its steering state.
struct TRoadWalker
{
    std::vector<TVec3> points;
    float lateral = kCalmLateral;
    int32_t previousCandidate = kCentreCandidate;
};

// Whether the ground rises more than the limit above the straight line from `from` to `to`;
// `freeShare` is the last share of the way that was still free.
bool ClimbBlocked(const CTerrainHeights* heights, const TVec3& from, const TVec3& to, float& freeShare)
{
    freeShare = 0.0f;
    const float fromHeight = Ground(heights, from.x, from.y);
    const float toHeight = Ground(heights, to.x, to.y);
    for (float t = kClimbStep; t < kClimbEnd; t += kClimbStep)
    {
        const float line = fromHeight + (toHeight - fromHeight) * t;
        if (Ground(heights, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t) > line + kClimbLimit)
            return true;
        freeShare = t;
    }
    return false;
}

// One step of a walker toward `target`; true when it reached the target itself.
bool TraceRoadStep(TRoadWalker& walker, const TVec3& target, CRandom& random, const CTerrainHeights* heights)
{
    const TVec3 from = walker.points.back();
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    const float distance = std::hypot(dx, dy);
    const float nearness = distance < kNearDistance ? distance * 0.002f * 0.75f + 0.25f : 1.0f;
    const float step = (random.Next01() + kStepBase) * kStepLength * nearness;
    const float halfWidth = 2.0f * random.Next01() * walker.lateral * kLateralWidth;
    if (distance <= step)
    {
        walker.points.push_back({target.x, target.y, target.z});
        return true;
    }
    const float ux = dx / distance;
    const float uy = dy / distance;
    const float cx = from.x + ux * step;
    const float cy = from.y + uy * step;
    TVec3 best{cx, cy, 0.0f};
    float bestCost = kNoCost;
    int32_t bestCandidate = kCentreCandidate;
    for (int32_t i = 0; i < kCandidates; ++i)
    {
        if (std::abs(i - walker.previousCandidate) >= kCandidateReach)
            continue;
        const float across = halfWidth * (static_cast<float>(i - kCentreCandidate) / kCentreCandidate);
        const float x = cx - uy * across;
        const float y = cy + ux * across;
        const float cost = Ground(heights, x, y) - (i == kCentreCandidate ? kCentreBonus : 0.0f);
        if (cost < bestCost)
        {
            bestCost = cost;
            best = {x, y, 0.0f};
            bestCandidate = i;
        }
    }
    walker.previousCandidate = bestCandidate;
    float freeShare = 0.0f;
    if (ClimbBlocked(heights, from, best, freeShare))
    {
        const float t = std::max(0.0f, freeShare - kClimbStep);
        best.x = from.x + (best.x - from.x) * t;
        best.y = from.y + (best.y - from.y) * t;
        walker.lateral = kClimbLateral;
    }
    else
        walker.lateral = kCalmLateral;
    best.z = Ground(heights, best.x, best.y) + kRoadLift;
    walker.points.push_back(best);
    return false;
}

// Whether the newest segments of the two walkers cross.
bool NewestSegmentsCross(const TRoadWalker& first, const TRoadWalker& second)
{
    const size_t n = first.points.size();
    const size_t m = second.points.size();
    return n >= 2 && m >= 2 &&
           SegmentsCross(first.points[n - 2], first.points[n - 1], second.points[m - 2], second.points[m - 1]);
}

// The polyline of one edge from `start` (A's end) to `end` (B's end).
std::vector<TVec3> TraceEdge(const TVec3& start, const TVec3& end, CRandom& random, const CTerrainHeights* heights)
{
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    if (length <= 0.0f)
        return {start, end};
    const int32_t stepCap = static_cast<int32_t>(std::min(length / kShortestStep, 1.0e6f)) + kSpareSteps;
    TRoadWalker walkers[2];
    walkers[0].points.push_back(start);
    walkers[1].points.push_back(end);
    bool met = false;
    for (int32_t step = 0; step < stepCap && !met; ++step)
    {
        TRoadWalker& walker = walkers[step % 2];
        const TRoadWalker& other = walkers[1 - step % 2];
        if (TraceRoadStep(walker, other.points.back(), random, heights))
        {
            // The walker stands on the other's newest point: that point is listed once.
            walker.points.pop_back();
            met = true;
        }
        else
            met = NewestSegmentsCross(walkers[0], walkers[1]);
    }
    if (!met)
        return {start, end};
    std::vector<TVec3> polyline = std::move(walkers[0].points);
    polyline.insert(polyline.end(), walkers[1].points.rbegin(), walkers[1].points.rend());
    return polyline;
}

// The drawn roads of the polylines: the running graphic world's roads layer, or without a world
// a layer over the map's grid alone, so that a tool's cache holds the roads section too; null
// without either.
std::unique_ptr<CGWA_Roads> MakeDrawnRoads(const CTerrainHeights* heights)
{
    if (g_pGRWorld)
    {
        std::unique_ptr<CGRWorldAddOn> addOn = CreateAddOn(ADDON_ROADS);
        std::unique_ptr<CGWA_Roads> roads(static_cast<CGWA_Roads*>(addOn.release()));
        roads->Init();
        return roads;
    }
    if (!heights)
        return nullptr;
    auto roads = std::make_unique<CGWA_Roads>();
    roads->id = ADDON_ROADS;
    roads->InitGrid(heights->Rect());
    return roads;
}
} // namespace

int32_t CRoadNetwork::InitRoadNetwork(const CTerrainHeights* heights, bool retrace, CRoadDominationSource* domination,
                                      float now)
{
    BuildConnections();
    if (!m_restored && m_depotRule.make)
    {
        CreateSupplyDepots(m_depotRule);
        // The depots' placing kept one way of each pair of places, whether or not it made a depot;
        // the places are joined both ways again, through any new depots.
        BuildConnections();
    }
    if (domination)
    {
        if (!m_restored)
            domination->Recompute();
        UpdateNodeSides(*domination, now);
    }
    m_initialised = 1;
    BuildCityEdgeLists();
    if (m_edges.empty())
        return 0;
    // A world that has its roads layer already (the network initialised again) keeps that one.
    auto* const kept = g_pGRWorld ? static_cast<CGWA_Roads*>(g_pGRWorld->FindAddOn(ADDON_ROADS)) : nullptr;
    std::unique_ptr<CGWA_Roads> made = kept ? nullptr : MakeDrawnRoads(heights);
    CGWA_Roads* const drawn = kept ? kept : made.get();
    if (retrace || LoadRoadGraphCache(drawn) != 0)
        BuildRoadGraph(heights, drawn);
    // The graphic world owns its roads layer from here on.
    if (made && g_pGRWorld)
        g_pGRWorld->AddAddOn(std::move(made));
    return 0;
}

int32_t CRoadNetwork::BuildRoadGraph(const CTerrainHeights* heights, CGWA_Roads* drawn)
{
    m_segmentIndex.reset();
    if (m_edges.empty())
        return 0;
    CRandom random(kTraceSeed);
    for (const auto& edge : m_edges)
    {
        const TVec3 along{edge->b->position.x - edge->a->position.x, edge->b->position.y - edge->a->position.y, 0.0f};
        const TVec3 back{-along.x, -along.y, 0.0f};
        edge->points =
            TraceEdge(WalkerStart(*edge->a, along, heights), WalkerStart(*edge->b, back, heights), random, heights);
    }
    // The roads' wobble goes on drawing from the tracer's generator.
    if (drawn)
    {
        drawn->ResetCells();
        for (const auto& edge : m_edges)
            drawn->BuildMesh(edge->points, random, heights);
    }
    return WriteRoadGraphCache(drawn);
}

int32_t CRoadNetwork::WriteRoadGraphCache(CGWA_Roads* drawn) const
{
    // Written beside its place and then put in place, so a reader (another program tracing the
    // same roads) never meets a half-written cache.
    const std::string temporary = m_cachePath + ".tmp";
    TDataFile file;
    if (OpenDataFileForWrite(temporary.c_str(), file) != 0)
    {
        // The roads are drawn all the same.
        if (drawn)
            drawn->BuildCellBuffers(nullptr);
        return 1;
    }
    WriteDataU32(file, m_stamp);
    WriteDataU32(file, static_cast<uint32_t>(m_edges.size()));
    for (const auto& edge : m_edges)
    {
        WriteDataU32(file, static_cast<uint32_t>(edge->points.size()));
        for (const TVec3& point : edge->points)
        {
            WriteDataF32(file, point.x);
            WriteDataF32(file, point.y);
            WriteDataF32(file, point.z);
        }
    }
    const bool sectionFailed = drawn && drawn->BuildCellBuffers(&file) != 0;
    const bool failed = sectionFailed || file.error != 0 || std::fflush(file.loose) != 0;
    CloseDataFile(file);
    if (failed || !Platform::ReplaceLooseFile(temporary, m_cachePath))
    {
        Platform::RemoveLooseFile(temporary);
        return 1;
    }
    return 0;
}

int32_t CRoadNetwork::LoadRoadGraphCache(CGWA_Roads* drawn)
{
    m_segmentIndex.reset();
    // The pack's copy first, then the loose one, which the game writes after a trace.
    for (const uint8_t usePack : {1, 0})
    {
        TDataFile file;
        file.usePack = usePack;
        if (OpenDataFile(m_cachePath.c_str(), file) != 0)
            continue;
        int32_t result = ReadRoadGraphCache(file);
        // A cache whose roads section is bad is traced again and rewritten whole.
        if (result == 0 && drawn && drawn->ReadSegments(file) != 0)
        {
            for (const auto& edge : m_edges)
                edge->points.clear();
            result = 1;
        }
        CloseDataFile(file);
        if (result == 0)
            return 0;
    }
    return 1;
}

int32_t CRoadNetwork::ReadRoadGraphCache(TDataFile& file)
{
    const auto fail = [this]
    {
        for (const auto& edge : m_edges)
            edge->points.clear();
        return 1;
    };
    uint32_t stamp = 0;
    uint32_t count = 0;
    if (DataFileBytesLeft(file) < kCacheHeadBytes || ReadDataU32(file, stamp) != 0 || ReadDataU32(file, count) != 0)
        return fail();
    if (stamp != m_stamp || count != m_edges.size())
        return fail();
    for (const auto& edge : m_edges)
    {
        uint32_t points = 0;
        if (ReadDataU32(file, points) != 0 || points > DataFileBytesLeft(file) / kPointBytes)
            return fail();
        std::vector<uint8_t> bytes(static_cast<size_t>(points * kPointBytes));
        if (!bytes.empty() && ReadDataFile(file, bytes.size(), bytes.data()) != 0)
            return fail();
        edge->points.resize(points);
        for (uint32_t i = 0; i < points; ++i)
        {
            const uint8_t* p = &bytes[static_cast<size_t>(i * kPointBytes)];
            edge->points[i] = {ReadF32LE(p), ReadF32LE(p + 4), ReadF32LE(p + 8)};
        }
    }
    return 0;
}
