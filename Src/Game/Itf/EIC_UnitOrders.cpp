/*
 * Turns clicks and button presses on the unit panel into commands for the owner entity. The
 * ordering methods that return a bool first test the target, the range or the way to it, and
 * return false with nothing submitted when a test fails. Otherwise they build a command from node
 * ids and map coordinates and pass it to SubmitPanelOrder. Bridge building, sabotage and repair
 * submit two commands, a move and then the work itself, so the sequence of those two calls
 * matters.
 */
#include "Game/Itf/EIC_Unit.h"

#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/GameWorld.h"
#include "Game/Itf/MapPointer.h"
#include "Game/Itf/UnitMapRules.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Order.h"

// Needs an owner, which OrderAttackClicked tests before it calls. The owner itself is no enemy,
// and neither is a unit when one of the two lacks a game entity, since there are then no two sides
// to compare.
bool CEIC_Unit::IsEnemyUnit(const CEnt& entity) const
{
    return &entity != m_owner && IsUnitKind(entity.kind) && entity.gameEntity && m_owner->gameEntity &&
           AreEnemySides(m_owner->gameEntity->side, entity.gameEntity->side);
}

bool CEIC_Unit::OrderAttackClicked(CClickArea* area, bool assault)
{
    CEnt* target = EntityOfArea(area);
    // The owner is tested before IsEnemyUnit runs, because that method reads through it.
    if (!m_owner || !target || !IsEnemyUnit(*target))
        return false;
    const auto ownerId = static_cast<uint32_t>(m_owner->Id());
    const auto targetId = static_cast<uint32_t>(target->Id());
    const float x = target->position.x, y = target->position.y;
    SubmitPanelOrder(assault ? NewCmdAssault(ownerId, x, y, targetId) : NewCmdAttackRange(ownerId, x, y, targetId), 1);
    return true;
}

bool CEIC_Unit::OrderMoveToCursor()
{
    if (!m_owner)
        return false;
    const TPointI cursor = MapPointer().Cursor();
    TVec2 point;
    uint8_t byRoad = 0;
    TRoadPos road;
    if (MapPointer().RoadAt(cursor, road))
    {
        // The unit goes by road where the preview found the road route; a unit that stands away
        // from the roads walks straight to the road point, as the preview's straight line showed.
        point = RoadPointOf(road);
        // A ground point keeps byRoad at 0; only a point picked on a road can ask for the road
        // route.
        byRoad = roadRouteValid ? 1 : 0;
    }
    else
    {
        TVec3 ground;
        if (!MapPointer().Ground(cursor, ground))
            return false;
        point = {ground.x, ground.y};
    }
    SubmitPanelOrder(NewCmdMove(static_cast<uint32_t>(m_owner->Id()), point.x, point.y, 1, byRoad), 1);
    return true;
}

bool CEIC_Unit::OrderChangeCommander(CEnt* entity)
{
    // Only a unit of the owner's own side can take over its command.
    if (!entity || entity == m_owner || entity->kind != ENT_BATTALION || IsOutOfPlay(*entity) || !entity->gameEntity ||
        !m_owner->gameEntity || entity->gameEntity->side != m_owner->gameEntity->side)
        return false;
    // This call leaves the append byte as the command was built, unlike the calls here that pass a
    // second argument.
    SubmitPanelOrder(NewCmdChangeCommander(static_cast<uint32_t>(m_owner->Id()), static_cast<uint32_t>(entity->Id())));
    return true;
}

bool CEIC_Unit::OrderLayMines(const TVec2& point)
{
    if (!g_pGameWorld)
        return false;
    // The straight line to the point must be free for the owner's terrain mask. It starts at
    // UnitTargetPosition, not at PositionOf as in the bombing range check.
    CWorldWorkReach reach(*g_pGameWorld, TerrainMaskOf(*m_owner));
    if (!reach.SegmentFree(UnitTargetPosition(*m_owner), point))
        return false;
    SubmitPanelOrder(NewCmdMine(static_cast<uint32_t>(m_owner->Id()), point.x, point.y), 1);
    return true;
}

bool CEIC_Unit::OrderClearMines(CEnt* field)
{
    // The kind is tested before the reach, so a click on something other than a minefield costs no
    // terrain query.
    if (!field || field->kind != ENT_MINEFIELD || !g_pGameWorld)
        return false;
    CWorldWorkReach reach(*g_pGameWorld, TerrainMaskOf(*m_owner));
    if (!reach.SegmentFree(UnitTargetPosition(*m_owner), PositionOf(*field)))
        return false;
    SubmitPanelOrder(NewCmdUnmine(static_cast<uint32_t>(m_owner->Id()), static_cast<uint32_t>(field->Id())), 1);
    return true;
}

void CEIC_Unit::OrderExplorerPoint(const TVec2& point)
{
    auto order = NewCmd(static_cast<uint32_t>(m_owner->Id()), CMD_EXPLORER_SETROUTEPOINT);
    order->position[0] = point.x;
    order->position[1] = point.y;
    // The first point starts a new route.
    order->routePoint = explorerRoutePoints == 0 ? 1 : 0;
    SubmitPanelOrder(std::move(order), 1);
    ++explorerRoutePoints;
}

bool CEIC_Unit::BombingPointInRange(const TVec2& point) const
{
    // Only a battalion has the weapon ranges needed here; for other kinds, or when no rules are
    // found, unit stays null and the answer is false.
    const auto* unit = m_owner->kind == ENT_BATTALION ? BattalionRules(m_owner->gameEntity.get()) : nullptr;
    return unit && InBombingRange(Distance2D(PositionOf(*m_owner), point), unit->minWeaponRange, unit->maxWeaponRange,
                                  unit->standingBonus);
}

bool CEIC_Unit::OrderBombing(const TVec2& point)
{
    if (!BombingPointInRange(point))
        return false;
    auto order = NewCmd(static_cast<uint32_t>(m_owner->Id()), CMD_STARTARTILLERYBOMBING);
    order->position[0] = point.x;
    order->position[1] = point.y;
    // Append is 0 here, where the other orders that pass this byte use 1.
    SubmitPanelOrder(std::move(order), 0);
    return true;
}

bool CEIC_Unit::OrderCover(CEnt* unit)
{
    // The test is "not an enemy", which is looser than the same-side test in OrderChangeCommander.
    if (!unit || unit == m_owner || unit->kind != ENT_BATTALION || IsEnemyUnit(*unit))
        return false;
    SubmitPanelOrder(NewCmdCoverUnit(static_cast<uint32_t>(m_owner->Id()), static_cast<uint32_t>(unit->Id())), 1);
    return true;
}

bool CEIC_Unit::OrderBuildBridge()
{
    if (!bridgePlacementValid)
        return false;
    const auto ownerId = static_cast<uint32_t>(m_owner->Id());
    const TBridgePlacement& at = bridgePlacement;
    // The unit is first sent to the starting end of the placement, off the road (last argument 0);
    // the build command is appended behind that move.
    SubmitPanelOrder(NewCmdMove(ownerId, at.from.x, at.from.y, 1, 0), 1);
    SubmitPanelOrder(NewCmdBuildBridge(ownerId, at.from.x, at.from.y, at.to.x, at.to.y), 1);
    // The placement is used up, so a second call returns false until a new valid placement has
    // been set.
    bridgePlacementValid = 0;
    return true;
}

bool CEIC_Unit::IssueSabotageOrder(CEnt* target)
{
    return IssueWorkOrder(target, true);
}

bool CEIC_Unit::IssueRepairOrder(CEnt* target)
{
    return IssueWorkOrder(target, false);
}

bool CEIC_Unit::IssueWorkOrder(CEnt* target, bool sabotage)
{
    // Bridges can be sabotaged or repaired, bunkers only sabotaged; a repair order on a bunker
    // leaves both flags false and is refused.
    const bool bridge = target && IsBridgeKind(target->kind);
    const bool bunker = sabotage && target && target->kind == ENT_BUNKER;
    if (!m_owner || !g_pGameWorld || (!bridge && !bunker))
        return false;
    const auto ownerId = static_cast<uint32_t>(m_owner->Id());
    const auto targetId = static_cast<uint32_t>(target->Id());
    const TVec2 start = UnitTargetPosition(*m_owner);
    const TVec2 at = PositionOf(*target);
    CWorldWorkReach reach(*g_pGameWorld, TerrainMaskOf(*m_owner));
    TWorkPosition work;
    if (bunker)
    {
        // A bunker that still stands and lies in the open is walked to straight.
        if ((target->brain && target->brain->StateValue() != 0) || !reach.SegmentFree(start, at))
            return false;
        work.point = at;
    }
    else
    {
        TRoadPos road;
        // The bridge's own position is not the goal. The nearest road point within
        // kBridgeRoadRadius gives the road edge and index beside which the unit can work.
        if (!g_pGameWorld->logicGrid ||
            !g_pGameWorld->logicGrid->FindNearestRoadPoint(at.x, at.y, kBridgeRoadRadius, road))
            return false;
        // The candidates beside the road are weighed against the unit's start and its reach; when
        // none fits, nothing is submitted, not even the move.
        work = ChooseWorkPosition(start, WorkCandidatesBeside(*road.edge, road.index), reach);
        if (!work.found)
            return false;
    }
    // The move goes to the work position, while the command after it names the target and the
    // target's own position. Swapping the two would put the work ahead of the approach.
    SubmitPanelOrder(sabotage ? NewCmdMoveSabotage(ownerId, work.point.x, work.point.y, work.byRoad)
                              : NewCmdMoveRepair(ownerId, work.point.x, work.point.y, work.byRoad),
                     1);
    SubmitPanelOrder(
        sabotage ? NewCmdSabotage(ownerId, targetId, at.x, at.y) : NewCmdRepair(ownerId, targetId, at.x, at.y), 1);
    return true;
}
