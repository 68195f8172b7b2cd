/*
 * Init does the whole job in one call: MakeWorld builds the ground and roads, FindCrossing picks
 * the bridge and the path over it, MakeRoute turns that path into a route, and TickUntilIdle runs
 * the world until the motor stands. FindLeg then picks a target off the road, and a second
 * TickUntilIdle with the same record walks there, so the figures printed at the end cover both
 * walks. Blocked underlies the searches and the judging of each tick, and it reads m_mask, which
 * must therefore be set from the battalion before FindCrossing runs.
 */
#include "WalkView.h"

#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Ent/Motor.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadLogicSource.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/RouteSearch.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/Route.h"
#include "WorldStage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr char kUnitScript[] = "Batallion_Infantry_USA";
constexpr int32_t kUnitSide = 0;
constexpr int32_t kUnitCountry = 7;
// A tick at normal speed: game speed 1 times the tick's 0.05 game seconds.
constexpr float kGameStep = 0.05f;
// The limit holds for one call of TickUntilIdle, not for the whole walk: 400000 ticks of 0.05 make
// 20000 game seconds for the route and as many again for the leg.
constexpr int32_t kMaxTicks = 400000;
constexpr int32_t kPrintEvery = 2000;
constexpr float kLegLength = 500.0f;
// The leg ends at least this far from any road.
constexpr float kOffRoad = 150.0f;
// Water within this distance of the bridge node is the river the bridge spans.
constexpr float kBridgeReach = 1500.0f;
// The straight lines are tested every this many metres (a cell of the attribute map is ~195 m).
constexpr float kProbeStep = 10.0f;
// The leg's ways: the one asked first, then turned by 22.5 degrees to either side, further each time.
constexpr float kTurnStep = 0.3926991f;
// Sixteen ways of 22.5 degrees go once round the circle: k = 0 is the asked way, k = 1 turns by
// -22.5, k = 2 by +22.5, k = 3 by -45, and so on to k = 14 at +157.5 and k = 15 at -180. A change
// to kTurnStep needs a matching change here, or ways are missed or tried twice.
constexpr int32_t kLegWays = 16;

bool IsBridge(const TRoadNode& node)
{
    return node.kind == ENT_BRIDGE_LIGHT || node.kind == ENT_BRIDGE_HEAVY;
}

// The point index of an edge's polyline at `node`'s end.
int32_t IndexAt(const TRoadEdge& edge, const TRoadNode* node)
{
    // The points run from edge.a to the other end, so `a` has index 0 and the other node the last
    // index. An edge without points gives 0 rather than -1.
    return node == edge.a ? 0 : std::max(static_cast<int32_t>(edge.points.size()) - 1, 0);
}

// The first edge of `from` joining `to` (the edge the route takes), or null.
const TRoadEdge* Joining(const TRoadNode* from, const TRoadNode* to)
{
    // The edges are tried in their stored order, so where two edges join the same pair of nodes
    // the earlier one counts.
    for (const TRoadEdge* edge : from->edges)
        if (edge->Other(from) == to)
            return edge;
    return nullptr;
}

std::string NodeName(const TRoadNode& node)
{
    const std::string name = NameKeyText(node.name);
    return name.empty() ? "(unnamed)" : name;
}
} // namespace

CWalkView::CWalkView() = default;

CWalkView::~CWalkView()
{
    Exit();
}

// The order matters: the attributes are loaded over the terrain map's rectangle, the logic grid
// and the road network are set up from the same map, and the roads are filed in the grid after
// InitRoadNetwork has run on them. A failure returns 1 with the world partly built, which Exit
// clears away.
int CWalkView::MakeWorld()
{
    if (!g_pSetup)
        return 1;
    m_world = std::make_unique<CGameWorld>(*g_pSetup);
    m_world->terrainMap = LoadViewMap();
    if (!m_world->terrainMap)
        return 1;
    m_world->terrainAttr = std::make_unique<CTerrainAttrMap>();
    LoadTerrainAttributes(*m_world->terrainAttr, m_world->terrainMap->Rect(), nullptr);
    m_world->logicGrid = std::make_unique<CLogicGrid>();
    m_world->logicGrid->Init(*m_world->terrainMap);
    m_world->roads = LoadViewRoads();
    if (!m_world->roads)
        return 1;
    m_world->roads->InitRoadNetwork(m_world->terrainMap.get(), false);
    m_world->logicGrid->FileRoads(CRoadLogicSource(*m_world->roads));
    return 0;
}

// One shared bit between the cell's attribute byte and the battalion's mask is enough to forbid
// the cell. While m_mask is still 0, no cell counts as blocked.
bool CWalkView::Blocked(float x, float y) const
{
    return (m_world->terrainAttr->grid.GetByteAt(x, y) & m_mask) != 0;
}

// Tries each ordered pair of different edges at a bridge node, so both directions of a road are
// candidates, and takes the first pair that passes. The cheap tests (ordinary nodes, traced edges,
// dry ends, water between) come before the route search, which runs just for pairs that pass them.
bool CWalkView::FindCrossing(WalkView::TCrossing& crossing)
{
    CRoadNetwork& roads = *m_world->roads;
    const TRectF bounds = RouteSearchBounds(roads, m_world->terrainMap->Rect());
    // Whether the straight line between two points crosses a cell the battalion may not enter.
    const auto crossesRiver = [this](const TVec3& a, const TVec3& b)
    {
        const float length = std::hypot(b.x - a.x, b.y - a.y);
        // The far end itself is not sampled, as the caller has already tested both ends with
        // Blocked. Two nodes on the same point give length 0, so the loop body, with its division
        // by the length, does not run.
        for (float s = 0.0f; s < length; s += kProbeStep)
            if (Blocked(a.x + (b.x - a.x) * s / length, a.y + (b.y - a.y) * s / length))
                return true;
        return false;
    };
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        if (!IsBridge(*node))
            continue;
        for (const TRoadEdge* first : node->edges)
            for (const TRoadEdge* second : node->edges)
            {
                TRoadNode* from = first->Other(node.get());
                TRoadNode* to = second->Other(node.get());
                if (first == second || from->kind != ENT_UNKNOWN || to->kind != ENT_UNKNOWN ||
                    first->points.size() < 2 || second->points.size() < 2 ||
                    Blocked(from->position.x, from->position.y) || Blocked(to->position.x, to->position.y) ||
                    !crossesRiver(from->position, to->position))
                    continue;
                std::vector<TRoadNode*> path;
                FindRouteBetweenNodes(roads, bounds, from, to, path, nullptr);
                // The search may prefer a way round that avoids this bridge, and such a pair is of
                // no use here. An empty path is caught by the first half of the test, before
                // path.back() is read. What passes holds both the bridge and `to`, so it has at
                // least two nodes, as MakeRoute needs.
                if (std::find(path.begin(), path.end(), node.get()) == path.end() || path.back() != to)
                    continue;
                crossing = {from, node.get(), to, std::move(path)};
                return true;
            }
    }
    return false;
}

// Tests each way in turn by sampling the straight line every 10 m, from the start to the full 500
// m, which makes 51 points. The first way that is free throughout and ends away from the roads
// wins, so the result stays as near to `away` as the ground allows.
bool CWalkView::FindLeg(const TVec3& from, TVec2 away, TVec2& end) const
{
    const float length = std::hypot(away.x, away.y);
    // A zero `away` has no direction, so the search then starts along +x.
    const float base = length > 0.0f ? std::atan2(away.y, away.x) : 0.0f;
    for (int32_t k = 0; k < kLegWays; ++k)
    {
        // 0, +45, -45, +90, -90, ... degrees from the asked way.
        const float turn = static_cast<float>((k + 1) / 2) * kTurnStep * (k % 2 == 0 ? -1.0f : 1.0f);
        const float ux = std::cos(base + turn), uy = std::sin(base + turn);
        bool free = true;
        for (float s = 0.0f; s <= kLegLength && free; s += kProbeStep)
            free = !Blocked(from.x + ux * s, from.y + uy * s);
        if (free && !m_world->roads->IsRoadNear(from.x + ux * kLegLength, from.y + uy * kLegLength, kOffRoad))
        {
            end = {from.x + ux * kLegLength, from.y + uy * kLegLength};
            return true;
        }
    }
    return false;
}

// Each pass updates the entities of the world once and then judges where the battalion ended up. A
// motor that is already idle gives true without a tick, so callers check first that it took its
// order.
bool CWalkView::TickUntilIdle(WalkView::TWalkRecord& record)
{
    CMotor& motor = *m_unit->motor;
    // The limit counts from the ticks already in the record, so the second walk gets a full
    // allowance while the tick numbers run on. After a route of 30000 ticks, the leg may go on to
    // tick 430000.
    for (int32_t limit = record.ticks + kMaxTicks; motor.state != MOTOR_IDLE; ++record.ticks)
    {
        if (record.ticks >= limit)
            return false;
        m_world->gameStep = kGameStep;
        m_world->gameTime += kGameStep;
        // This must be a copy: `at` below refers to the live position, which the update changes.
        const TVec3 before = m_unit->position;
        for (const std::unique_ptr<CEnt>& entity : m_world->entities)
            entity->Update();
        const TVec3& at = m_unit->position;
        record.longestStep = std::max(record.longestStep, std::hypot(at.x - before.x, at.y - before.y));
        record.fastestSpeed = std::max(record.fastestSpeed, motor.speed);
        if (Blocked(at.x, at.y))
        {
            // The river under a bridge is water the road crosses; anywhere else the walk must
            // keep to ground the battalion may enter.
            if (std::hypot(at.x - m_bridge.x, at.y - m_bridge.y) > kBridgeReach)
                ++record.blockedTicks;
            else
            {
                // The count is still 0 at the first wet tick, so waterIn is set once, while
                // waterOut moves along with each later one. The record is shared by both walks, so
                // neither starts afresh on the leg.
                if (!record.inWater++)
                    record.waterIn = {at.x, at.y};
                record.waterOut = {at.x, at.y};
            }
        }
        // The id 0 means no bridge, so bridgeSeen keeps the last bridge after the battalion has
        // left it, and the line is printed when the id changes rather than on each tick.
        if (motor.bridgeId != 0 && motor.bridgeId != record.bridgeSeen)
        {
            record.bridgeSeen = motor.bridgeId;
            std::printf("walk on bridge %d at tick %d at %.1f %.1f\n", motor.bridgeId, record.ticks,
                        static_cast<double>(at.x), static_cast<double>(at.y));
        }
        // The count is raised after this test, so the first tick prints as tick 0 and the next
        // line comes at tick 2000.
        if (record.ticks % kPrintEvery == 0)
            std::printf("walk tick %d at %.1f %.1f\n", record.ticks, static_cast<double>(at.x),
                        static_cast<double>(at.y));
    }
    return true;
}

// Needs at least two nodes, with an edge between the first two and between the last two, because
// the edges found by Joining are used without a null test.
TRoute CWalkView::MakeRoute(const std::vector<TRoadNode*>& path) const
{
    const CRoadNetwork& roads = *m_world->roads;
    // The route starts on its first node's end of the first edge and ends on its last node.
    const TRoadEdge* firstEdge = Joining(path[0], path[1]);
    const TRoadEdge* lastEdge = Joining(path[path.size() - 2], path.back());
    TRoute route;
    route.BuildEdges(path, IndexAt(*firstEdge, path[0]), IndexAt(*lastEdge, path.back()));
    std::printf("walk route %zu nodes %zu edges %.0f m\n", route.nodes.size(), route.edges.size(),
                static_cast<double>(route.Length(roads)));
    for (const uint32_t number : route.nodes)
    {
        const TRoadNode& node = *roads.Nodes()[number];
        std::printf("route node %u %s kind %d at %.1f %.1f\n", number, NodeName(node).c_str(), node.kind,
                    static_cast<double>(node.position.x), static_cast<double>(node.position.y));
    }
    for (size_t k = 0; k < route.edges.size(); ++k)
        std::printf("route edge %u %s, %zu points\n", route.edges[k], route.directions[k] ? "forward" : "backward",
                    roads.Edges()[route.edges[k]]->points.size());
    return route;
}

int CWalkView::Init()
{
    if (MakeWorld() != 0)
        return 1;
    ResetUnitNumbering();
    auto unit = std::make_unique<CEnt>();
    if (unit->Init(kUnitScript, 0.0f, kUnitSide, kUnitCountry, 0.0f, 0.0f) != 0 || !unit->motor || !unit->gameEntity)
    {
        std::fprintf(stderr, "velmarra-devview: the entity script %s cannot be made\n", kUnitScript);
        return 1;
    }
    // FindCrossing, FindLeg and TickUntilIdle all judge the ground through this mask, so it is
    // taken before the first of them runs.
    m_mask = unit->gameEntity->GetTerrainMask();
    // The bridges stand after the battalion took its id, so that none has the id 0 the motor
    // reads as no bridge.
    m_bridges = StandViewBridges(*m_world->roads);
    WalkView::TCrossing crossing;
    if (!FindCrossing(crossing))
    {
        std::fprintf(stderr, "velmarra-devview: no bridge of the roads joins two road nodes across its river\n");
        return 1;
    }
    const TVec3& start = crossing.from->position;
    const TVec3& bridge = crossing.bridge->position;
    m_bridge = bridge;
    std::printf("walk bridge %s %d id %d at %.1f %.1f\n", NodeName(*crossing.bridge).c_str(), crossing.bridge->kind,
                crossing.bridge->entity->Id(), static_cast<double>(bridge.x), static_cast<double>(bridge.y));
    unit->SetPositionOnGround(start.x, start.y);
    // The world's entity list takes ownership in the next step, and m_unit stays as a plain
    // pointer to the same object. The battalion has to be in that list, as TickUntilIdle updates
    // nothing else; the bridges are not in it and are never ticked.
    m_unit = unit.get();
    m_world->entities.push_back(std::move(unit));

    const TRoute route = MakeRoute(crossing.path);
    std::printf("walk start %.1f %.1f\n", static_cast<double>(start.x), static_cast<double>(start.y));
    m_unit->motor->StartRoute(route);
    // Without this check a refused route would leave the motor idle, and TickUntilIdle would
    // report a finished walk after no ticks at all.
    if (m_unit->motor->state != MOTOR_ROUTE)
    {
        std::fprintf(stderr, "velmarra-devview: the motor did not take the route\n");
        return 1;
    }
    WalkView::TWalkRecord record;
    if (!TickUntilIdle(record))
    {
        std::fprintf(stderr, "velmarra-devview: the battalion still walks the route after %d ticks\n", kMaxTicks);
        return 1;
    }
    // A copy, since the leg moves the battalion on while this point still serves as the leg's
    // origin.
    const TVec3 roadEnd = m_unit->position;
    std::printf(
        "walk road end at %.1f %.1f after %d ticks, %.1f m from %s\n", static_cast<double>(roadEnd.x),
        static_cast<double>(roadEnd.y), record.ticks,
        static_cast<double>(std::hypot(roadEnd.x - crossing.to->position.x, roadEnd.y - crossing.to->position.y)),
        NodeName(*crossing.to).c_str());

    TVec2 legEnd;
    // The asked way points from the bridge through the road's end, so the leg leads on from the
    // river rather than back to it.
    if (!FindLeg(roadEnd, {roadEnd.x - bridge.x, roadEnd.y - bridge.y}, legEnd))
    {
        std::fprintf(stderr, "velmarra-devview: no free ground 500 m from the route's end\n");
        return 1;
    }
    std::printf("walk leg to %.1f %.1f\n", static_cast<double>(legEnd.x), static_cast<double>(legEnd.y));
    m_unit->motor->WalkLogged(false, legEnd.x, legEnd.y);
    if (m_unit->motor->state != MOTOR_WALK || !TickUntilIdle(record))
    {
        std::fprintf(stderr, "velmarra-devview: the battalion did not walk the leg\n");
        return 1;
    }
    const TVec3& end = m_unit->position;
    std::printf("walk end at %.1f %.1f after %d ticks, %.2f m from the leg's end\n", static_cast<double>(end.x),
                static_cast<double>(end.y), record.ticks,
                static_cast<double>(std::hypot(end.x - legEnd.x, end.y - legEnd.y)));
    std::printf("walk water from %.1f %.1f to %.1f %.1f\n", static_cast<double>(record.waterIn.x),
                static_cast<double>(record.waterIn.y), static_cast<double>(record.waterOut.x),
                static_cast<double>(record.waterOut.y));
    std::printf("walk bridge seen %d, blocked ticks %d, longest step %.3f m, fastest %.3f m/s\n", record.bridgeSeen,
                record.blockedTicks, static_cast<double>(record.longestStep), static_cast<double>(record.fastestSpeed));
    std::fflush(stdout);
    return 0;
}

// The world goes before the bridges because its road nodes point at the bridge entities. Each step
// does nothing when already done, so the destructor can call this again after a normal exit or
// after an Init that failed halfway.
void CWalkView::Exit()
{
    m_unit = nullptr;
    m_world.reset();
    m_bridges.clear();
}
