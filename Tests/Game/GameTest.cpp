// The running game's start from a battle file, its synchronisation sum over a fixed battle world, its
// graphic world where the program draws, and its visualisation manager with ./VisFlags.DAT (each
// game runs in a working folder of its own, where the stop writes that file).
#include "Game/Game.h"
#include "../Graphics/GraphicsFixture.h"
#include "AspectFiles.h"
#include "Base/Date.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "BattleFiles.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/GameWorld.h"
#include "Game/Logistics/RoadsFileFormat.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWARoads.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Graphics/World/WorldClock.h"
#include "IdleLink.h"
#include "KeptMapFiles.h"
#include "ScopedRegistry.h"
#include "TerrainFiles.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
using TestSupport::CIdleLink;

class GameStart : public testing::Test
{
protected:
    void SetUp() override
    {
        InitNameTables();
        ASSERT_TRUE(TestSupport::WriteFlatTerrain());
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
        ASSERT_TRUE(TestSupport::WriteShippedAspects());
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
    CIdleLink link;
};

// The fixture battle starts on 16 December 1944 at 06:30, a day and an hour and a half after the
// default date a game is constructed with.
TEST_F(GameStart, BattleStartsOnTheDateItsFileGives)
{
    {
        TestSupport::CScopedWorkingFolder fixtures(TestSupport::SourceDir() + "/Tests/Fixtures/Battle");
        ASSERT_EQ(setup.LeerBattleFile("Valmont_Crossings.BAT"), 0);
    }
    CGame game(setup, link);
    ASSERT_EQ(game.Date().day, 15u) << "constructed on the default date";
    ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0);
    const TDate& date = game.Date();
    EXPECT_EQ(date.day, 16u);
    EXPECT_EQ(date.month, 12u);
    EXPECT_EQ(date.year, 1944u);
    EXPECT_EQ(date.hour, 6u);
    EXPECT_EQ(date.minute, 30u);
    EXPECT_EQ(date.second, 0u);
    EXPECT_EQ(date.secondsOfDay, 23400.0f);
}

// A start time that does not parse fails the start with the parse's own code; the steps before
// it still ran, and the game is started and due for a tick whatever the result.
TEST_F(GameStart, StartReturnsTheCodeOfTheStepThatFailed)
{
    struct TCase
    {
        const char* timeStart;
        bool parses;
    } cases[] = {
        {"1944/12/16 - 06:30", true}, {"16.12.1944", false},      {"", false},
        {"1944/12/16", false},        {"1944/12/16 - 06", false},
    };
    for (const TCase& c : cases)
    {
        setup.battle.timeStart = c.timeStart;
        g_orderSequence = 41;
        CGame game(setup, link);
        const int32_t result = game.Start();
        TDate probe;
        EXPECT_EQ(result, probe.Parse(c.timeStart)) << c.timeStart;
        EXPECT_EQ(result == 0, c.parses) << c.timeStart;
        EXPECT_TRUE(game.Started()) << c.timeStart;
        EXPECT_EQ(game.NextTickTime(), 0.0f) << c.timeStart;
        EXPECT_EQ(g_orderSequence, 0u) << c.timeStart;
        EXPECT_NE(game.GameWorld(), nullptr) << c.timeStart;
        EXPECT_NE(game.Speed(), nullptr) << c.timeStart;
        EXPECT_EQ(game.GRWorld(), nullptr) << c.timeStart << ": nothing is drawn without a graphics manager";
    }
}

// The start reads the three aspect files: the game then finds its looks by name; a file that is
// missing or holds a bad aspect stops the start, naming the file and what is wrong.
TEST_F(GameStart, TheStartReadsTheAspectsAndAFileThatFailsStopsIt)
{
    setup.battle.timeStart = "1944/12/15 - 05:00";
    {
        CGame game(setup, link);
        ASSERT_EQ(game.Start(), 0) << game.StartError();
        ASSERT_NE(game.Aspects(), nullptr);
        EXPECT_NE(game.Aspects()->Find("ROAD_DOMINATION_ICON"), nullptr);
        EXPECT_NE(game.Aspects()->Find("DIVISION_AXIS"), nullptr) << "the last file was read";
        game.Stop();
        EXPECT_EQ(game.Aspects(), nullptr);
    }
    struct TCase
    {
        const char* file;
        const char* text; // null: the file is removed
        const char* named;
    } cases[] = {
        {"ASP_Units.dtb", nullptr, "ASP_Units.dtb is missing"},
        {"ASP_Units_Groups.dtb", "[\r\n .CITY { }\r\n]\r\n", "already defined"},
        {"ASP_Generic.dtb", "[\r\n .X { .MODEL3D \"\" }\r\n]\r\n", "ASP_Generic.dtb:2"},
    };
    for (const TCase& c : cases)
    {
        ASSERT_TRUE(TestSupport::WriteShippedAspects());
        const std::string path = std::string(kAspectFolder) + c.file;
        if (c.text)
            folder.Write(path, c.text);
        else
            std::remove(path.c_str());
        CGame game(setup, link);
        EXPECT_EQ(game.Start(), 1) << c.file;
        EXPECT_NE(game.StartError().find(c.named), std::string::npos) << game.StartError();
        EXPECT_TRUE(game.Started()) << c.file;
        EXPECT_EQ(game.Visualization(), nullptr) << c.file << ": the aspects come before the view switches";
        EXPECT_EQ(game.GameWorld(), nullptr) << c.file << ": and before the battle's world";
    }
}

// A game started where the program draws: the camera sees the battle's (flat) terrain map, the
// graphic world is built and its terrain draws the map's ground, each frame starts with its timed
// visuals, and the stop takes it away and gives the camera back its former map.
class GameOnDevice : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        InitNameTables();
        CGraphicsMgrTest::SetUp();
        m_setup.battle.timeStart = "1944/12/15 - 05:00";
        ASSERT_TRUE(TestSupport::WriteFlatTerrain());
        ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(m_setup));
        ASSERT_TRUE(TestSupport::WriteShippedAspects());
    }

    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_working{m_folder.Path()};
    CSetup m_setup;
    CIdleLink m_link;
};

TEST_F(GameOnDevice, TheBattlesRoadsJoinTheGraphicWorldAsItsRoadsLayer)
{
    // A road of two places 6 km apart; the first start traces it and writes the cache, the
    // second reads the cache with its drawn roads' section.
    const std::vector<uint8_t> roads = EncodeRoadsFile(
        5, {{{150000.0f, 160000.0f, 0.0f}, "A", "TOWN"}, {{156000.0f, 160000.0f, 0.0f}, "B", "VILLAGE"}}, {{0, 1}});
    ASSERT_TRUE(TestSupport::WriteWorkingFile("DATA/WORLD/Roads.DAT", std::string(roads.begin(), roads.end())));
    m_setup.battle.roadsFile = "Roads.DAT";
    for (const char* start : {"traced", "from the cache"})
    {
        CGame game(m_setup, m_link);
        ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0) << start;
        auto* layer = static_cast<CGWA_Roads*>(game.GRWorld()->FindAddOn(ADDON_ROADS));
        ASSERT_NE(layer, nullptr) << start;
        EXPECT_TRUE(layer->Built()) << start;
        EXPECT_EQ(game.GRWorld()->AddOns().back().get(), layer) << start << ": after the world's own layers";
        EXPECT_EQ(layer->Mesh().Columns(), 16) << start;
        const TRoadCell& cell = layer->Mesh().Cell(6, 6);
        EXPECT_GT(cell.quadCount, 10) << start << ": the traced road's quads lie in its cell";
        EXPECT_GT(cell.points.size(), 100u) << start;
        game.Stop();
    }
    EXPECT_GT(TestSupport::ReadFile("DATA/WORLD/RoadsEx.DAT").size(), 10000u);
}

TEST_F(GameOnDevice, TheBattleHasAGraphicWorldOverItsTerrainMapUntilItStops)
{
    GraphicsTest::WriteBytes("DATA/GRAPHICS/TERRAIN/GlobalSingleTexture.dds",
                             EncodeDdsWithMips(GraphicsTest::Solid(16, 16, CGWA_Terrain::kSnowColour),
                                               Platform::ETextureFormat::A8R8G8B8, 0));
    // Midday: the world's daylight sets the ambient level from the hour's vision value.
    m_setup.battle.timeStart = "1944/12/15 - 12:00";
    for (float& v : g_dataTables.visionHour)
        v = 0.8f;
    CCamera& camera = *m_graphics->Camera();
    TRectF rect;
    ASSERT_FALSE(camera.Hooks().mapRect && camera.Hooks().mapRect(rect)) << "no map before the battle";
    CGame game(m_setup, m_link);
    ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0);
    ASSERT_NE(game.GRWorld(), nullptr);
    EXPECT_EQ(g_pGRWorld, game.GRWorld());
    ASSERT_TRUE(camera.Hooks().mapRect(rect));
    EXPECT_EQ(rect.w, 400000.0f);
    EXPECT_EQ(rect.h, 400000.0f);
    EXPECT_EQ(game.GRWorld()->Bounds().w, 400000.0f);
    EXPECT_NEAR(camera.GroundPointAhead().x, 200000.0f, 1.0f) << "looking at the map's centre";
    EXPECT_NEAR(camera.GroundPointAhead().y, 200000.0f, 1.0f) << "looking at the map's centre";
    EXPECT_FLOAT_EQ(camera.Position().z,
                    m_setup.camera.centreDistance + game.TerrainMap()->GroundHeightAt(200000.0f, 200000.0f));

    // A visual whose time is up dies in the next game frame.
    auto* timed = new CVisual;
    game.GRWorld()->LinkVisual(timed);
    timed->SetLifetime(0.0f);
    game.Frame({0.0f, 0});
    EXPECT_EQ(timed->dead, 1);

    // The terrain draws the map's ground: here through its simple branch, with the snow-white
    // picture of the whole map it loaded at the start.
    auto* terrain = static_cast<CGWA_Terrain*>(game.GRWorld()->FindAddOn(ADDON_TERRAIN));
    ASSERT_TRUE(terrain->HasMap());
    terrain->simpleTerrain = 1;
    m_device->BeginFrame();
    game.GRWorld()->Update();
    game.GRWorld()->Render();
    m_device->EndFrame();
    const auto frame = Shown();
    for (const int y : {kHeight / 2, kHeight - 1})
    {
        const uint32_t pixel = At(frame, kWidth / 2, y);
        EXPECT_GT(std::min({pixel >> 16 & 0xFFu, pixel >> 8 & 0xFFu, pixel & 0xFFu}), 0x50u)
            << std::hex << pixel << ": lit snow at row " << std::dec << y;
    }
    EXPECT_TRUE(GraphicsTest::Failures().empty());
    // The shaders light the scene with the world's sun while it lives, with their defaults after.
    const TShaderScene& scene = m_graphics->Shaders()->scene;
    EXPECT_EQ(scene.sunColour[0], 1.0f);
    EXPECT_EQ(scene.ambientColour[0], 0.8f) << "the daylight of the world's tick";
    EXPECT_EQ(scene.sunDirection.x, game.GRWorld()->lightDirection.x);
    for (float& v : g_dataTables.visionHour)
        v = 0.0f;

    game.Stop();
    EXPECT_EQ(scene.sunColour[0], 0.0f);
    EXPECT_EQ(scene.sunDirection.z, -1.0f);
    EXPECT_EQ(game.GRWorld(), nullptr);
    EXPECT_EQ(g_pGRWorld, nullptr);
    EXPECT_FALSE(camera.Hooks().mapRect) << "the camera's former (empty) map hook is back";
}

// A height file that is missing or short stops the start: the game names it, builds no graphic
// world and leaves the camera and the pick as they were.
TEST_F(GameOnDevice, AMissingTerrainFileStopsTheStartNamingIt)
{
    for (const char* damage : {"missing", "short"})
    {
        const char* path = "DATA/WORLD/TERRAIN/Terrain_006_001.TRNF";
        std::remove(path);
        if (std::string(damage) == "short")
            GraphicsTest::WriteBytes(path, std::vector<uint8_t>(51841));
        CGame game(m_setup, m_link);
        EXPECT_NE(game.Start(), 0) << damage;
        EXPECT_NE(game.StartError().find("DATA/WORLD/TERRAIN/Terrain_006_001.TRNF"), std::string::npos)
            << game.StartError();
        EXPECT_EQ(game.GRWorld(), nullptr) << damage;
        EXPECT_FALSE(m_graphics->Camera()->Hooks().mapRect) << damage;
        EXPECT_FALSE(m_graphics->Hooks().terrainRayTest) << damage;
    }
}

// The camera's ground and the screen-to-ground pick follow the battle's ground: tile (4, 4),
// under the camera's start over the map's centre, stands at 350 m, the rest at 20 m.
TEST_F(GameOnDevice, CameraAndPickStandOnTheBattlesGround)
{
    ASSERT_TRUE(TestSupport::WriteFlatTerrain(20.0f, 4, 4, 350.0f));
    CGame game(m_setup, m_link);
    ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0);
    ASSERT_NE(game.TerrainMap(), nullptr);
    EXPECT_EQ(g_pTerrainMap, game.TerrainMap());
    const TCameraHooks& hooks = m_graphics->Camera()->Hooks();
    EXPECT_NEAR(hooks.groundHeight(210000.0f, 210000.0f), 350.0f, 0.2f);
    EXPECT_NEAR(hooks.groundHeight(10000.0f, 10000.0f), 20.0f, 0.2f);
    EXPECT_EQ(hooks.groundHeight(-10.0f, 10000.0f), 0.0f);
    TVec3 ground;
    ASSERT_TRUE(m_graphics->ScreenToGround(kWidth / 2.0f, kHeight / 2.0f, ground));
    EXPECT_NEAR(ground.z, game.TerrainMap()->GroundHeightAt(ground.x, ground.y), 1.0f);
    EXPECT_GT(ground.z, 19.0f) << "on the terrain, not on the plane z = 0";
    game.Stop();
    EXPECT_EQ(g_pTerrainMap, nullptr);
    EXPECT_FALSE(m_graphics->Hooks().terrainRayTest);
}

// The graphic world's visuals read the game's clocks: game time runs at the speed factor, real
// time does not, and the tick counter follows the ticks.
TEST_F(GameStart, FramesPublishTheGameClocksToTheGraphicWorld)
{
    setup.battle.timeStart = "1944/12/15 - 05:00";
    CGame game(setup, link);
    game.Frame({0.0f, 40});
    game.Frame({0.05f, 60});
    EXPECT_EQ(g_worldClock.gameMs, game.TotalGameMs());
    EXPECT_EQ(g_worldClock.frameMs, 60u) << "speed factor 1 before the battle's speed control exists";
    EXPECT_FLOAT_EQ(g_worldClock.realSeconds, 0.1f);
    EXPECT_EQ(g_worldClock.tick, game.TickCount());
    EXPECT_FLOAT_EQ(g_worldClock.timeZoom, 1.0f);
    g_worldClock = TWorldClock{};
}

// Three entities of the battle world with the node ids 0, 1 and 2 (the last a battalion whose
// factor is its effectiveness). The sum was worked out apart from the code: id, position,
// previous position, heading and factor, in that order, each word rotated right by one step more
// than the last.
TEST(GameChecksum, FixedWorldGivesItsGoldenSum)
{
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    ASSERT_TRUE(TestSupport::WriteFlatTerrain());
    ASSERT_TRUE(TestSupport::WriteShippedAspects());
    CSetup setup;
    ASSERT_TRUE(TestSupport::WriteBattleWorldFiles(setup));
    setup.battle.timeStart = "1944/12/15 - 05:00";
    CIdleLink link;
    CGame game(setup, link);
    ASSERT_EQ(game.Start(), 0);
    game.GameWorld()->entities.clear();
    const TestSupport::CScopedRegistry ids;
    auto add = [&](TVec3 position, TVec3 previous, float heading)
    {
        auto entity = std::make_unique<CEnt>();
        entity->position = position;
        entity->previousPosition = previous;
        entity->heading = heading;
        game.GameWorld()->entities.push_back(std::move(entity));
        return game.GameWorld()->entities.back().get();
    };
    add({100.0f, 200.0f, 0.0f}, {90.0f, 195.0f, 0.0f}, 0.5f);
    add({1.0f, 0.0f, 0.0f}, {}, 2.0f);
    CEnt* c = add({-50.25f, 3000.0f, 12.5f}, {-50.25f, 2990.0f, 12.5f}, -1.25f);
    auto battalion = std::make_unique<CGE_Battalion>();
    battalion->effectiveness = 0.75f;
    c->gameEntity = std::move(battalion);
    ASSERT_EQ(c->Id(), 2);
    EXPECT_EQ(game.WorldChecksum(), 0xD389BAA8u);
}
} // namespace

// The start reads VisFlags.DAT into a new manager (the file's weather switch off here); without
// a graphics manager there are no visuals. The stop writes the file back and the manager goes.
TEST_F(GameStart, TheManagerReadsTheFileAtTheStartAndWritesItAtTheStop)
{
    std::string bytes(28, '\1');
    bytes[23] = 0;
    folder.Write("VisFlags.DAT", bytes);
    setup.battle.timeStart = "1944/12/15 - 05:00";
    CGame game(setup, link);
    EXPECT_EQ(game.Visualization(), nullptr);
    ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0);
    ASSERT_NE(game.Visualization(), nullptr);
    EXPECT_EQ(g_pVisualizationMgr, game.Visualization());
    EXPECT_EQ(game.Visualization()->showWeather, 0);
    EXPECT_FALSE(game.Visualization()->HasVisuals());
    game.Visualization()->showWeather = 1;
    game.Visualization()->switch58 = 0;
    game.Stop();
    EXPECT_EQ(game.Visualization(), nullptr);
    EXPECT_EQ(g_pVisualizationMgr, nullptr);
    const std::string written = TestSupport::ReadFile(folder.Path() + "/VisFlags.DAT");
    ASSERT_EQ(written.size(), 28u);
    EXPECT_EQ(written[23], 1) << "showWeather";
    EXPECT_EQ(written[20], 0) << "switch58";
}

// A battle started where the program draws has the manager and its visuals in the graphic
// world; each frame reruns the criteria at the camera's zoom, and the stop kills the visuals
// before the graphic world goes.
TEST_F(GameOnDevice, AStartedGameHasTheManagerAndItsVisuals)
{
    CGame game(m_setup, m_link);
    ASSERT_EQ(TestSupport::StartWithKeptMapFiles([&] { return game.Start(); }), 0);
    CVisualizationMgr* vis = game.Visualization();
    ASSERT_NE(vis, nullptr);
    ASSERT_TRUE(vis->HasVisuals());
    ASSERT_NE(vis->MoveArrow(0), nullptr);
    EXPECT_EQ(game.GRWorld()->LiveCount(VT_MOVEARROW), 2u);
    EXPECT_EQ(game.GRWorld()->LiveCount(VT_ROADARROW), 1u);
    EXPECT_EQ(game.GRWorld()->LiveCount(VT_DIRARROW), 1u);
    EXPECT_EQ(game.GRWorld()->LiveCount(VT_AREA), 1u);
    EXPECT_EQ(vis->MoveArrow(0)->visible, 0);
    // The manager's sun colour; the ambient level is the start hour's daylight (05:00).
    EXPECT_EQ(game.GRWorld()->lightColour[2], 0.76f);
    EXPECT_EQ(game.GRWorld()->ambientColour[1], g_dataTables.visionHour[4]);
    const int division = ParseVisCriteria("DIVISION_MARKER");
    EXPECT_EQ(vis->CriteriaResult(0), 0) << "cleared at the start";
    game.Frame({0.0f, 16});
    const float zoom = m_graphics->Camera()->ZoomScale();
    EXPECT_EQ(vis->CriteriaResult(0), 1);
    EXPECT_EQ(vis->CriteriaResult(division), zoom > 3.0f ? 1 : 0);
    EXPECT_EQ(vis->farView, zoom > 3.0f ? 1 : 0);
    vis->ShowOrderArrow({1000, 1000}, {9000, 1000});
    EXPECT_EQ(vis->MoveArrow(0)->visible, 1);
    game.Stop();
    EXPECT_EQ(g_pVisualizationMgr, nullptr);
    EXPECT_EQ(g_pGRWorld, nullptr);
}
