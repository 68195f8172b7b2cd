// The visualisation manager: the criteria by zoom and through the unit-look settings, the
// criteria names, ./VisFlags.DAT (position order, the screen-markers rule, short and missing
// files), the order visuals on a graphic world (each hides the others, the range area follows
// the zoom), the flag readers of the add-ons and the developer page's light keys.
#include "Graphics/World/VisualizationMgr.h"
#include "../Graphics/GraphicsFixture.h"
#include "../Model/ModelFixtures.h"
#include "Base/DataFile.h"
#include "Base/FrameClock.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/Visual/VI_Area.h"
#include "Graphics/Visual/VI_DirArrow.h"
#include "Graphics/Visual/VI_MoveArrow.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAForest.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/TableBorder.h"
#include "RecordingWorldDevice.h"
#include "Sound/SoundMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace
{
using WorldTest::CRecordingWorldDevice;

constexpr TRectF kMap{0.0f, 0.0f, 100000.0f, 100000.0f};

int Row(const char* name)
{
    const int row = ParseVisCriteria(name);
    EXPECT_STREQ(kVisCriteria[row].name, name);
    return row;
}

// The rows' level at the limits themselves and just beyond them.
TEST(VisCriteria, ALimitItselfGivesLevelOne)
{
    struct TCase
    {
        const char* row;
        float zoom;
        int level;
        uint8_t result;
    } cases[] = {
        {"DIVISION_MARKER", 0.69f, 0, 0},
        {"DIVISION_MARKER", 0.7f, 1, 0},
        {"DIVISION_MARKER", 3.0f, 1, 0},
        {"DIVISION_MARKER", 3.01f, 2, 1},
        {"REGIMENT_MARKER", 1.19f, 0, 0},
        {"REGIMENT_MARKER", 1.2f, 1, 1},
        {"REGIMENT_MARKER", 3.0f, 1, 1},
        {"REGIMENT_MARKER", 3.01f, 2, 0},
        {"BATALLION_BARS", 0.34f, 0, 1},
        {"BATALLION_BARS", 0.35f, 1, 0},
        {"CITY_WARNINGICON", 1.0f, 1, 1},
        {"TOWN", 3.8f, 1, 1},
        {"TOWN", 3.81f, 2, 0},
        {"NO_CRITERIA", 0.0f, 1, 1},
        {"NO_VISIBLE", 9.0f, 2, 0},
    };
    CSetup setup;
    CVisualizationMgr vis(setup);
    for (const TCase& c : cases)
    {
        const int row = Row(c.row);
        EXPECT_EQ(VisCriteriaLevel(kVisCriteria[row], c.zoom), c.level) << c.row << " at " << c.zoom;
        vis.UpdateVisCriteria(c.zoom);
        EXPECT_EQ(vis.CriteriaResult(row), c.result) << c.row << " at " << c.zoom;
    }
}

// With the 3D-model setting off the arm shows at every level and the model and marker rows never;
// with it on they follow their bytes, split by the marker setting.
TEST(VisCriteria, CallbackRowsFollowTheUnitLookSettings)
{
    struct TCase
    {
        uint8_t models, markers;
        uint8_t arm[3], groupModels[3], armNear[3], marker[3];
    } cases[] = {
        {0, 0, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {0, 1, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
        {1, 0, {0, 1, 0}, {1, 0, 0}, {1, 0, 0}, {0, 0, 0}},
        {1, 1, {0, 1, 0}, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}},
    };
    const float zooms[3] = {0.1f, 1.0f, 10.0f};
    CSetup setup;
    CVisualizationMgr vis(setup);
    for (const TCase& c : cases)
        for (int level = 0; level < 3; ++level)
        {
            setup.profile.models3D = c.models;
            setup.profile.natoSymbols = c.markers;
            vis.UpdateVisCriteria(zooms[level]);
            const std::string at = "models " + std::to_string(c.models) + " markers " + std::to_string(c.markers) +
                                   " level " + std::to_string(level);
            EXPECT_EQ(vis.CriteriaResult(Row("BATALLION_ARM")), c.arm[level]) << at;
            EXPECT_EQ(vis.CriteriaResult(Row("BATALLION_GROUP_MODELS")), c.groupModels[level]) << at;
            EXPECT_EQ(vis.CriteriaResult(Row("BATALLION_ARM_NEAR")), c.armNear[level]) << at;
            EXPECT_EQ(vis.CriteriaResult(Row("BATALLION_MARKER")), c.marker[level]) << at;
        }
}

// The header buttons of the unit looks write the user setting and rerun the criteria at once,
// then ask the representations to refresh.
TEST(VisCriteria, UnitLookButtonsRerunTheCriteriaAndRefresh)
{
    CSetup setup;
    CVisualizationMgr vis(setup);
    std::vector<bool> refreshed;
    vis.Hooks().refreshUnitLooks = [&refreshed](bool markers) { refreshed.push_back(markers); };
    vis.SetUnitModels(false);
    EXPECT_EQ(setup.profile.models3D, 0);
    vis.SetUnitMarkers(true);
    EXPECT_EQ(setup.profile.natoSymbols, 1);
    EXPECT_EQ(refreshed, (std::vector<bool>{false, true}));
}

// The battalions' marker styles are the arrow rows, and as shipped their markers show at every
// zoom while their switches are on.
TEST(VisCriteria, MarkerStylesAreTheArrowRowsAndShowAtEveryZoom)
{
    EXPECT_EQ(kMarkerStyleFormed, Row("BATALLION_ARROW"));
    EXPECT_EQ(kMarkerStyleIndependent, Row("INDEP_BATALLION_ARROW"));
    EXPECT_EQ(kMarkerStyleOther, Row("DIR ARROWS"));
    CSetup setup;
    CVisualizationMgr vis(setup);
    for (const float zoom : {0.1f, 0.3f, 1.0f, 4.0f, 4.01f, 20.0f})
        for (const int style : kMarkerStyles)
        {
            vis.UpdateVisCriteria(zoom);
            EXPECT_EQ(vis.MarkerStyleSwitch(style), 1) << style;
            EXPECT_TRUE(vis.MarkerStyleShown(style)) << style << " at " << zoom;
        }
}

// A style's switch hides that style's markers alone, at every zoom; the markers are refreshed at
// once when a style is shown or hidden (a switch, or the first criteria after they were cleared),
// and not when nothing changed. A style outside the table shows nothing and switches nothing.
TEST(VisCriteria, AMarkerStyleSwitchHidesItsStyleAloneAndRefreshesTheMarkersAtOnce)
{
    CSetup setup;
    CVisualizationMgr vis(setup);
    int refreshes = 0;
    vis.Hooks().refreshMarkers = [&refreshes] { ++refreshes; };
    EXPECT_FALSE(vis.MarkerStyleShown(kMarkerStyleIndependent)) << "no criteria yet";
    vis.UpdateVisCriteria(1.0f);
    EXPECT_EQ(refreshes, 1);
    vis.UpdateVisCriteria(1.0f);
    EXPECT_EQ(refreshes, 1);

    for (const int style : kMarkerStyles)
    {
        SCOPED_TRACE(style);
        const int before = refreshes;
        vis.SetMarkerStyleSwitch(style, false);
        EXPECT_EQ(refreshes, before + 1);
        vis.SetMarkerStyleSwitch(style, false);
        EXPECT_EQ(refreshes, before + 1);
        for (const float zoom : {0.1f, 1.0f, 20.0f})
        {
            vis.UpdateVisCriteria(zoom);
            for (const int other : kMarkerStyles)
                EXPECT_EQ(vis.MarkerStyleShown(other), other != style) << other << " at " << zoom;
        }
        const int hidden = refreshes;
        vis.SetMarkerStyleSwitch(style, true);
        EXPECT_EQ(refreshes, hidden + 1);
        EXPECT_TRUE(vis.MarkerStyleShown(style));
    }

    vis.ClearCriteriaResults();
    const int loaded = refreshes;
    vis.UpdateVisCriteria(20.0f);
    EXPECT_EQ(refreshes, loaded + 1) << "the criteria of a loaded game show the markers again";

    const int before = refreshes;
    vis.SetMarkerStyleSwitch(kVisCriteriaCount, false);
    vis.SetMarkerStyleSwitch(-1, false);
    EXPECT_EQ(refreshes, before);
    EXPECT_FALSE(vis.MarkerStyleShown(kVisCriteriaCount));
    EXPECT_FALSE(vis.MarkerStyleShown(-1));
}

// The view page's CONTROL+ALT+1, 2 and 3 flip the switches of the three marker styles, and the
// page prints each switch and whether its markers show.
TEST(VisCriteria, TheViewPageFlipsTheMarkerStyleSwitches)
{
    CSetup setup;
    CVisualizationMgr vis(setup);
    vis.UpdateVisCriteria(1.0f);
    CDebugDrawMgr debug;
    TVisTraceKeys keys;
    keys.markerStyle[1] = true;
    vis.TraceVisualization(debug, keys);
    EXPECT_EQ(vis.MarkerStyleSwitch(kMarkerStyleIndependent), 0);
    EXPECT_EQ(vis.MarkerStyleSwitch(kMarkerStyleFormed), 1);
    EXPECT_EQ(vis.MarkerStyleSwitch(kMarkerStyleOther), 1);
    std::vector<std::string> lines;
    for (const auto& text : debug.Texts())
        lines.push_back(text.text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 4, lines.end()),
              (std::vector<std::string>{"CTRL+ALT+123 -> switch order markers", "1 BATALLION_ARROW       ON",
                                        "2 INDEP_BATALLION_ARROW OFF (hidden)", "3 DIR ARROWS            ON"}));
    debug.ClearFrame();
    vis.TraceVisualization(debug, keys);
    EXPECT_EQ(vis.MarkerStyleSwitch(kMarkerStyleIndependent), 1);
}

TEST(VisCriteria, NamesFindTheirRowsAndAnUnknownNameGivesRowZero)
{
    for (int row = 0; row < kVisCriteriaCount; ++row)
        EXPECT_EQ(ParseVisCriteria(kVisCriteria[row].name), row);
    EXPECT_EQ(ParseVisCriteria("DIR ARROWS"), 50);
    EXPECT_EQ(ParseVisCriteria("FORTRESS_AREAS"), 51);
    EXPECT_EQ(ParseVisCriteria("BATTALION_ARM"), 0);
    EXPECT_EQ(ParseVisCriteria("city"), 0);
    EXPECT_EQ(ParseVisCriteria(""), 0);
    EXPECT_EQ(ParseVisCriteria(nullptr), 0);
}

// VisFlags.DAT in a working folder of its own.
class VisFlagsFile : public testing::Test
{
protected:
    std::string Path() const { return folder.Path() + "/VisFlags.DAT"; }
    void WriteFile(const std::vector<uint8_t>& bytes) const
    {
        folder.Write("VisFlags.DAT", std::string(bytes.begin(), bytes.end()));
    }

    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working{folder.Path()};
    CSetup setup;
};

// Each switch goes to its own position; position 11 and 27 both carry the screen markers; the
// terrain switch and the reduced scene sit at 22 and 23.
TEST_F(VisFlagsFile, WritesTheSwitchesInPositionOrder)
{
    CVisualizationMgr vis(setup);
    vis.switch5 = 1;
    vis.showDomination = 0;
    vis.showRivers = 0;
    vis.switch47 = 0;
    vis.showScreenMarkers = 0;
    vis.postOnLoad = 1;
    vis.terrainSwitch = 1;
    vis.reducedScene = 1;
    vis.showWeather = 0;
    vis.nearSwitch4 = 0;
    ASSERT_EQ(vis.SaveVisFlags(), 0);
    const std::string bytes = TestSupport::ReadFile(Path());
    ASSERT_EQ(bytes.size(), 28u);
    const std::string expected{1, 0, 1, 1, 1, 0, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0};
    EXPECT_EQ(bytes, expected);
}

TEST_F(VisFlagsFile, ARoundTripKeepsEverySwitch)
{
    CVisualizationMgr out(setup);
    out.showBridgeIcons = 0;
    out.switch57 = 1;
    out.dominationSwitch = 0;
    out.nearSwitch2 = 0;
    ASSERT_EQ(out.SaveVisFlags(), 0);
    CVisualizationMgr in(setup);
    EXPECT_EQ(in.LoadVisFlags(), 28);
    EXPECT_EQ(in.showBridgeIcons, 0);
    EXPECT_EQ(in.switch57, 1);
    EXPECT_EQ(in.dominationSwitch, 0);
    EXPECT_EQ(in.nearSwitch2, 0);
    EXPECT_EQ(in.showWeather, 1);
}

// Position 11 reaches the screen-markers controller at once; position 27 then sets the switch.
TEST_F(VisFlagsFile, PositionElevenIsShownThenTwentySevenHolds)
{
    std::vector<uint8_t> bytes(28, 1);
    bytes[10] = 0;
    WriteFile(bytes);
    CVisualizationMgr vis(setup);
    std::vector<uint8_t> shown;
    vis.Hooks().screenMarkers = [&shown](uint8_t on) { shown.push_back(on); };
    vis.LoadVisFlags();
    EXPECT_EQ(shown, std::vector<uint8_t>{0});
    EXPECT_EQ(vis.showScreenMarkers, 1);
    vis.ApplyStoredOptions();
    EXPECT_EQ(shown, (std::vector<uint8_t>{0, 1}));
}

// A node that keeps the messages it receives.
class CListeningNode final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        scopes.push_back(msg->scope);
        commands.push_back(msg->data ? *static_cast<const uint32_t*>(msg->data) : 0u);
    }
    std::vector<int32_t> scopes;
    std::vector<uint32_t> commands;
};

// postOnLoad set in the file sends node 2 its message (first word 4, data 0x60) at the start's
// last step; unset, node 2 hears nothing.
TEST_F(VisFlagsFile, PostOnLoadMessagesNodeTwo)
{
    CNodeRegistry registry;
    g_pNodeRegistry = &registry;
    {
        CListeningNode first, second, third;
        ASSERT_EQ(third.Id(), 2);
        for (uint8_t postOnLoad : {0, 1})
        {
            std::vector<uint8_t> bytes(28, 1);
            bytes[17] = postOnLoad;
            WriteFile(bytes);
            CVisualizationMgr vis(setup);
            vis.LoadVisFlags();
            EXPECT_TRUE(third.commands.empty()) << "not while reading";
            vis.ApplyStoredOptions();
        }
        EXPECT_EQ(third.scopes, std::vector<int32_t>{4});
        EXPECT_EQ(third.commands, std::vector<uint32_t>{0x60});
        EXPECT_TRUE(second.commands.empty());
    }
    g_pNodeRegistry = nullptr;
}

// A short file sets the switches it holds; the later ones keep their defaults.
TEST_F(VisFlagsFile, AShortFileKeepsTheLaterDefaults)
{
    WriteFile(std::vector<uint8_t>(6, 0));
    CVisualizationMgr vis(setup);
    EXPECT_EQ(vis.LoadVisFlags(), 6);
    EXPECT_EQ(vis.showDomination, 0);
    EXPECT_EQ(vis.showRivers, 0);
    EXPECT_EQ(vis.showMinefieldIcons, 1);
    EXPECT_EQ(vis.showWeather, 1);
    EXPECT_EQ(vis.nearSwitch4, 1);
    EXPECT_EQ(vis.dominationSwitch, 1);
}

// Without a file the user settings still decide settingA, settingB and the forced terrain switch.
TEST_F(VisFlagsFile, AMissingFileStillTakesTheUserSettings)
{
    struct TCase
    {
        float effectsVolume;
        int32_t terrainDetail;
        uint8_t settingA, settingB, terrainSwitch;
    } cases[] = {
        {1.0f, 2, 1, 1, 0},
        {0.0f, 1, 0, 1, 0},
        {0.5f, 0, 1, 0, 1},
    };
    for (const TCase& c : cases)
    {
        setup.profile.effectsVolume = c.effectsVolume;
        setup.profile.terrainDetail = c.terrainDetail;
        CVisualizationMgr vis(setup);
        EXPECT_EQ(vis.LoadVisFlags(), 0);
        EXPECT_EQ(vis.settingA, c.settingA);
        EXPECT_EQ(vis.settingB, c.settingB);
        EXPECT_EQ(vis.terrainSwitch, c.terrainSwitch) << "detail " << c.terrainDetail;
        EXPECT_EQ(vis.EffectsVolume(), c.effectsVolume);
        vis.SetSoundEffects(false);
        EXPECT_EQ(vis.EffectsVolume(), 0.0f);
    }
}

// The sound effects switch mutes the effects from the file's reading on; the release gives the
// user's volume back even to a game that made no visuals.
TEST_F(VisFlagsFile, TheEffectsSwitchMutesUntilTheRelease)
{
    CSoundMgr sound;
    g_pSoundMgr = &sound;
    setup.profile.effectsVolume = 0.6f;
    std::vector<uint8_t> bytes(28, 1);
    bytes[16] = 0;
    WriteFile(bytes);
    {
        CVisualizationMgr vis(setup);
        vis.LoadVisFlags();
        EXPECT_EQ(sound.Engine().EffectsVolume(), 0.0f);
        vis.SetSoundEffects(true);
        EXPECT_EQ(sound.Engine().EffectsVolume(), 0.6f);
        vis.SetSoundEffects(false);
        EXPECT_EQ(sound.Engine().EffectsVolume(), 0.0f);
    }
    EXPECT_EQ(sound.Engine().EffectsVolume(), 0.6f) << "given back when the manager goes";
    g_pSoundMgr = nullptr;
}

// The fault mended: the domination switch starts on, so the file never carries an unset byte.
TEST_F(VisFlagsFile, TheDominationSwitchStartsOn)
{
    CVisualizationMgr vis(setup);
    EXPECT_EQ(vis.dominationSwitch, 1);
    EXPECT_EQ(vis.Switch(8), 1);
    EXPECT_EQ(vis.Switch(0), 0) << "farView";
    EXPECT_EQ(vis.Switch(5), 0) << "switch5";
    EXPECT_EQ(vis.Switch(10), 0);
}

// The manager over a graphic world on the recording device.
class VisualizationOnWorld : public testing::Test
{
protected:
    VisualizationOnWorld()
    {
        TCameraHooks hooks;
        hooks.mapRect = [](TRectF& rect)
        {
            rect = kMap;
            return true;
        };
        hooks.groundHeight = [](float, float) { return 75.0f; };
        camera.Init(setup.camera, std::move(hooks));
        EXPECT_EQ(world.Init(), 0);
        EXPECT_EQ(vis.CreateVisuals(world), 0);
    }

    CSetup setup;
    CCamera camera;
    CRecordingWorldDevice device;
    CGRWorld world{device, camera, setup};
    CVisualizationMgr vis{setup};
};

TEST_F(VisualizationOnWorld, VisualsAreMadeHiddenAndTheLightGoesToTheWorld)
{
    ASSERT_NE(vis.RangeArea(), nullptr);
    ASSERT_NE(vis.RoadArrow(), nullptr);
    ASSERT_NE(vis.MoveArrow(0), nullptr);
    ASSERT_NE(vis.MoveArrow(1), nullptr);
    ASSERT_NE(vis.DirArrow(), nullptr);
    EXPECT_EQ(vis.RangeArea()->visible, 0);
    EXPECT_EQ(vis.RoadArrow()->visible, 0);
    EXPECT_EQ(vis.MoveArrow(0)->visible, 0);
    EXPECT_EQ(vis.DirArrow()->visible, 0);
    EXPECT_EQ(vis.RoadArrow()->colour, kOrderArrowColour);
    EXPECT_EQ(vis.MoveArrow(1)->colour, kOrderArrowColour);
    EXPECT_EQ(world.ambientColour[0], 0.75f);
    EXPECT_EQ(world.lightColour[2], 0.76f);
    EXPECT_NEAR(world.lightDirection.x, 970.0f / std::sqrt(970.0f * 970 + 127 * 127 + 611 * 611), 1e-6f);
}

// Each order visual hides the road arrow and both move arrows first.
TEST_F(VisualizationOnWorld, EachShowHidesTheOthers)
{
    const TVec2 unit{1000, 1000}, target{5000, 1000}, waypoint{3000, 3000};
    vis.ShowOrderArrow2(unit, target, waypoint);
    EXPECT_EQ(vis.MoveArrow(0)->visible, 1);
    EXPECT_EQ(vis.MoveArrow(1)->visible, 1);
    EXPECT_EQ(vis.MoveArrow(1)->width, kOrderArrowWidth);
    EXPECT_FLOAT_EQ(vis.MoveArrow(1)->position.x, 4000.0f) << "centred on its ends";
    vis.ShowOrderArrow(unit, target);
    EXPECT_EQ(vis.MoveArrow(0)->visible, 1);
    EXPECT_EQ(vis.MoveArrow(1)->visible, 0);
    EXPECT_FLOAT_EQ(vis.MoveArrow(0)->position.x, 3000.0f);
    vis.ShowDirectionArrow(unit, {1000, 2000});
    EXPECT_EQ(vis.MoveArrow(0)->visible, 0);
    EXPECT_EQ(vis.DirArrow()->visible, 1);
    EXPECT_FLOAT_EQ(vis.DirArrow()->position.z, 75.0f) << "on the ground";
    vis.ShowOrderArrow(unit, target);
    vis.ShowRangeArea(unit, false);
    EXPECT_EQ(vis.MoveArrow(0)->visible, 0);
    EXPECT_EQ(vis.RangeArea()->visible, 1);
    vis.ShowOrderArrow(unit, target);
    vis.HideOrderArrows();
    EXPECT_EQ(vis.MoveArrow(0)->visible, 0);
}

// Until the road network answers there is no route: nothing more is shown and the answer is false.
// Each call searches once; a route it gives goes to the kept road arrow (never a new one) and aims
// the move arrow at its start.
TEST_F(VisualizationOnWorld, TheRoadArrowNeedsARoute)
{
    vis.ShowOrderArrow({0, 0}, {10, 10});
    EXPECT_FALSE(vis.ShowRoadArrow({100, 100}, {200, 200}, {900, 900}));
    EXPECT_EQ(vis.MoveArrow(0)->visible, 0);
    EXPECT_EQ(vis.RoadArrow()->visible, 0);

    int searches = 0;
    vis.Hooks().findRoute = [&searches](const TVec2& a, const TVec2& b)
    {
        ++searches;
        TRoadArrowRoute route;
        route.segments.push_back({{{a.x, a.y, 0}, {b.x, a.y, 0}, {b.x, b.y, 0}}, 1});
        route.endIndex = 2;
        route.valid = 1;
        route.waypoints = {a, b};
        return route;
    };
    CVI_RoadArrow* kept = vis.RoadArrow();
    const struct
    {
        TVec2 unit, roadA, roadB;
    } aims[] = {{{100, 100}, {200, 200}, {900, 900}}, {{100, 100}, {300, 200}, {1900, 2900}}};
    for (const auto& aim : aims)
    {
        ASSERT_TRUE(vis.ShowRoadArrow(aim.unit, aim.roadA, aim.roadB));
        EXPECT_EQ(vis.RoadArrow(), kept) << "the same arrow takes every route";
        EXPECT_EQ(kept->dead, 0);
        EXPECT_EQ(kept->visible, 1);
        EXPECT_EQ(kept->width, kOrderArrowWidth);
        EXPECT_TRUE(kept->HasPath());
        EXPECT_EQ(vis.MoveArrow(0)->visible, 1);
        EXPECT_FLOAT_EQ(vis.MoveArrow(0)->position.x, (aim.unit.x + aim.roadA.x) / 2)
            << "from the unit to the route's start";
    }
    EXPECT_EQ(searches, 2) << "one road search for each arrow shown";
}

// The range area's radii follow the zoom: 300 times it, or 500 with the ring at 375 when wide.
TEST_F(VisualizationOnWorld, RangeRadiiFollowTheZoom)
{
    struct TCase
    {
        bool wide;
        float radius, current;
    } cases[] = {{false, 300.0f, 300.0f}, {true, 500.0f, 375.0f}};
    for (const TCase& c : cases)
    {
        camera.SetFromAngles({50000, 50000, 20000}, 0.0f, -1.0f);
        vis.ShowRangeArea({50000, 50000}, c.wide);
        float zoom = camera.ZoomScale();
        EXPECT_FLOAT_EQ(vis.RangeArea()->radius, zoom * c.radius);
        EXPECT_FLOAT_EQ(vis.RangeArea()->CurrentRadius(), zoom * c.current);
        camera.SetFromAngles({50000, 50000, 90000}, 0.0f, -1.0f);
        zoom = camera.ZoomScale();
        vis.OnCameraUpdate(camera);
        EXPECT_FLOAT_EQ(vis.RangeArea()->radius, zoom * c.radius) << "follows the new zoom";
        EXPECT_FLOAT_EQ(vis.RangeArea()->CurrentRadius(), zoom * c.current);
        EXPECT_EQ(vis.farView, zoom > 3.0f ? 1 : 0);
    }
}

// Releasing kills the visuals (the world deletes them at its sweep) and leaves the manager empty.
TEST_F(VisualizationOnWorld, ReleasingKillsTheVisuals)
{
    CVI_MoveArrow* arrow = vis.MoveArrow(0);
    CVI_Area* area = vis.RangeArea();
    vis.ReleaseVisuals();
    EXPECT_EQ(arrow->dead, 1);
    EXPECT_EQ(area->dead, 1);
    EXPECT_EQ(vis.MoveArrow(0), nullptr);
    EXPECT_FALSE(vis.HasVisuals());
    vis.ShowOrderArrow({0, 0}, {1, 1});
    EXPECT_FALSE(vis.ShowRoadArrow({0, 0}, {1, 1}, {2, 2}));
}

// The terrain takes terrainSwitch, and the savings take it back; the reduced scene skips the
// forest and the rivers pass, the weather switch the weather; the river names reach the world.
TEST_F(VisualizationOnWorld, TheAddOnsReadTheirSwitches)
{
    auto* terrain = static_cast<CGWA_Terrain*>(world.FindAddOn(ADDON_TERRAIN));
    auto* forest = static_cast<CGWA_Forest*>(world.FindAddOn(ADDON_FOREST));
    auto* weather = static_cast<CGWA_Weather*>(world.FindAddOn(ADDON_WEATHER));
    ASSERT_TRUE(terrain && forest && weather);
    EXPECT_FALSE(terrain->SimpleBranch());
    vis.terrainSwitch = 1;
    vis.CreateVisuals(world);
    EXPECT_EQ(terrain->simpleTerrain, 1);
    terrain->simpleTerrain = 0;
    TestSupport::CTempFolder folder;
    TestSupport::CScopedWorkingFolder working(folder.Path());
    vis.SaveVisFlags();
    EXPECT_EQ(vis.terrainSwitch, 0) << "written from the terrain's own switch";

    // A river of the world: the rivers pass draws it (storing the frame's scroll) only while the
    // scene is not reduced.
    TRiverRecord record;
    record.banks = {{0.0f, 100.0f}, {0.0f, -100.0f}, {500.0f, 100.0f}, {500.0f, -100.0f}};
    const std::vector<uint8_t> file = EncodeRiversFile({record});
    folder.Write("DATA/WORLD/Rivers.DAT", std::string(file.begin(), file.end()));
    ASSERT_EQ(world.LoadRivers(), 0);
    ASSERT_EQ(world.Rivers().size(), 1u);
    const TRiver& river = *world.Rivers()[0];
    g_frameClock.totalMilliseconds = 62;

    world.Render();
    EXPECT_TRUE(forest->DrawsThisFrame());
    EXPECT_TRUE(weather->Current()->Initialised()) << "the weather's first frame loads its effect";
    EXPECT_FLOAT_EQ(river.scroll, 0.0015625f) << "drawn";
    EXPECT_TRUE(world.RiversPassOn());
    vis.reducedScene = 1;
    vis.showWeather = 0;
    g_frameClock.totalMilliseconds = 93;
    world.Render();
    EXPECT_FALSE(forest->DrawsThisFrame());
    EXPECT_TRUE(device.weatherDraws.empty()) << "the weather switched off draws nothing";
    EXPECT_FLOAT_EQ(river.scroll, 0.0015625f) << "the rivers pass is skipped in the reduced scene";
    g_frameClock = TFrameClock{};
    EXPECT_FALSE(world.RiversPassOn());
    EXPECT_TRUE(terrain->SimpleBranch());

    vis.SetShowRivers(false);
    EXPECT_FALSE(world.RiverLabelsShown());
    vis.SetShowRivers(true);
    EXPECT_TRUE(world.RiverLabelsShown());
}

// The page prints its lines; W raises the light's red, SHIFT+F lowers the ambient blue, and the
// world takes the new light at once. The per-frame update and a page frame without a key leave
// the world's light (the game's daylight) as it is.
TEST_F(VisualizationOnWorld, TheTracePageTunesTheLight)
{
    CDebugDrawMgr debug;
    world.ambientColour[0] = 0.3f;
    world.lightDirection = {-1.0f, 0.0f, 0.0f};
    vis.OnCameraUpdate(camera);
    vis.TraceVisualization(debug, TVisTraceKeys{});
    EXPECT_EQ(world.ambientColour[0], 0.3f);
    EXPECT_EQ(world.lightDirection.x, -1.0f);
    debug.ClearFrame();
    TVisTraceKeys keys;
    keys.w = true;
    vis.TraceVisualization(debug, keys);
    EXPECT_FLOAT_EQ(vis.lightColour[0], 1.1f);
    EXPECT_FLOAT_EQ(world.lightColour[0], 1.1f);
    keys = {};
    keys.shift = true;
    keys.f = true;
    keys.left = true;
    const TVec3 before = vis.lightDirection;
    vis.TraceVisualization(debug, keys);
    EXPECT_FLOAT_EQ(vis.ambientColour[2], 0.78f);
    EXPECT_NEAR(std::atan2(vis.lightDirection.y, vis.lightDirection.x) - std::atan2(before.y, before.x), 0.0349066f,
                1e-5f);
    EXPECT_NEAR(vis.lightDirection.z, before.z, 1e-5f);
    // Two frames of 17 lines each: the light's 13, then the marker styles' 4.
    ASSERT_EQ(debug.Texts().size(), 34u);
    EXPECT_EQ(debug.Texts()[0].text, "Table Border visible:");
    EXPECT_EQ(debug.Texts()[1].text, "                      FALSE");
    EXPECT_EQ(debug.Texts()[2].text, "WER        -> increase RGB directional light");
    EXPECT_EQ(debug.Texts()[27].text, "                 0.75  0.74  0.78 ");
    EXPECT_EQ(debug.Texts()[29].text.substr(0, 1), "(");
}
// The border over a started graphics manager with a border model in the working folder: shown
// while any piece passes the camera's view test and the user's border setting is on.
class VisualizationBorder : public GraphicsTest::CGraphicsMgrTest
{
protected:
    void SetUp() override
    {
        CGraphicsMgrTest::SetUp();
        GraphicsTest::WriteBytes("DATA/GRAPHICS/3DMODELS/060_TableBorder/060_TableBorder.MODEL",
                                 ModelFixtures::Bytes(ModelFixtures::FullModel(true, 3, 0)));
        m_graphics->Camera()->Hooks().mapRect = [](TRectF& rect)
        {
            rect = kMap;
            return true;
        };
        m_world = std::make_unique<CGRWorld>(m_recorder, *m_graphics->Camera(), m_setup);
        ASSERT_EQ(m_world->Init(), 0);
        m_vis = std::make_unique<CVisualizationMgr>(m_setup);
        ASSERT_EQ(m_vis->CreateVisuals(*m_world), 0);
    }
    void TearDown() override
    {
        m_vis.reset();
        m_world.reset();
        m_graphics->Camera()->Hooks().mapRect = nullptr;
        CGraphicsMgrTest::TearDown();
    }
    // The camera at `eye` looking level along `forward`.
    bool VisibleLookingFrom(const TVec3& eye, const TVec3& forward)
    {
        CCamera& camera = *m_graphics->Camera();
        camera.SetFromVectors(eye, forward, {forward.y, -forward.x, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_vis->OnCameraUpdate(camera);
        return m_vis->TableBorder()->Visible();
    }

    CSetup m_setup;
    CRecordingWorldDevice m_recorder;
    std::unique_ptr<CGRWorld> m_world;
    std::unique_ptr<CVisualizationMgr> m_vis;
};

TEST_F(VisualizationBorder, TheBorderShowsOnlyWhileAPieceIsInViewAndTheSettingIsOn)
{
    ASSERT_NE(m_vis->TableBorder(), nullptr);
    EXPECT_FALSE(m_vis->TableBorder()->Visible()) << "made hidden";
    const TVec3 outsideSouth{50000.0f, -8000.0f, 2000.0f};
    EXPECT_TRUE(VisibleLookingFrom(outsideSouth, {0.0f, 1.0f, 0.0f}));
    EXPECT_FALSE(VisibleLookingFrom({50000.0f, -200000.0f, 1000.0f}, {0.0f, -1.0f, 0.0f}))
        << "all four pieces fail the view test";
    m_setup.profile.tableBorder = 0;
    EXPECT_FALSE(VisibleLookingFrom(outsideSouth, {0.0f, 1.0f, 0.0f})) << "the user's setting is off";
}

TEST(VisualizationLight, RotateDirectionPitchKeepsTheHeadingAndGivesAUnitDirection)
{
    const float pi = std::numbers::pi_v<float>;
    const float r = std::sqrt(0.5f);
    struct TCase
    {
        const char* name;
        TVec3 v;
        float angle;
        TVec3 want;
    } cases[] = {
        {"LevelRaisedAQuarterTurn", {2, 0, 0}, pi / 2, {0, 0, 1}},
        {"DiagonalRaisedHalfAQuarter", {3, 3, 0}, pi / 4, {0.5f, 0.5f, r}},
        {"DownwardRaisedToLevel", {0, -1, -1}, pi / 4, {0, -1, 0}},
        {"LoweredPastStraightDownGoesOver", {0, 1, -1}, -pi / 2, {0, -r, -r}},
        {"NoAngleOnlyNormalises", {0, 4, 3}, 0, {0, 0.8f, 0.6f}},
        {"StraightUpLeavesTheVerticalWithHeadingZero", {0, 0, 5}, -pi / 2, {1, 0, 0}},
    };
    for (const TCase& c : cases)
    {
        const TVec3 got = RotateDirectionPitch(c.v, c.angle);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.name;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.name;
        EXPECT_NEAR(got.z, c.want.z, 1e-5f) << c.name;
    }
}
} // namespace
