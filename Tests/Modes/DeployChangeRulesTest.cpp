// The rules a moved unit of the opponent's briefing keeps: a small battle of two zones, a
// frontier strip over the Axis zone's west edge, a playing area round both, and ground with water
// (closed to every arm) and a patch closed to tanks only. Each row is one Axis move as the server
// hands it to the Allies player, judged by fresh rules, with the reason it is refused.
#include "Modes/DeployChangeRules.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/CellFlagGrid.h"
#include "Modes/BriefingData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
constexpr float kRulesMapSize = 400000.0f;
constexpr uint32_t kRulesGER = 1, kRulesUSA = 7;
constexpr int32_t kInfantryArm = 1, kTankArm = 6;
constexpr uint8_t kClosedToTanks = 0x08;

TDeployPolygon RulesSquare(float x0, float y0, float x1, float y1)
{
    TDeployPolygon zone;
    zone.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    return zone;
}

class DeployChangeRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitNameTables();
        m_battle.deployZones[SIDE_ALLIES] = RulesSquare(80000.0f, 190000.0f, 95000.0f, 220000.0f);
        m_battle.deployZones[SIDE_AXIS] = RulesSquare(100000.0f, 190000.0f, 115000.0f, 220000.0f);
        m_battle.deployFrontier.push_back(RulesSquare(96000.0f, 190000.0f, 101000.0f, 220000.0f));
        m_battle.playingAreaPresent = 1;
        m_battle.playingArea = {75000.0f, 185000.0f, 45000.0f, 40000.0f};
        m_battle.airfields[SIDE_AXIS].paratroopers = 1;
        // 0: an Axis regiment of an infantry (1) and a tank battalion (2); 3: an Axis infantry
        // battalion; 4: an Allied battalion.
        Add(0, kRulesGER, -1, 105000, 210000);
        Add(1, kRulesGER, kInfantryArm, 104000, 209000, 0);
        Add(2, kRulesGER, kTankArm, 106000, 211000, 0);
        Add(3, kRulesGER, kInfantryArm, 108000, 215000);
        Add(4, kRulesUSA, kInfantryArm, 85000, 200000);
        m_data.unitsRead = m_data.units.size();
        // 200 m cells: water at 110-111 km x 200-201 km, ground closed to tanks 1 km east of it.
        m_ground.cellWidth = m_ground.cellHeight = 200.0f;
        for (int32_t y = 1000; y < 1005; ++y)
            for (int32_t x = 550; x < 555; ++x)
            {
                m_ground.cells[static_cast<size_t>(y) * TCellFlagGrid::kSize + static_cast<size_t>(x)] =
                    TCellFlagGrid::kImpassableBit;
                m_ground.cells[static_cast<size_t>(y) * TCellFlagGrid::kSize + static_cast<size_t>(x + 10)] =
                    kClosedToTanks;
            }
    }

    void Add(int32_t index, uint32_t country, int32_t arm, int32_t x, int32_t y, int32_t parent = -1)
    {
        auto unit = std::make_unique<TBriefingUnit>();
        unit->index = index;
        unit->country = static_cast<int32_t>(country);
        unit->side = GetCountrySide(unit->country);
        unit->arm = arm;
        unit->x = x;
        unit->y = y;
        if (parent >= 0)
        {
            unit->parent = m_data.units[static_cast<size_t>(parent)].get();
            unit->parent->children.push_back(unit.get());
        }
        m_data.units.push_back(std::move(unit));
    }

    TBattleInfo m_battle;
    CBriefingData m_data;
    TCellFlagGrid m_ground;
};

TEST_F(DeployChangeRules, AMovedUnitAndItsTreeKeepToTheirZoneTheAreaTheFrontierAndTheirGround)
{
    struct TCase
    {
        const char* what;
        TDeployChange change;
        const char* refused; // empty: taken
    };
    const TCase cases[] = {
        {"a battalion within its zone", {3, DEPLOY_MOVED, kRulesGER, 109000, 205000}, ""},
        {"a battalion into the enemy zone",
         {3, DEPLOY_MOVED, kRulesGER, 90000, 205000},
         "the point lies in another side's deployment zone"},
        {"a battalion between the zones",
         {3, DEPLOY_MOVED, kRulesGER, 97000, 205000},
         "the point lies outside its side's deployment zone"},
        {"a battalion into the frontier over its zone",
         {3, DEPLOY_MOVED, kRulesGER, 100500, 205000},
         "the point lies beyond the frontier"},
        {"a battalion off the playing area",
         {3, DEPLOY_MOVED, kRulesGER, 60000, 150000},
         "the point lies outside the playing area"},
        {"a battalion onto water",
         {3, DEPLOY_MOVED, kRulesGER, 110500, 200500},
         "the ground there is closed to the unit's arm"},
        {"infantry onto ground closed to tanks only", {3, DEPLOY_MOVED, kRulesGER, 112500, 200500}, ""},
        {"a tank onto ground closed to tanks",
         {2, DEPLOY_MOVED, kRulesGER, 112500, 200500},
         "the ground there is closed to the unit's arm"},
        {"a battalion of the regiment onto water alone",
         {1, DEPLOY_MOVED, kRulesGER, 110500, 200500},
         "the ground there is closed to the unit's arm"},
        {"a regiment whose battalions land in its zone", {0, DEPLOY_MOVED, kRulesGER, 107000, 205000}, ""},
        {"a regiment whose tank lands on ground closed to it",
         {0, DEPLOY_MOVED, kRulesGER, 111500, 199500},
         "unit 2 under it: the ground there is closed to the unit's arm"},
        {"a regiment whose tank leaves the zone",
         {0, DEPLOY_MOVED, kRulesGER, 114500, 210000},
         "unit 2 under it: the point lies outside its side's deployment zone"},
        {"a drop onto water", {5, DEPLOY_PARATROOPER, kRulesGER, 110500, 200500}, "the drop lies on closed ground"},
        {"a drop beside it", {5, DEPLOY_PARATROOPER, kRulesGER, 108000, 200500}, ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CDeployChangeRules rules(m_data, m_battle, kRulesMapSize, kRulesMapSize, SIDE_ALLIES);
        rules.SetGround(&m_ground);
        EXPECT_EQ(rules.Check(c.change), c.refused);
    }
}

// Without terrain cells every ground is open, and a refused move leaves the unit free to be moved
// where the briefing allows.
TEST_F(DeployChangeRules, ARefusedMoveLeavesTheUnitToAMoveTheBriefingAllows)
{
    CDeployChangeRules rules(m_data, m_battle, kRulesMapSize, kRulesMapSize, SIDE_ALLIES);
    EXPECT_EQ(rules.Check({3, DEPLOY_MOVED, kRulesGER, 110500, 200500}), "");
    EXPECT_EQ(rules.Check({0, DEPLOY_MOVED, kRulesGER, 90000, 205000}),
              "the point lies in another side's deployment zone");
    EXPECT_EQ(rules.Check({0, DEPLOY_MOVED, kRulesGER, 107000, 205000}), "");
    EXPECT_EQ(rules.Check({0, DEPLOY_MOVED, kRulesGER, 108000, 205000}), "unit 0 was moved already");
}
} // namespace
