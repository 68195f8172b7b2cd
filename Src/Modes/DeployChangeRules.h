// The rules a deployment change received in an online briefing keeps before it joins the battle.
// The server hands every player both players' changes, this player's own among them, without
// saying who sent which: a change of the local side is taken only when it is one this player
// sent; a change of the other side must be one that side's briefing could have made: a unit of
// that side and country that may deploy, moved once, which with every unit under it (each shifted
// as far as the unit) stays on its side of every zone outline and of the playing area's edge,
// outside the frontier and off ground its arm may not enter; a garrison on a free place outside
// the other sides' zones, within the side's MAXGARRISONS; a paratrooper drop on open ground inside
// the playing area, outside the other sides' zones, 1.5 km from the side's other drops, within the
// side's NUM_PARATROOPERS. Every point lies on the map.
#pragma once

#include "Base/Setup.h"

#include <cstdint>
#include <string>
#include <vector>

class CBriefingData;
struct TBriefingUnit;
struct TCellFlagGrid;

class CDeployChangeRules
{
public:
    // `data` holds the battle's units and places as the briefing read them, `battle` its zones,
    // area and limits; both outlive the rules. `localSide` is this player's (0 Allies, 1 Axis).
    CDeployChangeRules(const CBriefingData& data, const TBattleInfo& battle, float mapWidth, float mapHeight,
                       int32_t localSide);

    // The terrain attribute cells the ground is read from (null: all ground is open); they
    // outlive the rules.
    void SetGround(const TCellFlagGrid* grid) { m_ground = grid; }
    // The changes this player sent: each may come back once from the server.
    void ExpectOwn(const std::vector<TDeployChange>& changes);
    // Empty when the change may join the battle (it is then counted against its side's limits),
    // else why it is refused.
    std::string Check(const TDeployChange& change);

private:
    std::string CheckOwn(const TDeployChange& change);
    std::string CheckMoved(const TDeployChange& change, int32_t side);
    // Why the unit may not stand at (x, y) having been dragged from where the battle puts it;
    // empty when it may.
    std::string CheckDestination(const TBriefingUnit& unit, int32_t side, float x, float y) const;
    // The same for every unit under `unit`, each shifted by (dx, dy).
    std::string CheckTreeBelow(const TBriefingUnit& unit, int32_t side, float dx, float dy) const;
    std::string CheckGarrison(const TDeployChange& change, int32_t side);
    std::string CheckParatrooper(const TDeployChange& change, int32_t side);
    bool InOtherSidesZone(int32_t side, float x, float y) const;

    const CBriefingData& m_data;
    const TBattleInfo& m_battle;
    float m_mapWidth, m_mapHeight;
    int32_t m_localSide;
    const TCellFlagGrid* m_ground = nullptr;
    std::vector<TDeployChange> m_own;
    // What each side (Allies, Axis) has been granted so far.
    int32_t m_garrisons[2] = {0, 0};
    std::vector<TDeployChange> m_drops[2];
    std::vector<int32_t> m_movedUnits;
    std::vector<size_t> m_garrisonedPlaces;
};
