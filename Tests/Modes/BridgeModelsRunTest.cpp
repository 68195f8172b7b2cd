// Runs the real game program on the first battle with the camera over each bridge inside its
// playing area, once as shipped and once with the bridges left out of the battle (bridge guardians
// off in both), and compares the two pictures where the bridge projects: the bridge's model is
// drawn there, a deck as long as the bridge across the river beside its status icon, which stands
// above it.
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace BridgeModelsRunTest
{
constexpr const char* kBattle = "01_FirstLight.BAT";
// The battle's playing area (its PLAYING_AREA block).
constexpr float kAreaX = 80000.0f, kAreaY = 193000.0f, kAreaSide = 30000.0f;
// The camera stands this high over a bridge, looking down 60 degrees to the south (the developer
// set-up's start angles), so the bridge is at the middle of the 1280 x 720 picture.
constexpr float kCameraHeight = 1500.0f;
constexpr int32_t kMiddleX = 640, kMiddleY = 360;

struct TBridgeAt
{
    std::string name;
    float x, y, z;
};

std::vector<TBridgeAt> BattleBridges()
{
    TestSupport::CShippedPack pack;
    std::string why;
    EXPECT_EQ(pack.Open(why), 0) << why;
    CRoadNetwork roads;
    EXPECT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    std::vector<TBridgeAt> bridges;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        const TVec3& p = node->position;
        if ((node->kind == ENT_BRIDGE_LIGHT || node->kind == ENT_BRIDGE_HEAVY) && p.x >= kAreaX &&
            p.x <= kAreaX + kAreaSide && p.y >= kAreaY && p.y <= kAreaY + kAreaSide)
            bridges.push_back({node->name.text, p.x, p.y, p.z});
    }
    return bridges;
}

// A copy of the battle under `name`: without bridge guardians and, when `bridges` is not empty,
// with those bridges left out.
void WriteBattle(TestSupport::CTempFolder& folder, const std::string& name, const std::vector<TBridgeAt>& bridges)
{
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/" + kBattle);
    const std::string guardians = ".ADD_BRIDGE_GUARDIANS\t\t TRUE";
    const size_t at = battle.find(guardians);
    ASSERT_NE(at, std::string::npos);
    battle.replace(at, guardians.size(), ".ADD_BRIDGE_GUARDIANS\t\t FALSE");
    if (!bridges.empty())
    {
        std::string excluded = "    .EXCLUDED_MAPENTS (";
        for (const TBridgeAt& bridge : bridges)
            excluded += " \"" + bridge.name + "\"";
        excluded += " )\r\n";
        battle.insert(battle.find("    .PLAYING_AREA"), excluded);
    }
    folder.Write("DATA/WORLD/" + name, battle);
}

// The picture of the battle `name` from over `bridge`.
TestSupport::TScreenshot Picture(const std::string& name, const TBridgeAt& bridge)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    EXPECT_NE(setupDev.find(".ANGLES_START               ( -90 -60 )"), std::string::npos);
    const std::string key = ".BATTLE_FILE                    \"01_FirstLight.BAT\"";
    std::string named = setupDev;
    const size_t at = named.find(key);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        named.replace(at, key.size(), ".BATTLE_FILE                    \"" + name + "\"");
    folder.Write("DATA/SETUP/SetupDev.DTB", named);
    WriteBattle(folder, name, name == "Bridges_Left.BAT" ? std::vector<TBridgeAt>{bridge} : std::vector<TBridgeAt>{});
    const TestSupport::TPictureRun view =
        TestSupport::PictureFromAbove(folder, "Bridge.png", "", bridge.x, bridge.y, bridge.z, kCameraHeight);
    EXPECT_EQ(view.run.exitCode, 0) << view.run.err;
    EXPECT_TRUE(view.read);
    return view.shot;
}

bool Differs(uint32_t a, uint32_t b)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>(a >> shift & 0xFFu) - static_cast<int>(b >> shift & 0xFFu)) > 12)
            return true;
    return false;
}

TEST(BridgeModelsRun, EveryBridgeOfTheFirstBattleIsDrawnWhereItProjects)
{
    const std::vector<TBridgeAt> bridges = BattleBridges();
    ASSERT_FALSE(bridges.empty());
    for (const TBridgeAt& bridge : bridges)
    {
        const TestSupport::TScreenshot with = Picture("Bridges_Kept.BAT", bridge);
        const TestSupport::TScreenshot without = Picture("Bridges_Left.BAT", bridge);
        ASSERT_EQ(with.width, 1280u) << bridge.name;
        ASSERT_EQ(without.width, 1280u) << bridge.name;
        // The deck: changed pixels around the bridge's point, spread along its road (whatever
        // its heading) farther than its icon (some 60 pixels across, above the point) reaches.
        int32_t deck = 0, left = kMiddleX, right = kMiddleX, top = kMiddleY, bottom = kMiddleY;
        for (int32_t y = kMiddleY - 150; y < kMiddleY + 150; ++y)
            for (int32_t x = kMiddleX - 200; x < kMiddleX + 200; ++x)
                if (Differs(with.Rgb(x, y), without.Rgb(x, y)))
                {
                    ++deck;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        EXPECT_GT(deck, 600) << bridge.name << ": no bridge model where it projects";
        EXPECT_GT(std::hypot(right - left, bottom - top), 100.0)
            << bridge.name << ": the model is no longer than its icon";
    }
}
} // namespace BridgeModelsRunTest
