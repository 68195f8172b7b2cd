// Runs the real game program over the river town nearest the first battle's ground: a copy of the
// first battle whose playing area reaches the town (at noon, without weather or bridge guardians),
// the camera 2.5 km over the town's bridge looking 60 degrees down, once as shipped and once with
// the town and its bridge left out. Up and down the river from the bridge the picture shows water
// in its valley; where the road meets the river the bridge's deck covers the water; on the town's
// bank its houses stand, and they go with the town.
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
#include <utility>

namespace RiverTownRunTest
{
constexpr float kCameraHeight = 2500.0f;
constexpr int32_t kMiddleX = 640, kMiddleY = 360;
// Ground metres per picture column across the middle of the picture from this height (the 45
// degree field of view at 2.9 km along the line of sight, 16:9).
constexpr float kMetresPerColumn = 3.32f;

struct TRiverTown
{
    std::string town, bridge;
    float townX = 0.0f, townY = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f; // the bridge
};

// The town whose bridge leads straight to the village across the river, nearest the first
// battle's ground.
TRiverTown NearestRiverTown()
{
    TestSupport::CShippedPack pack;
    std::string why;
    EXPECT_EQ(pack.Open(why), 0) << why;
    CRoadNetwork roads;
    EXPECT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    TRiverTown found;
    float nearest = 1e9f;
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
    {
        if ((node->kind != ENT_BRIDGE_LIGHT && node->kind != ENT_BRIDGE_HEAVY) || node->edges.size() != 2)
            continue;
        const TRoadNode* a = node->edges[0]->Other(node.get());
        const TRoadNode* b = node->edges[1]->Other(node.get());
        if (b->kind == ENT_TOWN)
            std::swap(a, b);
        if (a->kind != ENT_TOWN || b->kind != ENT_VILLAGE)
            continue;
        const float distance = std::hypot(node->position.x - 95000.0f, node->position.y - 208000.0f);
        if (distance < nearest)
        {
            nearest = distance;
            found = {a->name.text,     node->name.text,  a->position.x,   a->position.y,
                     node->position.x, node->position.y, node->position.z};
        }
    }
    return found;
}

// The picture from over the town's bridge, with or without the town and its bridge.
TestSupport::TScreenshot RiverTownPicture(const TRiverTown& place, bool leftOut)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    EXPECT_TRUE(TestSupport::ReplaceFirst(setupDev, ".BATTLE_FILE                    \"01_FirstLight.BAT\"",
                                          ".BATTLE_FILE                    \"River_Town.BAT\""));
    EXPECT_TRUE(TestSupport::ReplaceFirst(setupDev, ".USE_WEATHER                    YES",
                                          ".USE_WEATHER                    NO "));
    folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    std::string battle = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/WORLD/01_FirstLight.BAT");
    EXPECT_TRUE(TestSupport::ReplaceFirst(battle, ".ADD_BRIDGE_GUARDIANS\t\t TRUE", ".ADD_BRIDGE_GUARDIANS\t\t FALSE"));
    EXPECT_TRUE(TestSupport::ReplaceFirst(battle, ".TIME_START\t\t \"1944/12/16 - 06:00\"",
                                          ".TIME_START\t\t \"1944/12/16 - 12:00\""));
    // The playing area grows to take in the town with the battle's own ground.
    const int32_t west = std::min(80000, static_cast<int32_t>(place.x) - 15000);
    const int32_t south = std::min(193000, static_cast<int32_t>(place.y) - 15000);
    const int32_t east = std::max(110000, static_cast<int32_t>(place.x) + 15000);
    const int32_t north = std::max(223000, static_cast<int32_t>(place.y) + 15000);
    EXPECT_TRUE(TestSupport::ReplaceFirst(
        battle, ".POS\t\t ( 80000.0  193000.0 )\r\n        .SIZE\t\t ( 30000.0  30000.0 )",
        ".POS\t\t ( " + std::to_string(west) + ".0  " + std::to_string(south) + ".0 )\r\n        .SIZE\t\t ( " +
            std::to_string(east - west) + ".0  " + std::to_string(north - south) + ".0 )"));
    if (leftOut)
        battle.insert(battle.find("    .PLAYING_AREA"),
                      "    .EXCLUDED_MAPENTS ( \"" + place.town + "\" \"" + place.bridge + "\" )\r\n");
    folder.Write("DATA/WORLD/River_Town.BAT", battle);
    const TestSupport::TPictureRun town =
        TestSupport::PictureFromAbove(folder, "Town.png", "", place.x, place.y, place.z, kCameraHeight);
    EXPECT_EQ(town.run.exitCode, 0) << town.run.err;
    EXPECT_TRUE(town.read);
    return town.shot;
}

// The river's water: dark and blue.
bool RiverTownWater(uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFFu), g = static_cast<int>(rgb >> 8 & 0xFFu),
              b = static_cast<int>(rgb & 0xFFu);
    return b > r + 8 && r + g + b < 3 * 140;
}

// A red tiled roof.
bool RiverTownRoof(uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFFu), g = static_cast<int>(rgb >> 8 & 0xFFu),
              b = static_cast<int>(rgb & 0xFFu);
    return r > g + 50 && r > b + 50;
}

TEST(RiverTownRun, TheTownStandsByItsBridgeOverTheRiverInItsValley)
{
    const TRiverTown place = NearestRiverTown();
    ASSERT_FALSE(place.town.empty()) << "no town at the end of a bridge";
    const TestSupport::TScreenshot with = RiverTownPicture(place, false);
    const TestSupport::TScreenshot without = RiverTownPicture(place, true);
    ASSERT_EQ(with.width, 1280u);
    ASSERT_EQ(without.width, 1280u);
    // The river runs through the bridge: below it (nearer the camera) down the middle column the
    // picture without the bridge shows water nearly all the way.
    int32_t water = 0, rows = 0;
    for (int32_t y = kMiddleY + 20; y < 700; ++y, ++rows)
        water += RiverTownWater(without.Rgb(kMiddleX, y)) ? 1 : 0;
    EXPECT_GE(water * 4, rows * 3) << water << " water pixels of " << rows << " down the river";
    // The deck: where the bridge stands the water shows without it and not with it.
    int32_t deck = 0;
    for (int32_t y = kMiddleY - 15; y <= kMiddleY + 15; ++y)
        for (int32_t x = kMiddleX - 40; x <= kMiddleX + 40; ++x)
            deck += RiverTownWater(without.Rgb(x, y)) && !RiverTownWater(with.Rgb(x, y)) ? 1 : 0;
    EXPECT_GT(deck, 300) << place.bridge << ": no deck over the water";
    // The houses: red roofs around where the town projects, which go with the town.
    const float east = (place.townX - place.x) / kMetresPerColumn;
    const int32_t townX = kMiddleX + static_cast<int32_t>(east);
    auto roofs = [&](const TestSupport::TScreenshot& shot)
    { return shot.Count(townX - 200, kMiddleY - 160, 400, 320, RiverTownRoof); };
    EXPECT_GT(roofs(with), 300) << place.town << " shows no houses about column " << townX;
    EXPECT_LT(roofs(without) * 10, roofs(with)) << place.town << "'s houses stay without it";
}
} // namespace RiverTownRunTest
