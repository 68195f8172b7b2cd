// The rules a deployment change received in an online briefing keeps before it joins the battle.
// The server hands every player both players' changes, this player's own among them, without
// saying who sent which: a change of the local side is taken only when it is one this player
// sent; a change of the other side must be one that side's briefing could have made: a unit of
// that side and country that may deploy, moved once and not beyond the frontier; a garrison on a free place outside the
// other sides' zones, within the side's MAXGARRISONS; a paratrooper drop inside the playing area, outside the other
// sides' zones, 1.5 km from the side's other drops, within the side's NUM_PARATROOPERS. Every point lies on the map.
#pragma once

#include "Base/Setup.h"

#include <cstdint>
#include <string>
#include <vector>

class CBriefingData;

class CDeployChangeRules
{
public:
    // `data` holds the battle's units and places as the briefing read them, `battle` its zones,
    // area and limits; both outlive the rules. `localSide` is this player's (0 Allies, 1 Axis).
    CDeployChangeRules(const CBriefingData& data, const TBattleInfo& battle, float mapWidth, float mapHeight,
                       int32_t localSide);

    // The changes this player sent: each may come back once from the server.
    void ExpectOwn(const std::vector<TDeployChange>& changes);
    // Empty when the change may join the battle (it is then counted against its side's limits),
    // else why it is refused.
    std::string Check(const TDeployChange& change);

private:
    std::string CheckOwn(const TDeployChange& change);
    std::string CheckMoved(const TDeployChange& change, int32_t side);
    std::string CheckGarrison(const TDeployChange& change, int32_t side);
    std::string CheckParatrooper(const TDeployChange& change, int32_t side);
    bool InOtherSidesZone(int32_t side, float x, float y) const;

    const CBriefingData& m_data;
    const TBattleInfo& m_battle;
    float m_mapWidth, m_mapHeight;
    int32_t m_localSide;
    std::vector<TDeployChange> m_own;
    // What each side (Allies, Axis) has been granted so far.
    int32_t m_garrisons[2] = {0, 0};
    std::vector<TDeployChange> m_drops[2];
    std::vector<int32_t> m_movedUnits;
    std::vector<size_t> m_garrisonedPlaces;
};
