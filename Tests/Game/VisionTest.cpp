// The vision: its base radius (the arm's for battalions, RADIUS for others), the radius easing
// toward the weather's and the hour's target once every 180 game seconds (with the exact 1.0
// snap), the weather row, the queries of entities and of enemies (a neutral's count every side),
// the selection circle, and the saved section.
#include "Game/Ent/Vision.h"

#include "../World/RecordingWorldDevice.h"
#include "Base/Date.h"
#include "Base/Dtb.h"
#include "Game/SaveStream.h"
#include "Game/WeatherMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisualizationMgr.h"
#include "MapCamera.h"
#include "MotorWorld.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace MotorTest;

// The motor world with vision factors the test sets: every weather and hour at 1.0 unless changed.
class VisionWorld : public testing::Test
{
protected:
    VisionWorld()
    {
        // With all factors at 1 a vision's radius equals its base radius, so a test has to set
        // just the factors it is about.
        std::fill(std::begin(g_dataTables.visionWeather), std::end(g_dataTables.visionWeather), 1.0f);
        std::fill(std::begin(g_dataTables.visionHour), std::end(g_dataTables.visionHour), 1.0f);
        w.world.date.hour = 12;
    }
    ~VisionWorld() override
    {
        // The tables are global, so the values kept at the start are put back for the tests that
        // follow. Arm 3 is the one arm these tests change.
        std::copy(std::begin(m_weather), std::end(m_weather), g_dataTables.visionWeather);
        std::copy(std::begin(m_hour), std::end(m_hour), g_dataTables.visionHour);
        g_dataTables.arms[3].visionRadius = m_armRadius;
    }

    // An entity of `kind` with a vision read from the block text (none: no block).
    CVision& See(CEnt& entity, const char* block, int32_t* result = nullptr)
    {
        // The node found below belongs to this reader's tree, so Init has to run before the
        // function returns and the reader goes.
        CDtbReader reader;
        const TDtbNode* node = nullptr;
        // Without a block the node stays null, which Init answers with 1 and a base radius of 0.
        if (block)
        {
            EXPECT_EQ(reader.ParseText(block), 0) << block;
            node = FindDtbChild(reader.Root(), "VISION", nullptr, false);
            EXPECT_NE(node, nullptr) << block;
        }
        // The entity owns the vision. Calling this again for the same entity destroys the earlier
        // vision and leaves references to it dangling.
        entity.vision = CreateVision(kSenseVision);
        const int32_t r = entity.vision->Init(&entity, node, nullptr);
        if (result)
            *result = r;
        return *entity.vision;
    }

    CMotorWorld w;

private:
    float m_weather[kWeatherCount];
    float m_hour[kHourCount];
    // Taken by the member's initialiser, which runs before any test changes the arm.
    float m_armRadius = g_dataTables.arms[3].visionRadius;

    // Kept before the fixture changes them.
    struct TKeep
    {
        // As a member this is built before the body of the fixture's constructor runs, so the
        // tables still hold their own values. Copying them in that body after the fills would keep
        // the 1.0s instead.
        explicit TKeep(VisionWorld& v)
        {
            std::copy(std::begin(g_dataTables.visionWeather), std::end(g_dataTables.visionWeather), v.m_weather);
            std::copy(std::begin(g_dataTables.visionHour), std::end(g_dataTables.visionHour), v.m_hour);
        }
    } m_keep{*this};
};

TEST_F(VisionWorld, ABattalionSeesByItsArmOthersByTheirRadiusKey)
{
    // Unlike any RADIUS in the cases, so the result tells which source was used: with arm 3 the
    // block's 900 is ignored, without a unit type it counts.
    g_dataTables.arms[3].visionRadius = 2500.0f;
    g_dataTables.visionWeather[WEATHER_FOG] = 0.35f;
    g_dataTables.visionHour[12] = 0.9f;
    struct TCase
    {
        const char* what;
        int32_t kind;
        int32_t unitType;
        const char* block;
        float base;
        // Battalions start active; the other kinds here start inactive, whether or not they have a
        // radius.
        uint8_t active;
        int32_t result;
    } cases[] = {
        {"a battalion of arm 3", ENT_BATTALION, 3, "[ .VISION { .RADIUS 900 } ]", 2500.0f, 1, 0},
        {"a battalion without a unit type", ENT_BATTALION, -1, "[ .VISION { .RADIUS 900 } ]", 900.0f, 1, 0},
        {"an explorer", ENT_EXPLORER, -1, "[ .VISION { .RADIUS 800 } ]", 800.0f, 0, 0},
        {"an air group without RADIUS", ENT_AIRGROUP, -1, "[ .VISION { } ]", 0.0f, 0, 0},
        {"no VISION block", ENT_EXPLORER, -1, nullptr, 0.0f, 0, 1},
    };
    for (const TCase& c : cases)
    {
        CEnt& entity = w.Add(c.kind, 50000.0f, 50000.0f);
        CMotorWorld::Ge(entity).unitType = c.unitType;
        // Neither of the two results Init gives here, so a result that was not written would show.
        int32_t result = -1;
        const CVision& vision = See(entity, c.block, &result);
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(vision.baseRadius, c.base) << c.what;
        // Init sets the full target at once, without easing: 0.35 * 2500 * 0.9 = 787.5 for the
        // first case. The factors stand in this order because an exact comparison depends on how
        // the products round.
        EXPECT_EQ(vision.radius, 0.35f * c.base * 0.9f) << c.what << ": fog (no schedule) at noon, at once";
        EXPECT_EQ(vision.active, c.active) << c.what;
        EXPECT_EQ(vision.owner, &entity);
    }
}

TEST_F(VisionWorld, TheRadiusEasesByThreeQuartersAUnitASecondAndSnapsWithinOne)
{
    // The target is 900 throughout.
    struct TCase
    {
        // The change is 0.75 * elapsed, stopped at the target: 100 seconds take 1000 down to 925,
        // while 200 would lead to 850 and end at 900. Upward, 500 seconds would lead from 800 to
        // 1175 and also end at 900.
        float radius, elapsed, expected;
    } cases[] = {
        {1000.0f, 100.0f, 925.0f}, {1000.0f, 200.0f, 900.0f}, // down, not below the target
        {901.5f, 0.5f, 901.125f},                             // more than 1 above: eases
        {901.0f, 0.5f, 900.0f},                               // exactly 1 above: snaps
        {900.75f, 0.5f, 900.0f},                              // less than 1 above: at the target
        {800.0f, 100.0f, 875.0f},  {800.0f, 500.0f, 900.0f},  // up, not above the target
        {1000.0f, 0.0f, 900.0f},   {1000.0f, -3.0f, 900.0f},  // no time: at once
    };
    // There is no weather schedule, so the fog row applies, but with all factors at 1 the target
    // is just the base of 900.
    CEnt& unit = w.Add(ENT_EXPLORER, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 900 } ]");
    for (const TCase& c : cases)
    {
        vision.radius = c.radius;
        vision.UpdateRadius(c.elapsed);
        EXPECT_EQ(vision.radius, c.expected) << c.radius << " after " << c.elapsed;
    }
}

TEST_F(VisionWorld, TheRadiusChangesAtMostOnceEvery180GameSeconds)
{
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 900 } ]");
    // Far enough above the target of 900 that neither of the two changes below reaches it, so the
    // full rate can be read from the result.
    vision.radius = 2000.0f;
    struct TStep
    {
        // The easing uses all the time since the last update and not a fixed 180 seconds: 181
        // seconds take off 135.75, the next 180.5 take off 135.375. At 300 just 119 have passed,
        // so nothing changes.
        float time, radius, lastUpdate;
    } steps[] = {
        {100.0f, 2000.0f, 0.0f},
        {180.0f, 2000.0f, 0.0f}, // exactly 180: not yet
        {181.0f, 2000.0f - 0.75f * 181.0f, 181.0f},
        {300.0f, 2000.0f - 0.75f * 181.0f, 181.0f},
        {361.5f, 2000.0f - 0.75f * 181.0f - 0.75f * 180.5f, 361.5f},
    };
    for (const TStep& s : steps)
    {
        w.world.gameTime = s.time;
        vision.Update();
        EXPECT_FLOAT_EQ(vision.radius, s.radius) << s.time;
        // The time is kept when the radius is worked out and not on calls that come too early.
        // Otherwise frequent calls would keep pushing the next change away.
        EXPECT_EQ(vision.lastUpdate, s.lastUpdate) << s.time;
    }
}

TEST_F(VisionWorld, TheWeatherRowIsClearWithWeatherOffFogWithoutAScheduleElseTheSchedules)
{
    CWeatherMgr schedule;
    ASSERT_EQ(schedule.InitFromText(R"([ .ENTRY { .TIME "1944/12/15 - 00:00" .WEATHER SNOW } ])"), 0);
    // The flag tells whether weather is on. With it off the row is clear, whatever the schedule
    // holds, as the last of these checks shows after the snow has begun.
    EXPECT_EQ(VisionWeatherIndex(nullptr, true), WEATHER_FOG);
    EXPECT_EQ(VisionWeatherIndex(nullptr, false), WEATHER_CLEAR);
    EXPECT_EQ(VisionWeatherIndex(&schedule, true), WEATHER_FOG) << "before the schedule's first update";
    TDate date;
    ASSERT_EQ(date.Parse("1944/12/15 - 06:00"), 0);
    // Reading the text does not yet choose an entry; the schedule answers with snow once it has
    // been given a date, here six hours after the entry's start.
    schedule.Update({date});
    EXPECT_EQ(VisionWeatherIndex(&schedule, true), WEATHER_SNOW);
    EXPECT_EQ(VisionWeatherIndex(&schedule, false), WEATHER_CLEAR);

    g_dataTables.visionWeather[WEATHER_SNOW] = 0.6f;
    g_dataTables.visionHour[6] = 0.35f;
    w.world.date.hour = 6;
    w.world.weather = std::make_unique<CWeatherMgr>();
    ASSERT_EQ(w.world.weather->InitFromText(R"([ .ENTRY { .TIME "1944/12/15 - 00:00" .WEATHER SNOW } ])"), 0);
    // Has to come before the vision is made, because Init works out the radius at once. With the
    // fog row still at 1.0 it would be 350 and not 210.
    w.world.weather->Update({date});
    CEnt& unit = w.Add(ENT_EXPLORER, 50000.0f, 50000.0f);
    EXPECT_EQ(See(unit, "[ .VISION { .RADIUS 1000 } ]").radius, 0.6f * 1000.0f * 0.35f);
}

TEST_F(VisionWorld, QueriesFindEntitiesByTheirCircleAndEnemyBattalionsByTheirPlace)
{
    CEnt& owner = w.Add(ENT_BATTALION, 50000.0f, 50000.0f, SIDE_ALLIES);
    CVision& vision = See(owner, "[ .VISION { .RADIUS 1000 } ]");
    struct TOther
    {
        const char* what;
        int32_t kind, side;
        // The distance from the owner and the entity's own circle. The wide battalion at 1200
        // reaches in to 900 and is therefore seen, but its place lies beyond 1000, so it is no
        // enemy in range.
        float dx, ownRadius;
        bool destroyed;
        // The regiment is seen but is an enemy of neither side, as the enemy query takes
        // battalions alone. The neutral battalion is no enemy of the Allies.
        bool seen, enemyOfAllies, enemyOfNeutral;
    } others[] = {
        {"an Axis battalion", ENT_BATTALION, SIDE_AXIS, 900.0f, 0.0f, false, true, true, true},
        {"an Allied battalion", ENT_BATTALION, SIDE_ALLIES, 500.0f, 0.0f, false, true, false, true},
        {"a neutral battalion", ENT_BATTALION, SIDE_NEUTRAL, 800.0f, 0.0f, false, true, false, true},
        {"an Axis regiment", ENT_REGIMENT, SIDE_AXIS, 700.0f, 0.0f, false, true, false, false},
        {"a wide battalion beyond", ENT_BATTALION, SIDE_AXIS, 1200.0f, 300.0f, false, true, false, false},
        {"a battalion beyond", ENT_BATTALION, SIDE_AXIS, 1100.0f, 0.0f, false, false, false, false},
        {"a destroyed battalion", ENT_BATTALION, SIDE_AXIS, 300.0f, 0.0f, true, false, false, false},
    };
    std::vector<CEnt*> seen, enemiesOfAllies, enemiesOfNeutral;
    for (const TOther& o : others)
    {
        CEnt& other = w.Add(o.kind, 50000.0f + o.dx, 50000.0f, o.side);
        other.gameEntity->radius = o.ownRadius;
        other.gameEntity->destroyed = o.destroyed ? 1 : 0;
        // Radius and destroyed flag are set after the entity was added, so the grid is told again
        // before the queries rely on it.
        w.world.logicGrid->UpdateEntity(other);
        if (o.seen)
            seen.push_back(&other);
        if (o.enemyOfAllies)
            enemiesOfAllies.push_back(&other);
        if (o.enemyOfNeutral)
            enemiesOfNeutral.push_back(&other);
    }
    // Sorts copies by address, since the order in which the queries return entities is no part of
    // what is checked.
    const auto sorted = [](std::vector<CEnt*> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    };
    // A reference to the vision's list, not a copy: its contents last just until the list is
    // filled again.
    const std::vector<CEnt*>& found = vision.FindEntitiesInRadius();
    EXPECT_EQ(&found, &vision.found) << "the vision's own list, reused";
    EXPECT_EQ(sorted(found), sorted(seen)) << "any kind and side, their circles counted, the owner left out";
    EXPECT_EQ(sorted(vision.FindEnemiesInRadius(1000.0f)), sorted(enemiesOfAllies));
    // Changing the side of the same owner is enough, as the query reads it when called and keeps
    // nothing from the earlier answer.
    owner.gameEntity->side = SIDE_NEUTRAL;
    EXPECT_EQ(sorted(vision.FindEnemiesInRadius(1000.0f)), sorted(enemiesOfNeutral)) << "a neutral's enemies: all";
    owner.gameEntity->side = SIDE_AXIS;
    // The expected lists follow the table's order, so entry 1 is the Allied battalion. The neutral
    // one is no enemy of the Axis either.
    EXPECT_EQ(vision.FindEnemiesInRadius(1000.0f), std::vector<CEnt*>{seen[1]}) << "the Axis' enemy: the Allies'";
}

TEST_F(VisionWorld, AVisionOfNoRadiusSeesNothingEvenInsideAnothersCircle)
{
    CEnt& owner = w.Add(ENT_AIRGROUP, 50000.0f, 50000.0f, SIDE_ALLIES);
    CVision& vision = See(owner, "[ .VISION { } ]");
    CEnt& wide = w.Add(ENT_BATTALION, 50100.0f, 50000.0f, SIDE_AXIS);
    // The circle of 500 covers the owner 100 away, so a test for touching circles alone would find
    // it. A radius of 0 or less has to be answered before that.
    wide.gameEntity->radius = 500.0f;
    w.world.logicGrid->UpdateEntity(wide);
    EXPECT_TRUE(vision.FindEntitiesInRadius().empty());
    EXPECT_TRUE(vision.FindEnemiesInRadius(0.0f).empty());
    EXPECT_TRUE(vision.FindEnemiesInRadius(-5.0f).empty());
    // The radius handed in decides, not the vision's own, which is still 0 here.
    EXPECT_EQ(vision.FindEnemiesInRadius(200.0f), std::vector<CEnt*>{&wide});
}

// The graphic world and view switches the circle needs, with the switches that show it on.
class VisionCircle : public VisionWorld
{
protected:
    VisionCircle()
    {
        TestSupport::InitMapCamera(camera, setup);
        graphics = std::make_unique<CGRWorld>(device, camera, setup);
        EXPECT_EQ(graphics->Init(), 0);
        view.switch5 = 1;
        view.nearSwitch3 = 1;
        view.farView = 0;
    }
    // The handle gives a general visual, which the cast takes as the area it was made as. It gives
    // null when no circle was made or the graphic world is gone.
    CVI_Area* Circle(const CVision& vision) const { return static_cast<CVI_Area*>(vision.circleVisual.Get()); }

    // The graphic world's start writes its terrain files into the working folder.
    TestSupport::CTempFolder folder;
    // Declared before the graphic world, so the working folder is already changed when that world
    // starts and writes its files, and stays so until it is destroyed.
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
    WorldTest::CRecordingWorldDevice device;
    CCamera camera;
    // Held by pointer so that a test can end the graphic world while its visions live on.
    std::unique_ptr<CGRWorld> graphics;
    CVisualizationMgr view{setup};
};

TEST_F(VisionCircle, TheCirclesShowOnlyForAnActiveSelectedUnitWithTheSwitchesOnAndHideOnceDeselected)
{
    struct TCase
    {
        const char* what;
        void (*change)(CEnt&, CVisualizationMgr&);
        bool shown;
    } cases[] = {
        {"selected, active, switched on", [](CEnt&, CVisualizationMgr&) {}, true},
        {"not selected", [](CEnt& e, CVisualizationMgr&) { e.reprCtr->selected = 0; }, false},
        {"inactive", [](CEnt& e, CVisualizationMgr&) { e.vision->active = 0; }, false},
        {"switch 3 off", [](CEnt&, CVisualizationMgr& v) { v.nearSwitch3 = 0; }, false},
        {"switch 5 off", [](CEnt&, CVisualizationMgr& v) { v.switch5 = 0; }, false},
        {"the far view", [](CEnt&, CVisualizationMgr& v) { v.farView = 1; }, false},
        {"shown but unspotted",
         [](CEnt& e, CVisualizationMgr&)
         {
             // Being unspotted hides the circle just when the entity's looks are in use; the case
             // without looks sets the same flag and still shows it.
             e.reprCtr->usedCount = 1;
             e.gameEntity->unspotted = 1;
         },
         false},
        {"shown and spotted", [](CEnt& e, CVisualizationMgr&) { e.reprCtr->usedCount = 1; }, true},
        {"unspotted without looks", [](CEnt& e, CVisualizationMgr&) { e.gameEntity->unspotted = 1; }, true},
        {"no view switches at all", [](CEnt&, CVisualizationMgr&) { g_pVisualizationMgr = nullptr; }, false},
    };
    for (const TCase& c : cases)
    {
        // A new unit for each case, so a circle made by an earlier one cannot be mistaken for this
        // one's.
        CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
        See(unit, "[ .VISION { .RADIUS 1500 } ]");
        unit.reprCtr->selected = 1;
        // The view is shared by the cases and some of them change it, so its switches are set
        // afresh.
        view.nearSwitch3 = view.switch5 = 1;
        view.farView = 0;
        g_pVisualizationMgr = &view;
        c.change(unit, view);
        unit.vision->RefreshCircle();
        const CVI_Area* circle = Circle(*unit.vision);
        // A case that must not show passes with no circle made as well as with a hidden one.
        EXPECT_EQ(circle && circle->visible, c.shown) << c.what;
    }
    // The last case leaves the pointer null, and the rest of the test needs the switches again.
    g_pVisualizationMgr = &view;

    // The entity's frame step: the size and vision circles of a selected unit show, an
    // unselected one makes none, and a deselected one hides those it holds.
    view.nearSwitch2 = 1;
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 1500 } ]");
    unit.gameEntity->showCircle = 1;
    unit.gameEntity->circleRadius = 300.0f;
    // The same set-up as the unit's apart from the selection, so the selection alone explains why
    // it gets no circles.
    CEnt& bystander = w.Add(ENT_BATTALION, 60000.0f, 50000.0f);
    See(bystander, "[ .VISION { .RADIUS 1500 } ]");
    bystander.gameEntity->showCircle = 1;
    bystander.gameEntity->circleRadius = 300.0f;
    // The entity and its reprCtr each hold a selected flag, and the vision's circle goes by the
    // latter, so the test changes both together.
    unit.selected = 1;
    unit.reprCtr->selected = 1;
    unit.RefreshCircles();
    bystander.RefreshCircles();
    // Kept as a pointer because the same circle is looked at again after the deselection: it is
    // hidden, not replaced.
    const CVI_Area* own = unit.gameEntity->circleVisual;
    ASSERT_NE(own, nullptr);
    ASSERT_NE(Circle(vision), nullptr);
    EXPECT_EQ(own->visible, 1) << "the size circle of the selected unit";
    EXPECT_EQ(Circle(vision)->visible, 1) << "its vision circle";
    EXPECT_EQ(bystander.gameEntity->circleVisual, nullptr) << "an unselected unit makes no size circle";
    EXPECT_EQ(Circle(*bystander.vision), nullptr) << "nor a vision circle";
    // Deselected, it holds circles that are still shown: the step hides them.
    unit.selected = 0;
    unit.reprCtr->selected = 0;
    unit.RefreshCircles();
    EXPECT_EQ(own->visible, 0) << "the size circle";
    EXPECT_EQ(Circle(vision)->visible, 0) << "the vision circle";
}

TEST_F(VisionCircle, TheCircleFollowsItsUnitAndRadiusInStepsOfTenAndDiesWithTheVision)
{
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 1500 } ]");
    unit.reprCtr->selected = 1;
    // Update also refreshes the circle, so the first one appears without a call of RefreshCircle.
    vision.Update();
    CVI_Area* circle = Circle(vision);
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->visible, 1);
    EXPECT_EQ(circle->colour, CVision::kCircleColour);
    EXPECT_EQ(circle->radius, 1500.0f);
    EXPECT_EQ(circle->CurrentRadius(), 35.0f);
    EXPECT_EQ(circle->position.x, 50000.0f);
    struct TStep
    {
        // Unit and radius are compared with what the circle last took over, not with the previous
        // step. In the third row 50015 is 5 from 50010 and 1502 is 8 from 1510, so both stay; in
        // the last both are 20 off and follow downward.
        float x, radius;
        float circleX, circleRadius;
    } steps[] = {
        {50009.0f, 1509.0f, 50000.0f, 1500.0f}, // less than 10: stays
        {50010.0f, 1510.0f, 50010.0f, 1510.0f}, // 10: follows
        {50015.0f, 1502.0f, 50010.0f, 1510.0f},
        {49990.0f, 1490.0f, 49990.0f, 1490.0f},
    };
    for (const TStep& s : steps)
    {
        unit.position.x = s.x;
        vision.radius = s.radius;
        // Called in place of Update so that the radius set above is not eased before the circle
        // sees it.
        vision.RefreshCircle();
        EXPECT_EQ(circle->position.x, s.circleX) << s.x;
        EXPECT_EQ(circle->radius, s.circleRadius) << s.radius;
    }
    // Hides the circle but keeps it, while destroying the vision below marks it dead.
    vision.SwitchOff();
    EXPECT_EQ(circle->visible, 0) << "the entity left play";
    unit.vision.reset();
    // Reading the circle here is still valid, because the vision's end just marks it and leaves
    // the deleting to the graphic world.
    EXPECT_EQ(circle->dead, 1) << "the graphic world deletes it";
}

TEST_F(VisionCircle, AVisionOutlivingTheGraphicWorldLetsItsCircleGo)
{
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 1500 } ]");
    unit.reprCtr->selected = 1;
    vision.RefreshCircle();
    ASSERT_NE(Circle(vision), nullptr);
    // Ends the circle together with its world. The vision's handle must then give null and not a
    // pointer to a deleted visual.
    graphics.reset();
    EXPECT_EQ(Circle(vision), nullptr);
    vision.RefreshCircle();
    EXPECT_EQ(Circle(vision), nullptr) << "no graphic world, no circle";
    // There is no check to make here: the vision's destructor simply has to cope with a circle
    // that is already gone.
    unit.vision.reset();
}

// --- saved sections ---

class VisionSection : public VisionWorld
{
protected:
    // Returns the whole file, header included. It uses EXPECT because ASSERT cannot stand in a
    // function that returns a value.
    std::string Save(CVision* vision)
    {
        CSaveStream out;
        EXPECT_EQ(out.OpenWrite("V.DAT", nullptr, 0), 0);
        SaveVisionSection(out, vision);
        EXPECT_EQ(out.Close(), 0);
        return TestSupport::ReadFile(Path());
    }
    std::unique_ptr<CVision> Load(const std::string& bytes, CEnt* owner, bool& failed)
    {
        FILE* f = std::fopen(Path().c_str(), "wb");
        EXPECT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        // Closed before the stream opens the same file, so that buffered bytes have reached it.
        std::fclose(f);
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("V.DAT"), 0);
        std::unique_ptr<CVision> vision = LoadVisionSection(in, owner);
        // Handed out on its own because a null vision alone does not tell an absent one from a
        // damaged section.
        failed = in.Failed();
        return vision;
    }
    std::string Path() const { return folder.Path() + "/SAVED_GAMES/V.DAT"; }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
};

TEST_F(VisionSection, AVisionLoadsAsSavedWithAnEmptyList)
{
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 1500 } ]");
    // Radius and time differ from what Init would give, so a load that worked them out anew would
    // fail.
    vision.radius = 1234.5f;
    vision.lastUpdate = 777.0f;
    // An entry that must not come back: the list is a query's result and is not part of the
    // section.
    vision.found.push_back(&unit);
    const std::string bytes = Save(&vision);
    CEnt& copy = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    // Starts at the opposite of the expected value, so the load has to overwrite it.
    bool failed = true;
    std::unique_ptr<CVision> loaded = Load(bytes, &copy, failed);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(failed);
    EXPECT_EQ(loaded->senseType, kSenseVision);
    EXPECT_EQ(loaded->owner, &copy);
    EXPECT_EQ(loaded->baseRadius, 1500.0f);
    EXPECT_EQ(loaded->radius, 1234.5f);
    EXPECT_EQ(loaded->lastUpdate, 777.0f);
    EXPECT_EQ(loaded->active, 1);
    EXPECT_TRUE(loaded->found.empty());

    // A missing vision is saved as a present flag of 0, which gives null without setting the
    // stream's error.
    EXPECT_EQ(Load(Save(nullptr), &copy, failed), nullptr);
    EXPECT_FALSE(failed) << "an absent vision is no damage";
}

TEST_F(VisionSection, ADamagedVisionSectionSetsTheErrorAndGivesNoVision)
{
    CEnt& unit = w.Add(ENT_BATTALION, 50000.0f, 50000.0f);
    CVision& vision = See(unit, "[ .VISION { .RADIUS 1500 } ]");
    const std::string good = Save(&vision);
    // The section is last in the file, so its start is counted back from the end: 1 + 4 + 4 + 4 +
    // 4 + 4 + 1 + 4 = 26 bytes.
    const size_t n = good.size();
    // The section: u8 present, u32 type, marker, base radius, radius, last update, active, marker.
    const size_t h = n - 26;
    const float nan = std::nanf("");
    struct TCase
    {
        const char* what;
        // The radius lies at h + 13, behind the flag (1), the type (4), the marker (4) and the
        // base radius (4).
        size_t at;
        // An empty list stands for the four bytes of the NaN, which are copied from the float
        // itself.
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"a present flag of 2", h, {2}},
        {"a sense type other than vision", h + 1, {1, 0, 0, 0}},
        {"a radius that is no number", h + 13, {}},
    };
    for (const TCase& c : cases)
    {
        std::string bytes = good;
        if (c.bytes.empty())
            std::memcpy(bytes.data() + c.at, &nan, 4);
        else
            std::memcpy(bytes.data() + c.at, c.bytes.data(), c.bytes.size());
        bool failed = false;
        EXPECT_EQ(Load(bytes, &unit, failed), nullptr) << c.what;
        EXPECT_TRUE(failed) << c.what;
    }
    // Starts at h + 1 because the present flag must survive for a vision to be expected at all.
    // The last round lacks a single byte of the closing marker, so that marker has to be read in
    // full as well.
    for (size_t cut = h + 1; cut < n; ++cut)
    {
        bool failed = false;
        EXPECT_EQ(Load(good.substr(0, cut), &unit, failed), nullptr) << cut;
        EXPECT_TRUE(failed) << cut;
    }
}
} // namespace
