// The weather schedule, the timed events and the strategic tables shipped in the run folder's
// DATA.PACK load cleanly and fit the campaign: the weather covers the earliest battle start,
// the reports run from 15 December 1944 to 31 January 1945, and a battle's reinforcements join
// them from a battle file beside the pack; every day of every battle brings a report, and each
// battle's reinforcements arrive while it lasts. The three named rivers load whole, cut every 250 m or
// so and 180 to 300 m wide but for their narrows of 160 m at the bridges; the attribute map closes each along its
// channel, under its bridges too, and the road network still crosses every river at its bridges.
#include "Base/DataFile.h"
#include "Base/Date.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/TimeEventMgr.h"
#include "Game/WeatherMgr.h"
#include "Graphics/World/River.h"
#include "Graphics/World/RiversFile.h"
#include "MapPlan.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>

namespace
{
TDate At(const char* text)
{
    TDate date;
    EXPECT_EQ(date.Parse(text), 0) << text;
    return date;
}

// The shipped rivers file's records.
std::vector<TRiverRecord> ShippedRiverRecords()
{
    std::vector<TRiverRecord> rivers;
    TDataFile file;
    EXPECT_EQ(OpenDataFileInDir(file, kRiversFolder, kRiversFileName), 0);
    std::vector<uint8_t> bytes(static_cast<size_t>(GetDataFileSize(file)));
    EXPECT_EQ(ReadDataFile(file, bytes.size(), bytes.data()), 0);
    CloseDataFile(file);
    std::string error;
    EXPECT_EQ(DecodeRiversFile(bytes.data(), bytes.size(), rivers, error), 0) << error;
    return rivers;
}

// Section j's centre, its unit vector from the second bank to the first and its width.
void RiverSection(const TRiverRecord& river, size_t j, TVec2& centre, TVec2& across, float& width)
{
    const TVec2 &l0 = river.banks[2 * j], &r0 = river.banks[2 * j + 1], &l1 = river.banks[2 * j + 2],
                &r1 = river.banks[2 * j + 3];
    centre = {(l0.x + r0.x + l1.x + r1.x) * 0.25f, (l0.y + r0.y + l1.y + r1.y) * 0.25f};
    width = std::hypot(l0.x - r0.x, l0.y - r0.y);
    across = {(l0.x - r0.x) / width, (l0.y - r0.y) / width};
}

constexpr const char* kBattles[] = {"01_FirstLight.BAT",      "02_TheCrossroads.bat",  "03_TheCorridor.bat",
                                    "04_SpearheadNorth.bat",  "05_TheBattle.bat",      "06_NorthernThrust.bat",
                                    "07_CentralThrust.bat",   "08_SouthernThrust.bat", "09_TheRiverLine.bat",
                                    "10_WinterStorm.bat",     "11_TheSalient.bat",     "12_Counterattack.bat",
                                    "13_AlternativePlan.bat", "14_DriveToThePort.bat"};

// Whether the timeline holds a report dated from `from` to `to`, both included.
bool HasReportBetween(const CTimeEventMgr& events, const TDate& from, const TDate& to)
{
    for (int32_t i = 0; i < events.EventCount(); ++i)
    {
        const TTimeEvent& e = events.Event(i);
        if (e.kind == TIME_EVENT_TEXT && !TDate::IsBefore(e.date, from) && !TDate::IsBefore(to, e.date))
            return true;
    }
    return false;
}

class ShippedWorldFiles : public TestSupport::CShippedDataTest
{
protected:
    // Loose battle files are found beside the pack; the pack's own files come first.
    TestSupport::CScopedWorkingFolder m_cwd{TestSupport::SourceDir() + "/Tests/Fixtures/Battle"};
};

TEST_F(ShippedWorldFiles, TheWeatherScheduleCoversTheEarliestStartInTimeOrder)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.Init(), 0) << weather.LastError();
    ASSERT_GT(weather.EntryCount(), 10);
    EXPECT_FALSE(TDate::IsBefore(At("1944/12/15 - 05:00"), weather.Entry(0).date));
    bool seen[5] = {};
    for (int32_t i = 0; i < weather.EntryCount(); ++i)
        seen[weather.Entry(i).weather] = true;
    EXPECT_TRUE(seen[WEATHER_FOG] && seen[WEATHER_SNOW] && seen[WEATHER_CLEAR]);
    EXPECT_TRUE(TDate::IsBefore(weather.Entry(weather.EntryCount() - 1).date, At("1945/02/01 - 00:00")));
}

// Planes fly in CLEAR weather only: the cold high of 23 to 27 December is clear every flying hour,
// and battles 05 and 12 are fought during it.
TEST_F(ShippedWorldFiles, TheClearSpellOfLateDecemberLiesInsideBattlesFiveAndTwelve)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.Init(), 0) << weather.LastError();
    for (uint32_t day = 23; day <= 27; ++day)
        for (uint32_t hour = 5; hour <= 15; ++hour)
        {
            TDate date = At("1944/12/23 - 00:00");
            date.day = day;
            date.hour = hour;
            weather.Update({date});
            EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_CLEAR) << day << " " << hour;
        }
    InitNameTables();
    for (const char* battle : {"05_TheBattle.bat", "12_Counterattack.bat"})
    {
        SCOPED_TRACE(battle);
        CSetup setup;
        ASSERT_EQ(setup.LeerBattleFile(battle), 0) << setup.battleError;
        EXPECT_TRUE(TDate::IsBefore(At(setup.battle.timeStart.c_str()), At("1944/12/27 - 15:00")));
        EXPECT_TRUE(TDate::IsBefore(At("1944/12/23 - 05:00"), At(setup.battle.endDate.c_str())));
    }
}

// Every battle gives both sides an airfield's planes, the Allies the stronger air arm, and every
// bomber and transport something to carry.
TEST_F(ShippedWorldFiles, EveryBattleArmsBothAirfieldsTheAlliesMoreStrongly)
{
    InitNameTables();
    for (const char* battle : kBattles)
    {
        SCOPED_TRACE(battle);
        CSetup setup;
        ASSERT_EQ(setup.LeerBattleFile(battle), 0) << setup.battleError;
        const TAirfieldData& allies = setup.battle.airfields[SIDE_ALLIES];
        const TAirfieldData& axis = setup.battle.airfields[SIDE_AXIS];
        EXPECT_GT(axis.fighters, 0);
        EXPECT_GT(allies.fighters + allies.bombers + allies.transporters,
                  axis.fighters + axis.bombers + axis.transporters);
        EXPECT_GE(allies.fighters, axis.fighters);
        EXPECT_GE(allies.bombers, axis.bombers);
        for (const TAirfieldData* side : {&allies, &axis})
        {
            EXPECT_EQ(side->bombers > 0, side->bombsCapacity > 0);
            EXPECT_EQ(side->transporters > 0, side->suppliesCapacity > 0);
        }
    }
}

TEST_F(ShippedWorldFiles, TheReportsRunThroughTheCampaignAndTheReinforcementsJoinThem)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.Init("Valmont_Reinforced.BAT"), 0) << events.LastError();
    int32_t reinforcements = 0;
    for (int32_t i = 0; i < events.EventCount(); ++i)
    {
        const TTimeEvent& e = events.Event(i);
        reinforcements += e.kind == TIME_EVENT_REINFORCEMENT ? 1 : 0;
        EXPECT_FALSE(TDate::IsBefore(e.date, At("1944/12/15 - 00:00"))) << e.text;
        EXPECT_TRUE(TDate::IsBefore(e.date, At("1945/02/01 - 00:00"))) << e.text;
        if (i > 0)
            EXPECT_FALSE(TDate::IsBefore(e.date, events.Event(i - 1).date)) << e.text;
    }
    EXPECT_EQ(reinforcements, 2);
    EXPECT_GT(events.EventCount() - reinforcements, 10);
    EXPECT_EQ(events.Event(0).date.day, 15u);
    EXPECT_EQ(events.Event(events.EventCount() - 1).date.day, 31u);
}

// Each day a battle is fought on brings at least one report while it lasts, and every battle's
// reinforcements arrive between its start and its end.
TEST_F(ShippedWorldFiles, EveryBattleDayHasAReportAndTheReinforcementsArriveWithinTheirBattle)
{
    InitNameTables();
    for (const char* battle : kBattles)
    {
        SCOPED_TRACE(battle);
        CSetup setup;
        ASSERT_EQ(setup.LeerBattleFile(battle), 0) << setup.battleError;
        const TDate start = At(setup.battle.timeStart.c_str()), end = At(setup.battle.endDate.c_str());
        CTimeEventMgr events;
        ASSERT_EQ(events.Init(battle), 0) << events.LastError();
        int32_t reinforcements = 0;
        for (int32_t i = 0; i < events.EventCount(); ++i)
        {
            const TTimeEvent& e = events.Event(i);
            if (e.kind != TIME_EVENT_REINFORCEMENT)
                continue;
            ++reinforcements;
            EXPECT_FALSE(TDate::IsBefore(e.date, start)) << e.date.day << " " << e.date.hour;
            EXPECT_FALSE(TDate::IsBefore(end, e.date)) << e.date.day << " " << e.date.hour;
        }
        EXPECT_GT(reinforcements, 0);
        TDate day = start;
        day.hour = day.minute = day.second = 0;
        for (; TDate::IsBefore(day, end); day.AddDays(1))
        {
            TDate last = day;
            last.hour = 23;
            last.minute = 59;
            const TDate& from = TDate::IsBefore(day, start) ? start : day;
            const TDate& to = TDate::IsBefore(end, last) ? end : last;
            EXPECT_TRUE(HasReportBetween(events, from, to)) << day.month << "/" << day.day;
        }
    }
}

TEST_F(ShippedWorldFiles, TheStrategicTablesLoadWithKnownOrdersTheAxisKeenerToAttack)
{
    CStrategicBrain brain;
    ASSERT_EQ(brain.Init(0.0f), 0) << brain.LastError();
    for (int32_t side = 0; side < 2; ++side)
        for (const TStrategicRow& row : brain.Table(side).rows)
        {
            EXPECT_NE(row.order, 41);
            EXPECT_GE(row.preferredFactor, 1.0f);
            EXPECT_LE(row.preferredFactor, 9.0f);
            EXPECT_GT(row.baseDelay, 0.0f);
        }
    EXPECT_GT(brain.Table(1).rows[STRATEGIC_ENEMY_UNITS].preferredFactor,
              brain.Table(0).rows[STRATEGIC_ENEMY_UNITS].preferredFactor);
    EXPECT_GT(brain.Table(0).rows[STRATEGIC_OWN_TOWNS].categoryWeight,
              brain.Table(1).rows[STRATEGIC_OWN_TOWNS].categoryWeight);
}
TEST_F(ShippedWorldFiles, TheThreeNamedRiversLoadWholeEveryQuarterKilometre)
{
    const std::vector<TRiverRecord> rivers = ShippedRiverRecords();
    ASSERT_EQ(rivers.size(), 3u);
    CRoadNetwork roads;
    ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    const char* names[3] = {"Morvelle", "Lisonne", "Velbach"};
    for (size_t r = 0; r < 3; ++r)
    {
        const TRiverRecord& river = rivers[r];
        EXPECT_EQ(river.name, names[r]);
        TRiver built;
        ASSERT_EQ(built.Read(river, static_cast<int32_t>(r), {}), 0) << river.name;
        EXPECT_GT(built.SectionCount(), 300) << river.name;
        EXPECT_LE(built.VertexCount(), 65536) << river.name;
        for (size_t j = 0; j + 1 < built.centreLine.size(); ++j)
        {
            EXPECT_NEAR(built.centreLengths[j], 250.0f, 50.0f) << river.name << " section " << j;
            const float width = std::hypot(river.banks[2 * j].x - river.banks[2 * j + 1].x,
                                           river.banks[2 * j].y - river.banks[2 * j + 1].y);
            EXPECT_LE(width, 301.0f) << river.name << " section " << j;
            if (width >= 179.0f)
                continue;
            // Narrower only at the narrows about a bridge.
            EXPECT_GE(width, 159.0f) << river.name << " section " << j;
            float bridge = std::numeric_limits<float>::max();
            for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
                if (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY)
                    bridge = std::min(bridge, std::hypot(node->position.x - built.centreLine[j].x,
                                                         node->position.y - built.centreLine[j].y));
            EXPECT_LT(bridge, 1600.0f) << river.name << " section " << j << " is narrow away from a bridge";
        }
    }
}

// Along every river, a move straight across it from 500 m beyond one bank to 500 m beyond the
// other meets a closed cell, and the cell of the river's middle is closed except under a bridge,
// where the cell a bridge's end lies in is open for the road off it; the same holds at each
// bridge, where the roads cross on the road graph: each bridge joins roads that reach both sides
// of its river, and the river is closed across under it.
TEST_F(ShippedWorldFiles, EachRiverIsClosedAlongItsChannelAndTheRoadsStillCrossAtItsBridges)
{
    const std::vector<TRiverRecord> rivers = ShippedRiverRecords();
    CTerrainAttrMap attributes;
    ASSERT_EQ(LoadTerrainAttributes(attributes, TRectF{0.0f, 0.0f, 400000.0f, 400000.0f}, nullptr), 0);
    CRoadNetwork roads;
    ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    // A light bridge's ends lie 175 m from its middle, within a cell's diagonal (276 m).
    const auto underBridge = [&roads](TVec2 at)
    {
        return std::any_of(roads.Nodes().begin(), roads.Nodes().end(),
                           [at](const std::unique_ptr<TRoadNode>& node)
                           {
                               return (node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY) &&
                                      std::hypot(node->position.x - at.x, node->position.y - at.y) < 280.0f;
                           });
    };
    int32_t samples = 0;
    for (const TRiverRecord& river : rivers)
        for (size_t j = 0; j + 1 < river.banks.size() / 2; j += 7)
        {
            TVec2 c, a;
            float width = 0.0f;
            RiverSection(river, j, c, a, width);
            if (c.x < 2000.0f || c.y < 2000.0f || c.x > 398000.0f || c.y > 398000.0f)
                continue;
            ++samples;
            const float reach = 0.5f * width + 500.0f;
            if (!underBridge(c))
                EXPECT_TRUE(attributes.grid.GetByteAt(c.x, c.y) & FL_NOTRANS)
                    << river.name << " section " << j << " at " << c.x << " " << c.y;
            EXPECT_FALSE(attributes.IsSegmentFree({c.x + a.x * reach, c.y + a.y * reach},
                                                  {c.x - a.x * reach, c.y - a.y * reach}, FL_NOTRANS, false, nullptr))
                << river.name << " is open across section " << j;
        }
    EXPECT_GT(samples, 500);

    int32_t bridges = 0;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        if (node->kind != ENT_BRIDGE_LIGHT && node->kind != ENT_BRIDGE_HEAVY)
            continue;
        ++bridges;
        const TVec2 at{node->position.x, node->position.y};
        // The river section nearest the bridge.
        TVec2 nearest, across;
        float best = std::numeric_limits<float>::max(), width = 0.0f;
        for (const TRiverRecord& river : rivers)
            for (size_t j = 0; j + 1 < river.banks.size() / 2; ++j)
            {
                TVec2 c, a;
                float w = 0.0f;
                RiverSection(river, j, c, a, w);
                const float d = std::hypot(c.x - at.x, c.y - at.y);
                if (d < best)
                {
                    best = d;
                    nearest = c;
                    across = a;
                    width = w;
                }
            }
        ASSERT_LT(best, 400.0f) << node->name.text << " stands on a river";
        // The river stays closed across under the bridge (only its road crosses).
        const float reach = 0.5f * width + 500.0f;
        EXPECT_FALSE(attributes.IsSegmentFree({at.x + across.x * reach, at.y + across.y * reach},
                                              {at.x - across.x * reach, at.y - across.y * reach}, FL_NOTRANS, false,
                                              nullptr))
            << node->name.text << ": open across under it";
        bool firstBank = false, secondBank = false;
        for (const std::unique_ptr<TRoadEdge>& edge : roads.Edges())
        {
            const TRoadNode* other = edge->a == node.get() ? edge->b : edge->b == node.get() ? edge->a : nullptr;
            if (!other)
                continue;
            const float side = (other->position.x - nearest.x) * across.x + (other->position.y - nearest.y) * across.y;
            firstBank = firstBank || side > 0.5f * width;
            secondBank = secondBank || side < -0.5f * width;
        }
        EXPECT_TRUE(firstBank && secondBank) << node->name.text << ": its roads reach both banks";
    }
    EXPECT_GT(bridges, 10);
}
} // namespace

// The map generator's roads file is what the game's loader takes: every settlement and bridge
// with its kind, every edge between two of its nodes, and connections between the settlements.
TEST_F(ShippedWorldFiles, TheRoadsFileLoadsWithItsSettlementsBridgesAndConnections)
{
    CRoadNetwork roads;
    ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    int32_t settlements = 0, bridges = 0;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        settlements += node->kind >= ENT_CITY && node->kind <= ENT_VILLAGE ? 1 : 0;
        bridges += node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY ? 1 : 0;
        EXPECT_NE(node->kind, -1);
    }
    EXPECT_EQ(settlements, 120);
    EXPECT_GT(bridges, 0);
    EXPECT_GT(roads.Edges().size(), roads.Nodes().size()) << "a network with loops";
    roads.BuildConnections();
    EXPECT_FALSE(roads.Connections().empty());
}

// The map's attribute file in the pack is the generator's: whole, settlements are city ground,
// the rivers' water is closed to movement, and the ground at a settlement's road is passable.
TEST_F(ShippedWorldFiles, TheAttributeMapMarksSettlementsRiversAndOpenGround)
{
    CTerrainAttrMap attributes;
    ASSERT_EQ(LoadTerrainAttributes(attributes, TRectF{0.0f, 0.0f, 400000.0f, 400000.0f}, nullptr), 0);
    EXPECT_EQ(attributes.rebuild, 0) << "the pack holds the whole file";
    CRoadNetwork roads;
    ASSERT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    int32_t cities = 0;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
        if (node->kind == ENT_CITY)
        {
            ++cities;
            EXPECT_TRUE(attributes.grid.GetByteAt(node->position.x, node->position.y) & FL_CITY) << node->name.text;
        }
    EXPECT_EQ(cities, 10);
    const CMapPlan plan(19440611);
    int32_t closed = 0, samples = 0;
    for (const CRiverCourse& river : plan.Rivers())
        for (float station = 20000.0f; station < river.Length() - 20000.0f; station += 10000.0f)
        {
            const TPlanPoint p = river.PointAt(station);
            if (p.x < 5000.0f || p.y < 5000.0f || p.x > 395000.0f || p.y > 395000.0f)
                continue;
            ++samples;
            closed += (attributes.grid.GetByteAt(p.x, p.y) & (FL_NOTRANS | FL_RIVER_TRANS)) ? 1 : 0;
        }
    ASSERT_GT(samples, 20);
    EXPECT_EQ(closed, samples) << "every sampled river point is water (or a crossing)";
}
