// Fuzzes the rules an online briefing holds the server's deployment changes to: the first byte
// picks the side played (Allies or Axis) and the changes this player sent (a mask over the first
// eight), then every 20 bytes are one change as the wire carries it (unit, kind, country, x, y as
// little-endian 32-bit words). A small battle of five units, two places, two zones and a lake is
// judged. Whatever the words, no side is granted more garrisons or paratroopers than its limits,
// no place two garrisons, no unit two moves, no moved unit of the other side a point beyond the
// frontier, outside the playing area or on the lake, and this player's side only what this player
// sent.
#include "Base/LittleEndian.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/CellFlagGrid.h"
#include "Modes/BriefingData.h"
#include "Modes/DeployChangeRules.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
constexpr size_t kChangeBytes = 20;
constexpr float kMapSize = 400000.0f;

TDeployPolygon Square(float x0, float y0, float x1, float y1)
{
    TDeployPolygon zone;
    zone.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return zone;
}

std::unique_ptr<TBriefingUnit> Unit(int32_t index, int32_t country, int32_t side, int32_t x, int32_t y)
{
    auto unit = std::make_unique<TBriefingUnit>();
    unit->index = index;
    unit->country = country;
    unit->side = side;
    unit->x = x;
    unit->y = y;
    return unit;
}

struct TBattle
{
    TBattle()
    {
        InitNameTables();
        battle.deployZones[SIDE_ALLIES] = Square(80000.0f, 190000.0f, 95000.0f, 220000.0f);
        battle.deployZones[SIDE_AXIS] = Square(100000.0f, 190000.0f, 115000.0f, 220000.0f);
        battle.deployFrontier.push_back(Square(96000.0f, 190000.0f, 99000.0f, 220000.0f));
        battle.playingAreaPresent = 1;
        battle.playingArea = {75000.0f, 185000.0f, 45000.0f, 40000.0f};
        battle.maxGarrisons[SIDE_ALLIES] = 1;
        battle.maxGarrisons[SIDE_AXIS] = 2;
        battle.airfields[SIDE_ALLIES].paratroopers = 2;
        battle.airfields[SIDE_AXIS].paratroopers = 1;
        data.units.push_back(Unit(0, 7, SIDE_ALLIES, 85000, 200000));
        data.units.push_back(Unit(1, 7, SIDE_ALLIES, 84000, 199000));
        data.units[1]->parent = data.units[0].get();
        data.units[0]->children.push_back(data.units[1].get());
        data.units.push_back(Unit(2, 1, SIDE_AXIS, 105000, 210000));
        data.units.push_back(Unit(3, 1, SIDE_AXIS, 106000, 211000));
        data.units.push_back(Unit(4, 7, SIDE_ALLIES, 81000, 195000));
        data.units.back()->reinforcement = 1;
        data.unitsRead = data.units.size();
        for (const std::unique_ptr<TBriefingUnit>& unit : data.units)
            unit->arm = 1;
        // 1 km cells; a lake at 108-110 km x 205-207 km.
        ground.cellWidth = ground.cellHeight = 1000.0f;
        for (size_t y = 205; y < 207; ++y)
            for (size_t x = 108; x < 110; ++x)
                ground.cells[y * TCellFlagGrid::kSize + x] = TCellFlagGrid::kImpassableBit;
        TBriefingCity town;
        town.x = 88000;
        town.y = 205000;
        data.cities.push_back(town);
        town.x = 108000;
        town.y = 215000;
        data.cities.push_back(town);
    }
    TBattleInfo battle;
    CBriefingData data;
    TCellFlagGrid ground;
};

TDeployChange ChangeAt(const uint8_t* bytes)
{
    TDeployChange change;
    change.unitIndex = static_cast<int32_t>(ReadU32LE(bytes));
    change.kind = ReadU32LE(bytes + 4);
    change.value = ReadU32LE(bytes + 8);
    change.x = static_cast<int32_t>(ReadU32LE(bytes + 12));
    change.y = static_cast<int32_t>(ReadU32LE(bytes + 16));
    return change;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TBattle battle;
    if (size < 1)
        return 0;
    const int32_t localSide = (data[0] & 1) != 0 ? SIDE_AXIS : SIDE_ALLIES;
    CDeployChangeRules rules(battle.data, battle.battle, kMapSize, kMapSize, localSide);
    rules.SetGround(&battle.ground);
    const size_t count = (size - 1) / kChangeBytes;
    std::vector<TDeployChange> own;
    for (size_t i = 0; i < count && i < 7; ++i)
        if ((data[0] >> (i + 1)) & 1)
            own.push_back(ChangeAt(data + 1 + i * kChangeBytes));
    rules.ExpectOwn(own);
    int32_t garrisons[2] = {0, 0}, drops[2] = {0, 0};
    std::vector<int32_t> moved;
    size_t ownTaken = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const TDeployChange change = ChangeAt(data + 1 + i * kChangeBytes);
        if (!rules.Check(change).empty())
            continue;
        const int32_t side = GetCountrySide(static_cast<int32_t>(change.value));
        if (side != SIDE_ALLIES && side != SIDE_AXIS)
            std::abort();
        if (side == localSide)
        {
            if (++ownTaken > own.size())
                std::abort();
            continue;
        }
        if (change.kind == DEPLOY_GARRISON && ++garrisons[side] > battle.battle.maxGarrisons[side])
            std::abort();
        if (change.kind == DEPLOY_PARATROOPER && ++drops[side] > battle.battle.airfields[side].paratroopers)
            std::abort();
        if (change.kind == DEPLOY_MOVED)
        {
            const float x = static_cast<float>(change.x), y = static_cast<float>(change.y);
            if (!PointInRect(battle.battle.playingArea, {x, y}) ||
                PointInFrontier(battle.battle.deployFrontier[0], x, y) || battle.ground.GetByteAt(x, y) != 0)
                std::abort();
            for (int32_t unit : moved)
                if (unit == change.unitIndex)
                    std::abort();
            moved.push_back(change.unitIndex);
        }
    }
    return 0;
}
