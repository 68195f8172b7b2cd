// Runs the real game program at noon with the camera low over two bridges of the whole-map battle,
// looking across each bridge from 1.6 km at the lowest pitch a player may take, once as shipped
// and once with the bridge left out, and reads where the bridge's deck is drawn: it reaches the
// two points where the roads off its ends start, no farther, and stands over the river's water
// between them.
#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Graphics/Camera.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace BridgeDecksRunTest
{
constexpr const char* kBattle = "05_TheBattle.bat";
constexpr int32_t kWidth = 1280, kHeight = 720;
// The lowest pitch the set-up lets a player take, and how far from the bridge the eye stands.
constexpr float kPitchDegrees = -20.0f;
constexpr float kDistance = 1600.0f;
constexpr float kDegrees = 3.14159265f / 180.0f;
constexpr float kFieldOfView = 0.785398f;

// A bridge as the map traced it: its name key, its centre, and where the roads off its two ends
// start.
struct TTracedBridge
{
    std::string name;
    TVec3 centre;
    TVec3 ends[2];
};

TTracedBridge TracedBridge(const std::string& name)
{
    TTracedBridge bridge{name, {}, {}};
    TestSupport::CShippedPack pack;
    std::string why;
    EXPECT_EQ(pack.Open(why), 0) << why;
    const TestSupport::CScopedWorkingFolder cwd(TestSupport::RunDir());
    CRoadNetwork roads;
    EXPECT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    EXPECT_EQ(roads.LoadRoadGraphCache(), 0);
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        if (node->name != MakeNameKey(name.c_str()) || node->edges.size() != 2)
            continue;
        bridge.name = node->name.text;
        bridge.centre = node->position;
        for (size_t k = 0; k < 2; ++k)
        {
            const TRoadEdge* edge = node->edges[k];
            if (!edge->points.empty())
                bridge.ends[k] = edge->a == node.get() ? edge->points.front() : edge->points.back();
        }
    }
    EXPECT_NE(bridge.centre.x, 0.0f) << name << " is no bridge of the map";
    return bridge;
}

// The view across a bridge: the eye stands kDistance back from its centre, square to its axis,
// looking down at the lowest pitch towards the middle of the deck.
struct TView
{
    TVec3 eye;
    float yaw = 0.0f;
};

TView ViewAcross(const TTracedBridge& bridge, float deckZ)
{
    const float ax = bridge.ends[1].x - bridge.ends[0].x, ay = bridge.ends[1].y - bridge.ends[0].y;
    TView view;
    view.yaw = std::atan2(ax, -ay); // square to the axis
    const float level = kDistance * std::cos(kPitchDegrees * kDegrees);
    view.eye = {bridge.centre.x - level * std::cos(view.yaw), bridge.centre.y - level * std::sin(view.yaw),
                deckZ - kDistance * std::sin(kPitchDegrees * kDegrees)};
    return view;
}

// Where a world point shows in the picture: the game's camera set to the view's angles gives
// the eye's axes, and the device's projection (45 degrees high) the scale.
TVec2 OnScreen(const TView& view, const TVec3& point)
{
    CSetup::TCamera setup;
    CCamera camera;
    camera.Init(setup, {});
    camera.SetFromAngles(view.eye, view.yaw, kPitchDegrees * kDegrees);
    const TVec3 d = Vec3Sub(point, view.eye);
    const float ahead = Vec3Dot(d, camera.Forward());
    const float scale = 1.0f / std::tan(0.5f * kFieldOfView);
    const float x =
        scale * static_cast<float>(kHeight) / static_cast<float>(kWidth) * Vec3Dot(d, camera.Right()) / ahead;
    const float y = scale * Vec3Dot(d, camera.Up()) / ahead;
    return {(x + 1.0f) * 0.5f * kWidth, (1.0f - y) * 0.5f * kHeight};
}

// The battle at noon of a clear day, without bridge guardians, with `bridge` left out when
// `left` is set, and the developer set-up opening it at the view's angles.
void WriteBattle(const TestSupport::CTempFolder& folder, const TView& view, const std::string& bridge, bool left)
{
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/" + kBattle);
    const size_t time = battle.find(".TIME_START");
    ASSERT_NE(time, std::string::npos);
    battle.replace(time, battle.find('\n', time) - time, ".TIME_START\t\t \"1944/12/23 - 12:00\"\r");
    EXPECT_TRUE(TestSupport::ReplaceFirst(battle, ".ADD_BRIDGE_GUARDIANS\t\t TRUE", ".ADD_BRIDGE_GUARDIANS\t\t FALSE"));
    if (left)
        battle.insert(battle.find("    .PLAYING_AREA"), "    .EXCLUDED_MAPENTS ( \"" + bridge + "\" )\r\n");
    folder.Write("DATA/WORLD/Decks.BAT", battle);
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    EXPECT_TRUE(TestSupport::ReplaceFirst(setupDev, ".ANGLES_START               ( -90 -60 )",
                                          ".ANGLES_START               ( " +
                                              std::to_string(static_cast<int>(std::lround(view.yaw / kDegrees))) + " " +
                                              std::to_string(static_cast<int>(kPitchDegrees)) + " )"));
    EXPECT_TRUE(TestSupport::ReplaceFirst(setupDev, ".BATTLE_FILE                    \"01_FirstLight.BAT\"",
                                          ".BATTLE_FILE                    \"Decks.BAT\""));
    folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
}

TestSupport::TScreenshot Picture(const TView& view, const std::string& bridge, bool left)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    WriteBattle(folder, view, bridge, left);
    folder.Write("Shot.txt", "3 shot OUTPUT/Deck.png\n4 quit\n");
    const std::string path = folder.Make("OUTPUT/Deck.png");
    const std::string camera = std::to_string(static_cast<int>(view.eye.x)) + "," +
                               std::to_string(static_cast<int>(view.eye.y)) + "," +
                               std::to_string(static_cast<int>(view.eye.z));
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                         "--headless --start-mode MODE_GAME --camera-start " + camera +
                                             " --quit-after-frames 10 --input-script Shot.txt");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot));
    return shot;
}

bool Differs(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)) > 12)
            return true;
    return false;
}

class BridgeDecksRun : public testing::TestWithParam<const char*>
{
};

TEST_P(BridgeDecksRun, TheDeckMeetsBothRoadsOverTheWater)
{
    const TTracedBridge bridge = TracedBridge(GetParam());
    ASSERT_FALSE(HasFailure());
    const float deckZ = 0.5f * (bridge.ends[0].z + bridge.ends[1].z);
    const TView view = ViewAcross(bridge, deckZ);
    const TestSupport::TScreenshot with = Picture(view, bridge.name, false);
    const TestSupport::TScreenshot without = Picture(view, bridge.name, true);
    ASSERT_EQ(with.width, static_cast<uint32_t>(kWidth));
    ASSERT_EQ(without.width, static_cast<uint32_t>(kWidth));

    // The deck runs across the picture between the two road starts: along the line joining them,
    // the changed pixels reach within a few pixels of each start and stop there.
    const TVec2 a = OnScreen(view, bridge.ends[0]), b = OnScreen(view, bridge.ends[1]);
    const float span = std::hypot(b.x - a.x, b.y - a.y);
    ASSERT_GT(span, 100.0f) << "the bridge is seen end on";
    const TVec2 along{(b.x - a.x) / span, (b.y - a.y) / span};
    float first = span, last = 0.0f;
    int32_t changed = 0;
    for (float t = -0.25f * span; t <= 1.25f * span; t += 1.0f)
        for (float lift = -6.0f; lift <= 2.0f; lift += 1.0f)
        {
            const int32_t x = static_cast<int32_t>(std::lround(a.x + along.x * t));
            const int32_t y = static_cast<int32_t>(std::lround(a.y + along.y * t + lift));
            if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || !Differs(with.Rgb(x, y), without.Rgb(x, y)))
                continue;
            ++changed;
            first = std::min(first, t);
            last = std::max(last, t);
        }
    EXPECT_GT(changed, static_cast<int32_t>(span)) << GetParam() << ": no deck between its road starts";
    EXPECT_NEAR(first, 0.0f, 0.04f * span) << GetParam() << ": the deck's first end is not at its road";
    EXPECT_NEAR(last, span, 0.04f * span) << GetParam() << ": the deck's second end is not at its road";

    // Under the deck's middle, without the bridge, lies the water: darker by far than the ground
    // just beyond either road start (most of a short row, clear of the cursor below).
    auto brightness = [&without](TVec2 at, int32_t dx)
    {
        const uint32_t rgb = without.Rgb(static_cast<int32_t>(at.x) + dx, static_cast<int32_t>(at.y) - 2);
        return static_cast<int32_t>((rgb >> 16 & 0xFFu) + (rgb >> 8 & 0xFFu) + (rgb & 0xFFu));
    };
    const TVec2 beyondA{a.x - along.x * 10.0f, a.y - along.y * 10.0f + 6.0f};
    const TVec2 beyondB{b.x + along.x * 10.0f, b.y + along.y * 10.0f + 6.0f};
    const int32_t ground = std::min(brightness(beyondA, 0), brightness(beyondB, 0));
    const TVec2 middle = OnScreen(view, bridge.centre);
    int32_t water = 0;
    for (int32_t dx = -8; dx <= 8; dx += 4)
        water += brightness(middle, dx) * 10 < ground * 7 ? 1 : 0;
    EXPECT_GE(water, 4) << GetParam() << ": no water under the deck's middle";
}

INSTANTIATE_TEST_SUITE_P(Shipped, BridgeDecksRun, testing::Values("Velbach Bridge 3", "Morvelle Bridge 7"),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, 7); });
} // namespace BridgeDecksRunTest
