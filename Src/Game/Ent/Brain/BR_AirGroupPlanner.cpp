// The computer's planning of an air group's missions: every three game hours in flight weather a
// ready group of the computer's side weighs a paratrooper drop on a settlement, a supply drop for
// its own battalions and a raid on clustered enemy battalions, and flies the first that finds a
// target, through the same operations as the player's orders. It draws from SimRandom() only,
// so every peer plans alike.
#include "Base/NameTables.h"
#include "Base/Random.h"
#include "Base/Setup.h"
#include "Game/DataTables.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/Brain/BR_Airfield.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/GameWorld.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TerrainMap.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// Game seconds between two planning decisions, and how soon a fruitless one tries again.
constexpr float kPlanningSeconds = 10800.0f;
constexpr float kRetrySeconds = 3240.0f;
// The strategic factor above which the computer risks its paratroopers more readily, and above
// which it also drops them to reinforce its own settlements.
constexpr float kBoldFactor = 7.5f;
constexpr float kReinforceFactor = 6.9f;
constexpr float kCautiousThreshold = 0.9f;
constexpr float kBoldThreshold = 0.75f;
constexpr float kSupplyThreshold = 0.8f;
// The search range of targets and the cluster radius of an attack.
constexpr float kTargetRange = 400000.0f;
constexpr float kClusterRadius = 1000.0f;
// The planes of each mission the computer asks for, and its escort.
constexpr int32_t kAttackBombers = 10;
constexpr int32_t kSupplyTransporters = 10;
constexpr int32_t kParatrooperRounds = 2;
constexpr int32_t kEscortFighters = 10;
// A paratrooper drop weighs a settlement at this many times its score, and each battalion around
// a settlement of its own side at 25.
constexpr float kSettlementWeight = 5.0f;
constexpr float kBattalionWeight = 25.0f;

bool IsSettlement(const CEnt& entity)
{
    return entity.kind == ENT_CITY || entity.kind == ENT_TOWN || entity.kind == ENT_VILLAGE;
}

int32_t SideOf(const CEnt& entity)
{
    return entity.gameEntity ? entity.gameEntity->side : SIDE_NEUTRAL;
}

// The other of the two fighting sides; none (-1) for the neutral side.
int32_t EnemyOf(int32_t side)
{
    if (side == SIDE_ALLIES)
        return SIDE_AXIS;
    if (side == SIDE_AXIS)
        return SIDE_ALLIES;
    return -1;
}

// Inside the battle's playing area when it has one, else inside the map (anywhere without a map).
bool InPlayableArea(const CEnt& entity)
{
    const TVec2 point{entity.position.x, entity.position.y};
    if (!g_pGameWorld)
        return true;
    if (g_pSetup && g_pSetup->battle.playingAreaPresent)
        return PointInRect(g_pSetup->battle.playingArea, point);
    return !g_pGameWorld->terrainMap || PointInRect(g_pGameWorld->terrainMap->Rect(), point);
}

// The live battalions of `side` within `radius` of the entity (never the entity itself), measured
// to their positions (`exact`) or to their circles.
std::vector<CEnt*> BattalionsAround(const CEnt& centre, int32_t side, float radius, bool exact)
{
    std::vector<CEnt*> found;
    if (g_pGameWorld && g_pGameWorld->logicGrid && side >= 0)
        g_pGameWorld->logicGrid->FindUnitsInRadius(&centre, radius, ENT_BATTALION, side, exact, centre.position.x,
                                                   centre.position.y, found);
    return found;
}

// The ground distance between the group and a target, at least 1 so a target under the group
// never divides by zero.
float PlanningDistance(const TVec3& from, const TVec3& to)
{
    return std::max(1.0f, std::hypot(to.x - from.x, to.y - from.y));
}

float SettlementScore(int32_t kind)
{
    const TMiscParams& misc = g_dataTables.misc;
    return kind == ENT_CITY ? misc.scoreCity : kind == ENT_TOWN ? misc.scoreTown : misc.scoreVillage;
}

// The candidate with the highest score above 0 (the first on ties); null when none scores.
template <typename TScore> CEnt* BestOf(const std::vector<CEnt*>& candidates, TScore score)
{
    CEnt* best = nullptr;
    float bestScore = 0.0f;
    for (CEnt* candidate : candidates)
    {
        const float value = score(*candidate);
        if (value > bestScore)
        {
            best = candidate;
            bestScore = value;
        }
    }
    return best;
}
} // namespace

float CBR_AirGroup::ScoreAttackTarget(const CEnt& candidate) const
{
    if (!owner)
        return -1.0f;
    const float distance = PlanningDistance(owner->position, candidate.position);
    const auto cluster = BattalionsAround(candidate, SideOf(candidate), kClusterRadius, false);
    return static_cast<float>(cluster.size()) + 1.0f / distance;
}

float CBR_AirGroup::ScoreSupplyTarget(const CEnt& candidate) const
{
    const auto* holder = dynamic_cast<const CGE_SupplyHolder*>(candidate.gameEntity.get());
    if (!owner || !holder || !IsSettlement(candidate) || !InPlayableArea(candidate) ||
        SideOf(candidate) != SideOf(*owner) || holder->supplies >= holder->capacity)
        return -1.0f;
    float missing = 0.0f;
    for (const CEnt* battalion :
         BattalionsAround(candidate, SideOf(candidate), g_dataTables.supply.requestRadius, true))
        if (const auto* unit = BattalionRules(battalion->gameEntity.get()))
            missing += unit->supplyCapacity - unit->supplies;
    return missing;
}

float CBR_AirGroup::ScoreParatrooperTarget(const CEnt& candidate, int32_t flag) const
{
    if (!owner || !IsSettlement(candidate) || !InPlayableArea(candidate))
        return -1.0f;
    const int32_t ownSide = SideOf(*owner);
    const int32_t enemySide = EnemyOf(ownSide);
    const int32_t candidateSide = SideOf(candidate);
    if (flag != 0 ? candidateSide == ownSide : candidateSide == enemySide)
        return -1.0f;
    const int32_t counted = flag != 0 ? enemySide : candidateSide;
    const size_t battalions = BattalionsAround(candidate, counted, g_dataTables.supply.requestRadius, true).size();
    if (battalions == 0)
        return -1.0f;
    const float value = kSettlementWeight * SettlementScore(candidate.kind);
    const float distance = PlanningDistance(owner->position, candidate.position);
    if (flag != 0)
        return value * distance;
    return (kBattalionWeight * static_cast<float>(battalions) + value) / distance;
}

void CBR_AirGroup::PlanMission()
{
    if (state != ST_IN_BASE_READY || !owner || !g_pGameWorld || !CBR_Airfield::CanFlyNow())
        return;
    const float now = g_pGameWorld->gameTime;
    if (now <= lastPlanningTime + kPlanningSeconds)
        return;
    lastPlanningTime = now;
    const int32_t side = SideOf(*owner);
    const float factor = g_pGameWorld->strategicBrain && side >= 0 && side <= SIDE_NEUTRAL
                             ? g_pGameWorld->strategicBrain->StrategicFactor(side)
                             : 0.0f;
    const float threshold = factor <= kBoldFactor ? kCautiousThreshold : kBoldThreshold;
    const CEnt* home = HomeAirfield();
    const auto* airfield = home ? dynamic_cast<const CGE_Airfield*>(home->gameEntity.get()) : nullptr;

    // The constructions around are gathered only when a drop is weighed.
    std::vector<CEnt*> candidates;
    bool gathered = false;
    auto constructions = [&]() -> const std::vector<CEnt*>&
    {
        if (!gathered && g_pGameWorld->logicGrid)
            g_pGameWorld->logicGrid->CollectConstructionsNear(owner->position.x, owner->position.y, candidates);
        gathered = true;
        return candidates;
    };

    const bool paratroopers = SimRandom().Next01() > threshold;
    if (paratroopers && airfield && airfield->paratroopers > 0)
    {
        CEnt* best = BestOf(constructions(), [this](const CEnt& c) { return ScoreParatrooperTarget(c, 1); });
        if (!best && factor > kReinforceFactor)
            best = BestOf(constructions(), [this](const CEnt& c) { return ScoreParatrooperTarget(c, 0); });
        if (best)
        {
            StartComputerMission(MISSION_PARATROOPERS, kParatrooperRounds, best->position.x, best->position.y);
            return;
        }
    }
    if (SimRandom().Next01() > kSupplyThreshold)
    {
        if (CEnt* best = BestOf(constructions(), [this](const CEnt& c) { return ScoreSupplyTarget(c); }))
        {
            StartComputerMission(MISSION_SUPPLIES, kSupplyTransporters, best->position.x, best->position.y);
            return;
        }
    }
    std::vector<CEnt*> enemies;
    if (g_pGameWorld->logicGrid && EnemyOf(side) >= 0)
        g_pGameWorld->logicGrid->FindUnitsInRadius(owner, kTargetRange, ENT_BATTALION, EnemyOf(side), true,
                                                   owner->position.x, owner->position.y, enemies);
    if (CEnt* best = BestOf(enemies, [this](const CEnt& c) { return ScoreAttackTarget(c); }))
    {
        StartComputerMission(MISSION_ATTACK, kAttackBombers, best->position.x, best->position.y);
        return;
    }
    lastPlanningTime = now - (kPlanningSeconds - kRetrySeconds);
}

void CBR_AirGroup::StartComputerMission(int32_t m, int32_t count, float x, float y)
{
    if (state != ST_IN_BASE_READY || m < MISSION_ATTACK || m > MISSION_PARATROOPERS ||
        !CBR_Airfield::WeatherAllowsFlight() || !g_pGameWorld)
        return;
    if (g_pGameWorld->terrainMap && !PointInRect(g_pGameWorld->terrainMap->Rect(), TVec2{x, y}))
        return;
    mission = m;
    if (m == MISSION_ATTACK)
        AssignPlanes(PLANE_BOMBER, count);
    else if (m == MISSION_SUPPLIES)
        AssignPlanes(PLANE_TRANSPORTER, count);
    else
    {
        const CEnt* home = HomeAirfield();
        const auto* airfield = home ? dynamic_cast<const CGE_Airfield*>(home->gameEntity.get()) : nullptr;
        const int32_t perBattalion = g_dataTables.misc.planesPerParatrooper;
        for (int32_t round = 0; round < std::min(count, kParatrooperRounds) && airfield && perBattalion > 0 &&
                                airfield->transportersRemaining >= perBattalion && airfield->paratroopers > 0;
             ++round)
            AssignPlanes(PLANE_TRANSPORTER, perBattalion);
    }
    if ((m == MISSION_ATTACK ? bombers : transporters) <= 0)
        return;
    AssignPlanes(PLANE_FIGHTER, kEscortFighters);
    SetTarget(x, y);
    Launch();
    // The computer's mission is flown once: the next one is the planner's to choose, not a
    // relaunch at the same target with whatever planes are left.
    oneShotArmed = periodic;
}
