// The supply depots the roads put along their long connections, in the first battle: with every
// battalion starting nearly empty, the road depots hand supplies out within the first game hour;
// saved and loaded, the game keeps the same depots and goes on as the run that was not stopped. The game program
// itself, its camera over one of those depots, draws the depot's buildings where the ground beside them is bare.
#include "Game/Ent/EntKinds.h"
#include "Game/Logistics/RoadNetwork.h"
#include "RoadDepotsLines.h"
#include "ShippedPack.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace RoadDepotsRunTest
{
using namespace RoadDepotsLines;

// The first battle, every battalion starting nearly empty: the road depots the start made stand
// through the first game hour and hand supplies out of their stock. (Every battle's depots at its
// start, all inside its playing area, are read from its six hours' run, BattleHoursRun.)
TEST(RoadDepotsRunProgram, TheFirstBattlesEmptyBattalionsAreSuppliedFromItsRoadDepotsWithinAnHour)
{
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view battle --headless --quit-after-frames 1 --particles off --battle 01_FirstLight.BAT "
        "--game-hours 1 --start-supplies 1");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TRoadDepotsLine depots = ReadRoadDepotsLine(run.out);
    ASSERT_TRUE(depots.printed) << run.out;
    EXPECT_GT(depots.count, 0) << "no long road of the battle got a depot";
    EXPECT_EQ(depots.outside, 0) << "a depot outside the playing area can be neither reached nor held";
    EXPECT_EQ(depots.at.size(), static_cast<size_t>(depots.count));
    const std::vector<std::string> hourLines = TestSupport::LinesStarting(run.out, "hour ");
    ASSERT_EQ(hourLines.size(), 1u) << run.out;
    const TRoadDepotsHour hour = ReadRoadDepotsHour(hourLines[0]);
    ASSERT_TRUE(hour.printed) << hourLines[0];
    EXPECT_EQ(hour.count, depots.count) << "the depots made at the start stand through the hour";
    EXPECT_GT(hour.handed, 0.0f) << "the empty battalions were supplied from the road depots";
    EXPECT_LT(hour.stock, hour.capacity) << "what the road depots handed out left their stock";
}

// The first battle saved after its first hour and loaded in another run (its game hours count from
// the battle's start): the loaded game has the road depots of the game it was saved from (no
// second set made, none lost), and its second hour (the entity count, the world's checksum and the
// road depots' stock and hand-outs among it) is the one of the run that was not stopped.
TEST(RoadDepotsRunProgram, ASavedGameKeepsItsRoadDepotsAndGoesOnAsTheRunThatWasNotStopped)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string battle =
        "--view battle --headless --quit-after-frames 1 --particles off --battle 01_FirstLight.BAT ";
    const TestSupport::TProgramRun whole = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(), battle + "--game-hours 2 --start-supplies 1 --save-at 1 S.DAT");
    ASSERT_EQ(whole.exitCode, 0) << whole.err;
    ASSERT_NE(whole.out.find("saved S.DAT at tick "), std::string::npos) << whole.out;
    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --load S.DAT --game-hours 2");
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    const TRoadDepotsLine before = ReadRoadDepotsLine(whole.out);
    const TRoadDepotsLine after = ReadRoadDepotsLine(loaded.out);
    ASSERT_TRUE(before.printed && after.printed) << whole.out << loaded.out;
    EXPECT_GT(before.count, 0);
    EXPECT_EQ(after.count, before.count);
    ASSERT_EQ(after.at.size(), before.at.size());
    for (size_t i = 0; i < before.at.size(); ++i)
    {
        EXPECT_EQ(after.at[i].x, before.at[i].x) << "depot " << i;
        EXPECT_EQ(after.at[i].y, before.at[i].y) << "depot " << i;
    }
    const std::vector<std::string> wholeHours = TestSupport::LinesStarting(whole.out, "hour ");
    ASSERT_EQ(wholeHours.size(), 2u) << whole.out;
    EXPECT_EQ(TestSupport::LinesStarting(loaded.out, "hour "), std::vector<std::string>{wholeHours[1]});
    EXPECT_TRUE(ReadRoadDepotsHour(wholeHours[1]).printed) << wholeHours[1];
}

// The ground height under a road node of the shipped map at (x, y); false when no node stands
// there.
bool RoadNodeHeight(float x, float y, float& z)
{
    TestSupport::CShippedPack pack;
    std::string why;
    EXPECT_EQ(pack.Open(why), 0) << why;
    CRoadNetwork roads;
    EXPECT_EQ(roads.Load("Roads.DAT", nullptr), 0);
    for (const std::unique_ptr<TRoadNode>& node : roads.Nodes())
        if (std::abs(node->position.x - x) < 1.0f && std::abs(node->position.y - y) < 1.0f)
        {
            z = node->position.z;
            return true;
        }
    return false;
}

// The depot's buildings: a light, nearly colourless grey, which neither the fields, the woods nor
// the roads of the map show.
bool DepotWallColour(uint32_t rgb)
{
    const int r = static_cast<int>(rgb >> 16 & 0xFFu), g = static_cast<int>(rgb >> 8 & 0xFFu),
              b = static_cast<int>(rgb & 0xFFu);
    const int low = std::min({r, g, b}), high = std::max({r, g, b});
    return low >= 0x70 && high - low <= 12;
}

// The game program (the developer set-up's first battle, its weather off so that no fog or rain
// veils the ground) with its camera 1500 over the first battle's first road depot, looking down 60
// degrees to the south: the depot stands at the middle of the 1280 x 720 picture, its buildings
// below its icon, and the ground as far to either side holds none of their colour.
TEST(RoadDepotsRunProgram, TheGameDrawsARoadDepotWhereItStands)
{
    const TestSupport::TProgramRun start = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(),
        "--view battle --headless --quit-after-frames 1 --particles off --battle 01_FirstLight.BAT --game-hours 0");
    ASSERT_EQ(start.exitCode, 0) << start.err;
    const TRoadDepotsLine depots = ReadRoadDepotsLine(start.out);
    ASSERT_TRUE(depots.printed && !depots.at.empty()) << start.out;
    const TDepotAt depot = depots.at.front();
    float ground = 0.0f;
    ASSERT_TRUE(RoadNodeHeight(depot.x, depot.y, ground)) << "the depot stands on a road node";

    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    ASSERT_NE(setupDev.find(".BATTLE_FILE                    \"01_FirstLight.BAT\""), std::string::npos);
    ASSERT_NE(setupDev.find(".ANGLES_START               ( -90 -60 )"), std::string::npos);
    ASSERT_TRUE(TestSupport::ReplaceFirst(setupDev, ".USE_WEATHER                    YES",
                                          ".USE_WEATHER                    NO "));
    folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    // The pointer rests away from the depot, in the picture's lower right.
    const TestSupport::TPictureRun view =
        TestSupport::PictureFromAbove(folder, "Depot.png", "1 move 1100 650\n", depot.x, depot.y, ground, 1500.0f);
    ASSERT_EQ(view.run.exitCode, 0) << view.run.err;
    ASSERT_TRUE(view.read);
    const TestSupport::TScreenshot& shot = view.shot;
    ASSERT_EQ(shot.width, 1280u);
    ASSERT_EQ(shot.height, 720u);
    // The buildings stand from the depot's point down, some 150 pixels wide; the boxes beside them
    // are as large, 320 pixels to either side.
    const auto walls = [&](int32_t left) { return shot.Count(left, 290, 180, 135, DepotWallColour); };
    const int32_t middle = walls(550), west = walls(230), east = walls(870);
    EXPECT_GT(middle, 3000) << "no depot buildings where the depot projects";
    EXPECT_GT(middle, 10 * std::max(west, east)) << "the ground beside the depot looks the same";
}
} // namespace RoadDepotsRunTest
