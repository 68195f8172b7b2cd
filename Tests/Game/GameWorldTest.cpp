// The battle's world: its start chain (a missing height or world file stops it, naming the
// file; the battle's roads filed in the logic grid; the graphic world's rivers closed in the
// attribute map built at the population), the
// timed steps due on the first tick and then every 300 and 900 game seconds, the day and night
// notices, the sun and ambient light by the time of day, an entity that died leaving the list and
// the logic grid in its tick, the strategic factor kept only in games on this machine, and the
// notices' fades.
#include "Game/GameWorld.h"

#include "../World/RecordingWorldDevice.h"
#include "Base/Date.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "BattleFiles.h"
#include "Game/DataTables.h"
#include "Game/DaylightShadow.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/Ent/Ent.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Camera.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/RiversFile.h"
#include "KeptMapFiles.h"
#include "MapCamera.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
class GameWorld : public testing::Test
{
protected:
    GameWorld()
    {
        InitNameTables();
        g_dataTables.supply.supplyGenerationInterval = 3600.0f;
        for (int32_t h = 0; h < kHourCount; ++h)
            g_dataTables.visionHour[h] = 0.3f + 0.02f * static_cast<float>(h);
    }
    ~GameWorld() override
    {
        world.reset();
        g_dataTables.supply.supplyGenerationInterval = 0.0f;
        for (float& v : g_dataTables.visionHour)
            v = 0.0f;
    }
    // A started and populated world at `date`.
    CGameWorld& Started(const TDate& date)
    {
        EXPECT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        world = std::make_unique<CGameWorld>(setup);
        EXPECT_EQ(TestSupport::StartWithKeptMapFiles(
                      [&]
                      {
                          const int32_t init = world->Init();
                          EXPECT_EQ(init, 0) << world->Error();
                          return init != 0 ? init : world->Populate(date);
                      }),
                  0);
        return *world;
    }
    static TDate At(uint32_t hour, uint32_t minute)
    {
        TDate date;
        date.SetDefault();
        date.secondsOfDay = static_cast<float>(hour * 3600 + minute * 60);
        date.Normalize();
        return date;
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
    std::unique_ptr<CGameWorld> world;
};

TEST_F(GameWorld, AMissingHeightFileStopsTheStartNamingIt)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    std::remove("DATA/WORLD/TERRAIN/Terrain_003_005.TRNF");
    CGameWorld failed(setup);
    EXPECT_EQ(g_pGameWorld, &failed);
    EXPECT_NE(failed.Init(), 0);
    EXPECT_NE(failed.Error().find("Terrain_003_005.TRNF"), std::string::npos) << failed.Error();
}

TEST_F(GameWorld, EachWorldFileTheStartReadsStopsItWhenMissingNamingIt)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    for (const char* file : {"DATA/SCRIPTS/DATATABLES/StrategicBrain.DTB", "DATA/WORLD/Weather.DTB",
                             "DATA/WORLD/Events.DTB", "DATA/WORLD/TEST.BAT"})
    {
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        std::remove(file);
        CGameWorld failed(setup);
        EXPECT_NE(failed.Init(), 0) << file;
        const std::string name = std::string(file).substr(std::string(file).rfind('/') + 1);
        EXPECT_NE(failed.Error().find(name), std::string::npos) << failed.Error();
    }
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    CGameWorld started(setup);
    ASSERT_EQ(started.Init(), 0) << started.Error();
    EXPECT_GT(started.weather->EntryCount(), 0);
    EXPECT_GT(started.timeEvents->EventCount(), 0);
    EXPECT_NE(started.strategicBrain, nullptr);
    EXPECT_EQ(started.logicGrid->Columns(), 80) << "400 km in 5 km cells";
}

TEST_F(GameWorld, TheBattlesRoadsAreFiledInTheGridAndOnlyADamagedFileStopsTheStart)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    // Two nodes 3 km apart and the road between them.
    std::string roads(8 + 2 * 84 + 12, '\0');
    const uint8_t head[] = {5, 0, 0, 0, 2, 0, 0, 0};
    std::copy(std::begin(head), std::end(head), roads.begin());
    const float xs[] = {12000.0f, 15000.0f};
    for (size_t i = 0; i < 2; ++i)
    {
        std::memcpy(&roads[8 + 84 * i], &xs[i], 4);
        std::memcpy(&roads[8 + 84 * i + 4], &xs[0], 4);
        std::memcpy(&roads[8 + 84 * i + 44], "UNKNOWN", 7);
    }
    roads[8 + 2 * 84] = 1;
    roads[8 + 2 * 84 + 8] = 1;
    setup.battle.roadsFile = "Test.RDS";
    ASSERT_TRUE(TestSupport::WriteWorkingFile("DATA/WORLD/Test.RDS", roads.substr(0, 100)));
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    CGameWorld damaged(setup);
    EXPECT_NE(damaged.Init(), 0);
    EXPECT_NE(damaged.Error().find("DATA/WORLD/Test.RDS"), std::string::npos) << damaged.Error();

    ASSERT_TRUE(TestSupport::WriteWorkingFile("DATA/WORLD/Test.RDS", roads));
    CGameWorld& w = Started(At(12, 0));
    ASSERT_EQ(w.roads->Edges().size(), 1u);
    const std::vector<const TRoadNode*>& nodes = w.logicGrid->GetCell(15000.0f, 12000.0f)->roadNodes;
    EXPECT_EQ(std::count(nodes.begin(), nodes.end(), w.roads->Nodes()[1].get()), 1);
    EXPECT_GE(w.roads->Edges()[0]->points.size(), 2u) << "traced at the population";
    EXPECT_EQ(w.logicGrid->GetCell(13500.0f, 12000.0f)->roads.size(), 1u);
    EXPECT_TRUE(w.roads->IsRoadNear(*w.logicGrid, 13500.0f, 12050.0f, 100.0f));
    EXPECT_FALSE(TestSupport::ReadFile(folder.Path() + "/DATA/WORLD/TestEx.DAT").empty()) << "the cache is written";

    setup.battle.roadsFile = "None.RDS";
    world.reset();
    CGameWorld& empty = Started(At(12, 0));
    EXPECT_TRUE(empty.roads->Nodes().empty()) << "a missing roads file leaves no roads and starts";
}

// The attribute map built at the population closes the graphic world's rivers: their water's
// cells are impassable, the ground beside them is not.
TEST_F(GameWorld, TheAttributeMapBuiltAtThePopulationClosesTheGraphicWorldsRivers)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(100.0f));
    TRiverRecord river;
    for (float x = 100000.0f; x <= 110000.0f; x += 250.0f)
    {
        river.banks.push_back({x, 100300.0f});
        river.banks.push_back({x, 99700.0f});
    }
    const std::vector<uint8_t> bytes = EncodeRiversFile({river});
    ASSERT_TRUE(TestSupport::WriteWorkingFile("DATA/WORLD/Rivers.DAT", std::string(bytes.begin(), bytes.end())));
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    world = std::make_unique<CGameWorld>(setup);
    ASSERT_EQ(world->Init(), 0) << world->Error();
    TCameraHooks hooks;
    hooks.mapRect = [this](TRectF& rect)
    {
        rect = world->terrainMap->Rect();
        return true;
    };
    CCamera camera;
    camera.Init(setup.camera, std::move(hooks));
    WorldTest::CRecordingWorldDevice device;
    CGRWorld graphic(device, camera, setup, nullptr,
                     [](int32_t id)
                     {
                         auto addOn = std::make_unique<CGRWorldAddOn>();
                         addOn->id = id;
                         return addOn;
                     });
    ASSERT_EQ(graphic.Init(), 0);
    ASSERT_EQ(graphic.Rivers().size(), 1u);
    EXPECT_EQ(world->Populate(At(12, 0)), 0);
    EXPECT_TRUE(world->terrainAttr->grid.GetByteAt(105000.0f, 100000.0f) & FL_NOTRANS);
    EXPECT_FALSE(
        world->terrainAttr->IsSegmentFree({105000.0f, 101000.0f}, {105000.0f, 99000.0f}, FL_NOTRANS, false, nullptr))
        << "closed across";
    EXPECT_FALSE(world->terrainAttr->grid.GetByteAt(105000.0f, 101500.0f) & FL_NOTRANS);
}

TEST_F(GameWorld, TimedStepsRunOnTheFirstTickThenEveryThreeHundredAndNineHundredSeconds)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    CGameWorld& w = Started(At(12, 0));
    // Game time grows by one f32 addition of 0.05 a tick, as the game adds it, so the later
    // intervals drift by a few ticks.
    struct TCase
    {
        uint32_t tick;
        uint32_t dominations, contacts, supplies;
    } cases[] = {{1, 1, 1, 1},     {6000, 1, 1, 1},  {6001, 2, 1, 1},   {18003, 3, 1, 1},
                 {18004, 3, 2, 1}, {18005, 4, 2, 1}, {71954, 12, 4, 1}, {71955, 12, 4, 2}};
    // The populated world's domination grid was rebuilt: its cells have sides.
    ASSERT_NE(w.dominationGrid, nullptr);
    EXPECT_GT(w.dominationGrid->CellsOfSide(SIDE_ALLIES) + w.dominationGrid->CellsOfSide(SIDE_AXIS), 0);
    uint32_t tick = 0;
    float gameTime = 0.0f;
    bool ranLast = false;
    for (const TCase& c : cases)
    {
        while (tick < c.tick)
        {
            ++tick;
            gameTime += 0.05f;
            TWorldTick step;
            step.gameTime = gameTime;
            const uint32_t before = w.dominationUpdates;
            w.Update(step);
            ranLast = w.dominationUpdates != before;
        }
        // The grid's changed flag stands for the tick that updated it only.
        EXPECT_EQ(w.dominationGrid->changed, ranLast ? 1 : 0) << "tick " << c.tick;
        EXPECT_EQ(w.dominationUpdates, c.dominations) << "tick " << c.tick;
        EXPECT_EQ(w.contactChecks, c.contacts) << "tick " << c.tick;
        EXPECT_EQ(w.supplyGenerations, c.supplies) << "tick " << c.tick;
    }
}

TEST_F(GameWorld, TheStartMakesTheRulesStandInsAndATickSetsTheClockTheyRead)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    CGameWorld& w = Started(At(12, 0));
    EXPECT_NE(w.supplies, nullptr);
    EXPECT_NE(w.shotRules, nullptr);
    EXPECT_NE(w.battleGrid, nullptr);
    EXPECT_NE(w.goals, nullptr);
    TWorldTick step;
    step.gameTime = 0.1f;
    step.gameStep = 0.1f;
    const TDate date = At(13, 30);
    step.date = &date;
    w.Update(step);
    EXPECT_FLOAT_EQ(w.gameTime, 0.1f);
    EXPECT_FLOAT_EQ(w.gameStep, 0.1f);
    EXPECT_EQ(w.date.hour, 13u);
}

TEST_F(GameWorld, DaybreakAndNightfallStartTheirNoticeOnce)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    CGameWorld& w = Started(At(6, 59));
    EXPECT_EQ(w.isDay, 0);
    struct TCase
    {
        uint32_t hour, minute;
        int32_t sunrise, nightfall;
    } cases[] = {{6, 59, 0, 0}, {7, 0, 1500, 0}, {7, 1, 1500, 0}, {20, 59, 0, 0}, {21, 0, 0, 1500}};
    for (const TCase& c : cases)
    {
        const TDate date = At(c.hour, c.minute);
        TWorldTick step;
        step.date = &date;
        step.frameRealMs = c.hour == 20 ? 5000 : 0; // lets the sunrise notice run out
        w.Update(step);
        EXPECT_EQ(w.notices.Timer(NOTICE_SUNRISE), c.sunrise) << c.hour << ":" << c.minute;
        EXPECT_EQ(w.notices.Timer(NOTICE_NIGHTFALL), c.nightfall) << c.hour << ":" << c.minute;
    }
}

TEST_F(GameWorld, TheAmbientLightBlendsTheHoursAndTheSunCrossesTheSky)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    CGRWorld graphic(device, camera, setup);
    CGameWorld& w = Started(At(7, 0));
    w.UpdateDayLight(At(7, 0));
    EXPECT_FLOAT_EQ(graphic.ambientColour[0], g_dataTables.visionHour[6]);
    EXPECT_FLOAT_EQ(graphic.ambientColour[3], g_dataTables.visionHour[6]);
    EXPECT_NEAR(graphic.lightDirection.x, -10.0f / std::sqrt(101.9025f), 1e-6f);
    w.UpdateDayLight(At(7, 59));
    EXPECT_NEAR(graphic.ambientColour[1],
                g_dataTables.visionHour[6] / 60.0f + g_dataTables.visionHour[7] * 59.0f / 60.0f, 1e-6f);
    w.UpdateDayLight(At(14, 0));
    EXPECT_NEAR(graphic.lightDirection.x, 0.0f, 1e-6f) << "the sun stands south at 14:00";
    EXPECT_NEAR(graphic.lightDirection.z, -0.95f / std::sqrt(1.9025f), 1e-6f);
}

// The map's weather layer shows the shipped schedule's weather in force from the first tick on
// (not only from the first change of weather), and follows it as the entries come due.
TEST_F(GameWorld, TheMapShowsTheWeatherInForce)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    TestSupport::InitMapCamera(camera, setup);
    CGRWorld graphic(device, camera, setup);
    ASSERT_EQ(graphic.Init(), 0);
    auto* layer = static_cast<CGWA_Weather*>(graphic.FindAddOn(ADDON_WEATHER));
    ASSERT_NE(layer, nullptr);
    // The battle starts in the afternoon of the first day, when the cloud is in force.
    CGameWorld& w = Started(At(13, 30));
    EXPECT_EQ(layer->Current()->Type(), WEFFECT_FOG) << "fog until the first tick";
    struct TCase
    {
        uint32_t hour; // from 15 December 1944, 00:00
        int32_t effect;
    } cases[] = {{14, WEFFECT_CLOUDY}, {24 + 4, WEFFECT_FOG}, {24 + 11, WEFFECT_SNOW}, {72 + 3, WEFFECT_RAIN}};
    for (const TCase& c : cases)
    {
        const TDate date = At(c.hour, 0);
        TWorldTick step;
        step.date = &date;
        w.Update(step);
        EXPECT_EQ(layer->Current()->Type(), c.effect) << "hour " << c.hour;
        EXPECT_EQ(layer->Current()->Type(), w.weather->GetCurrentWeather(true)) << "hour " << c.hour;
    }
}

// Each change of the shipped schedule after the first tick goes into the world's history (the
// reports are left out here): none for catching up with the start, one for fog, one for snow,
// three for the day the last tick jumps over.
TEST_F(GameWorld, TheWeatherChangesAfterTheStartGoIntoTheWorldsHistory)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    ASSERT_TRUE(TestSupport::WriteWorkingFile("DATA/WORLD/Events.DTB", "[\r\n]\r\n"));
    world = std::make_unique<CGameWorld>(setup);
    ASSERT_EQ(world->Init(), 0) << world->Error();
    ASSERT_EQ(world->Populate(At(13, 30)), 0);
    for (uint32_t hour : {14u, 24u + 4u, 24u + 11u, 72u + 3u})
    {
        const TDate date = At(hour, 0);
        TWorldTick step;
        step.date = &date;
        world->Update(step);
    }
    const char* const* lines = world->timeEvents->History().GetOrdered();
    EXPECT_EQ(lines[0], "12/18 02:00 " + CWeatherMgr::ChangeLine(WEATHER_RAIN));
    EXPECT_EQ(lines[1], "12/17 12:00 " + CWeatherMgr::ChangeLine(WEATHER_CLOUDY));
    EXPECT_EQ(lines[3], "12/16 11:00 " + CWeatherMgr::ChangeLine(WEATHER_SNOW));
    EXPECT_EQ(lines[4], "12/16 04:00 " + CWeatherMgr::ChangeLine(WEATHER_FOG));
    EXPECT_STREQ(lines[5], "");
}

TEST_F(GameWorld, AnEntityThatDiedLeavesTheListInItsTick)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    CGameWorld& w = Started(At(12, 0));
    for (int i = 0; i < 3; ++i)
    {
        w.entities.push_back(std::make_unique<CEnt>());
        CEnt& battalion = *w.entities.back();
        battalion.kind = ENT_BATTALION;
        battalion.position = {12000.0f, 8000.0f, 0.0f};
        battalion.gameEntity = std::make_unique<CGameEntity>(&battalion);
        w.logicGrid->UpdateEntity(battalion);
    }
    CEnt* dead = w.entities.front().get();
    CEnt* survivor = w.entities.back().get();
    dead->dead = 1;
    TWorldTick step;
    step.gameTime = 0.05f;
    w.Update(step);
    ASSERT_EQ(w.entities.size(), 2u);
    EXPECT_EQ(w.entities.back().get(), survivor);
    const std::vector<CEnt*>& listed = w.logicGrid->GetCell(12000.0f, 8000.0f)->units;
    EXPECT_EQ(std::count(listed.begin(), listed.end(), dead), 0) << "gone from the grid too";
    EXPECT_EQ(listed.size(), 2u);
}

TEST_F(GameWorld, AGameOnThisMachineComputesTheStrategicFactorAndANetworkGameLeavesItAlone)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    struct TCase
    {
        const char* name;
        uint8_t online;
        bool computed;
    } cases[] = {{"a local game", 0, true}, {"a network game", 1, false}};
    // The strategic brain reads the battle from the program's set-up.
    struct TSetupInUse
    {
        CSetup* previous;
        ~TSetupInUse() { g_pSetup = previous; }
    } inUse{g_pSetup};
    g_pSetup = &setup;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        setup.battle.online = c.online;
        CGameWorld& w = Started(At(12, 0));
        ASSERT_NE(w.strategicBrain, nullptr);
        EXPECT_EQ(w.NetworkGame(), c.online != 0);
        // Out of the factor's range 1..9: any computed value replaces it.
        w.strategicBrain->SetStrategicFactor(SIDE_ALLIES, 11.0f);
        w.strategicBrain->SetStrategicFactor(SIDE_AXIS, 11.0f);
        // The points the last tick counted: an Axis town.
        CEnt town;
        town.kind = ENT_TOWN;
        town.gameEntity = std::make_unique<CGameEntity>(&town);
        town.gameEntity->side = SIDE_AXIS;
        w.goals->AddCityScore(town);
        TWorldTick step;
        step.gameTime = 0.05f;
        w.Update(step);
        for (const int32_t side : {SIDE_ALLIES, SIDE_AXIS})
        {
            const float factor = w.strategicBrain->StrategicFactor(side);
            if (c.computed)
            {
                EXPECT_GE(factor, 1.0f) << side;
                EXPECT_LE(factor, 9.0f) << side;
            }
            else
                EXPECT_EQ(factor, 11.0f) << side;
        }
        // The towns' re-valuation is the factor's step too.
        EXPECT_EQ(w.strategicBrain->NextRevaluationTime() > 0.0f, c.computed);
        world.reset();
    }
}

TEST(WorldNotices, ANoticeFadesInStandsAndFadesOut)
{
    CWorldNotices notices;
    notices.Show(NOTICE_CONQUER_AXIS, "Valmont");
    struct TCase
    {
        int32_t ms;
        int32_t timer;
        uint32_t alpha;
    } cases[] = {{375, 6125, 127}, {375, 5750, 255}, {5000, 750, 255}, {375, 375, 127}, {375, 0, 127}};
    for (const TCase& c : cases)
    {
        notices.Update(c.ms);
        EXPECT_EQ(notices.Timer(NOTICE_CONQUER_AXIS), c.timer);
        EXPECT_EQ(notices.Alpha(NOTICE_CONQUER_AXIS), c.alpha) << c.timer;
    }
}
// Notices that run together stand in rows of their own: a notice with a second line holds two,
// a row comes free when its notice ends, and a notice shown again while it runs keeps its rows.
// The first rows stand above the scale gauge; a notice's two lines never part around it.
TEST(WorldNotices, NoticesRunningTogetherStandInRowsOfTheirOwn)
{
    CWorldNotices notices;
    struct TStep
    {
        int32_t index; // the notice shown, or -1 for time passing
        int32_t ms;
        int32_t rows[CWorldNotices::kCount];
    } steps[] = {
        {NOTICE_SUNRISE, 0, {0, -1, -1, -1, -1, -1}},
        {NOTICE_REINFORCEMENTS, 0, {0, -1, 1, -1, -1, -1}},
        {NOTICE_AIRGROUP_AVAILABLE, 0, {0, -1, 1, -1, -1, 3}},
        {-1, 1600, {-1, -1, 1, -1, -1, 3}},
        {NOTICE_NIGHTFALL, 0, {-1, 0, 1, -1, -1, 3}},
        {NOTICE_CONQUER_AXIS, 0, {-1, 0, 1, -1, 4, 3}},
        {NOTICE_REINFORCEMENTS, 0, {-1, 0, 1, -1, 4, 3}},
        {-1, 6000, {-1, -1, -1, -1, 4, -1}},
        {NOTICE_CONQUER_ALLIES, 0, {-1, -1, -1, 0, 4, -1}},
        {-1, 7000, {-1, -1, -1, -1, -1, -1}},
        {NOTICE_AIRGROUP_AVAILABLE, 0, {-1, -1, -1, -1, -1, 0}},
        {NOTICE_SUNRISE, 0, {1, -1, -1, -1, -1, 0}},
        // Its two lines would stand on both sides of the scale gauge: both go below it.
        {NOTICE_REINFORCEMENTS, 0, {1, -1, 3, -1, -1, 0}},
    };
    for (const TStep& step : steps)
    {
        if (step.index >= 0)
            notices.Show(step.index, "Valmont");
        else
            notices.Update(step.ms);
        for (int32_t i = 0; i < CWorldNotices::kCount; ++i)
            EXPECT_EQ(notices.Row(i), step.rows[i]) << "notice " << i << " after showing " << step.index;
    }
}

// The shadows follow the daylight row: none in its darkest hour, the full daylight strength in its
// brightest, a blend of the two in the minutes between; a world no daylight has lit yet casts
// full shadows.
TEST_F(GameWorld, ShadowsFollowTheDaylightRow)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(0.0f));
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    CGRWorld graphic(device, camera, setup);
    EXPECT_FLOAT_EQ(graphic.shadowStrength, kDaylightShadowStrength);
    CGameWorld& w = Started(At(12, 0));
    const float* hours = g_dataTables.visionHour;
    const auto darkest = static_cast<uint32_t>(std::min_element(hours, hours + kHourCount) - hours);
    const auto brightest = static_cast<uint32_t>(std::max_element(hours, hours + kHourCount) - hours);
    // The light of an hour o'clock is the level of the hour before.
    w.UpdateDayLight(At((darkest + 1) % 24, 0));
    EXPECT_FLOAT_EQ(graphic.shadowStrength, 0.0f);
    w.UpdateDayLight(At((brightest + 1) % 24, 0));
    EXPECT_FLOAT_EQ(graphic.shadowStrength, kDaylightShadowStrength);
    w.UpdateDayLight(At((darkest + 1) % 24, 30));
    EXPECT_GT(graphic.shadowStrength, 0.0f);
    EXPECT_LT(graphic.shadowStrength, kDaylightShadowStrength);
}

TEST(DaylightShadow, NoneAtTheDarkestLevelFullAtTheBrightestInProportionBetween)
{
    const float row[24] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f,  0.3f,  0.35f, 0.45f, 0.7f, 0.9f, 1.0f, 1.0f,
                           1.0f, 1.0f, 1.0f, 0.9f, 0.65f, 0.45f, 0.35f, 0.3f,  0.3f, 0.3f, 0.3f, 0.3f};
    const float flat[24] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
                            0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const struct
    {
        const float* hours;
        float ambient, strength;
    } cases[] = {
        {row, 0.3f, 0.0f},
        {row, 1.0f, kDaylightShadowStrength},
        {row, 0.65f, kDaylightShadowStrength * 0.5f},
        {row, 0.1f, 0.0f},                     // darker than any hour
        {row, 1.5f, kDaylightShadowStrength},  // brighter than any hour
        {flat, 0.5f, kDaylightShadowStrength}, // no hour darker than another: no night
    };
    for (const auto& c : cases)
        EXPECT_NEAR(DaylightShadowStrength(c.ambient, c.hours), c.strength, 1e-6f) << c.ambient;
}
} // namespace
