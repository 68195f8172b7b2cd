// A loaded game goes on exactly as the game that was never saved: the battle view's save probe
// saves a battle at every tick of short windows around the moments a save is most likely to lose
// something (an order given and on its way, a supply request and its delivery, a domination
// update, an air group taking off and flying, a bridge blown or a mine hit), loads each save and
// plays it on, and every tick's checksum and the game reached must equal the unsaved game's.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kProbe = "--view battle --headless --quit-after-frames 1 --particles off ";

struct TProbeCase
{
    const char* name;
    std::string arguments;
    // The events whose windows must be found.
    std::vector<const char*> events;
};

void RunProbe(const TProbeCase& probe)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", folder.Path(), kProbe + probe.arguments);
    const std::string lines = TestSupport::TextOfLinesStarting(run.out, "probe");
    EXPECT_EQ(run.exitCode, 0) << probe.name << "\n" << lines << run.err;
    for (const char* event : probe.events)
        EXPECT_NE(lines.find(std::string("probe window ") + event + " at tick "), std::string::npos)
            << probe.name << ": no " << event << " window\n"
            << lines;
    unsigned saves = 0, identical = 0, ahead = 0;
    const size_t done = lines.find("probe done: ");
    ASSERT_NE(done, std::string::npos) << probe.name << "\n" << lines << run.err;
    ASSERT_EQ(std::sscanf(lines.c_str() + done, "probe done: %u saves, %u identical for %u ticks", &saves, &identical,
                          &ahead),
              3)
        << lines;
    // Three saves a window, fewer only where two windows overlap.
    EXPECT_GE(saves, 3u) << lines;
    EXPECT_EQ(identical, saves) << probe.name << "\n" << lines;
}
} // namespace

// Battle 01 with its scripted orders: saves around the first order (given, on its way, carried
// out) and around a domination update, which the computer's next decisions read.
TEST(SaveProbeRun, TheFirstBattleWithItsOrdersGoesOnAlikeAfterEveryLoad)
{
    RunProbe({"battle 01 with orders",
              "--battle 01_FirstLight.BAT --orders DATA/DEV/01_FirstLight_Orders.txt --game-hours 0.15 "
              "--probe-saves order@5,domination@700 150",
              {"order", "domination"}});
}

// Battle 01 with every battalion out of supplies: saves around the first request served and the
// first delivery arriving.
TEST(SaveProbeRun, TheFirstBattleOutOfSuppliesGoesOnAlikeAroundItsRequestsAndDeliveries)
{
    RunProbe({"battle 01 without supplies",
              "--battle 01_FirstLight.BAT --start-supplies 0 --game-hours 0.2 --probe-saves request,delivery 150",
              {"request", "delivery"}});
}

// Battle 09 with its scripted orders and the computer passive: saves around the first scripted
// order and around the pioneers blowing Morvelle Bridge 16.
TEST(SaveProbeRun, TheRiverBattleGoesOnAlikeAroundItsOrdersAndABridgeBlown)
{
    RunProbe({"battle 09",
              "--battle 09_TheRiverLine.bat --passive-computer --orders DATA/DEV/09_TheRiverLine_Orders.txt "
              "--game-hours 2.2 --probe-saves order@5,structure 150",
              {"order", "structure"}});
}

// Battle 12's air war: saves as the first raid takes off and while it flies, long enough for the
// loss tests of the flight (one each 120 game seconds) to come.
TEST(SaveProbeRun, TheAirWarGoesOnAlikeAfterALoadAtTakeOffAndInFlight)
{
    RunProbe({"battle 12", "--battle 12_Counterattack.bat --game-hours 0.4 --probe-saves launch,3000 350", {"launch"}});
}
