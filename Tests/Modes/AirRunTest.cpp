// The air war in the battle view: battle 12 with the weather switched off in a loose developer
// set-up (so the world counts as CLEAR), logged with --log-air. Over a whole day every game hour
// gets its line of planes lost and of the falling drops held (none but those still in the air),
// the computer's group flies a whole sortie, and the day saved at its middle and loaded in another
// run prints the same air and hour lines for its second half as the run that went on. The orders
// of Tests/Fixtures/Orders/AirRaid.txt (value orders giving the player's group bombers and
// fighters, then AIR_ATTACK on a town) are all submitted and fly the player's group there and back,
// its markers shown on the way; in battle 04 the orders of AirSupply.txt empty the group by a
// mission change (it stays on the ground), then drop crates that fall and land, and are no longer
// held once down. A game saved with groups in flight, or with crates falling, goes on after its
// load as the run that went on.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kAirRun =
    "--view battle --headless --quit-after-frames 1 --particles off --log-air --side allies";
constexpr const char* kRaidBattle = "12_Counterattack.bat";
constexpr const char* kSupplyBattle = "04_SpearheadNorth.bat";

// The lines that begin with "air ", in order.
std::string AirLines(const std::string& out)
{
    std::istringstream lines(out);
    std::string line, air;
    while (std::getline(lines, line))
        if (line.rfind("air ", 0) == 0)
            air += line + "\n";
    return air;
}

// The lines that begin with "air " or "hour ", in order.
std::string AirAndHourLines(const std::string& out)
{
    std::istringstream lines(out);
    std::string line, kept;
    while (std::getline(lines, line))
        if (line.rfind("air ", 0) == 0 || line.rfind("hour ", 0) == 0)
            kept += line + "\n";
    return kept;
}

size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The place ("at X Y") of the first air line of `group` (e.g. "Axis group 0") holding `passage`;
// empty when there is none.
std::string PlaceOf(const std::string& air, const std::string& group, const std::string& passage)
{
    std::istringstream lines(air);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(group + " ") != std::string::npos && line.find(passage) != std::string::npos)
        {
            const size_t at = line.find(" at ");
            return line.substr(at, line.find(" fighters") - at);
        }
    return "";
}

// A whole sortie of `group`: it takes off from home, bombs, turns home, lands where it took off
// and, refuelled, is ready again.
void ExpectWholeSortie(const std::string& air, const std::string& group)
{
    const std::string home = PlaceOf(air, group, "READY -> GOING_TO_TARGET");
    ASSERT_FALSE(home.empty()) << group << " never took off:\n" << air;
    EXPECT_FALSE(PlaceOf(air, group, "GOING_TO_TARGET -> BOMBING").empty()) << air;
    EXPECT_FALSE(PlaceOf(air, group, "BOMBING -> RETURNING").empty()) << air;
    EXPECT_EQ(PlaceOf(air, group, "RETURNING -> REFUELING"), home) << air;
    EXPECT_EQ(PlaceOf(air, group, "REFUELING -> READY"), home) << air;
}

class AirRun : public testing::Test
{
protected:
    // Links the run folder's data into the test's folder and gives it the developer set-up without
    // weather.
    void SetUp() override
    {
        TestSupport::LinkRunFolderData(m_folder.Path());
        std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
        ASSERT_TRUE(TestSupport::ReplaceFirst(setupDev, ".USE_WEATHER                    YES",
                                              ".USE_WEATHER                    NO "))
            << "the developer set-up names its weather switch";
        m_folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    }
    TestSupport::TProgramRun Run(int32_t hours, const std::string& extra = "", const char* battle = kRaidBattle) const
    {
        return TestSupport::RunInstalledProgram("velmarra-devview", m_folder.Path(),
                                                std::string(kAirRun) + " --battle " + battle + " --game-hours " +
                                                    std::to_string(hours) + extra);
    }
    static std::string Orders(const char* name)
    {
        return " --orders '" + TestSupport::SourceDir() + "/Tests/Fixtures/Orders/" + name + "'";
    }
    // Loads the game `whole` saved as S.DAT and plays it on to `hours` with `extra`: the air and
    // hour lines it prints must be those `whole` printed after its save.
    void ExpectLoadedGoesOnAsTheRunThatWentOn(const TestSupport::TProgramRun& whole, int32_t hours,
                                              const std::string& extra = "") const
    {
        const size_t saved = whole.out.find("saved S.DAT at tick ");
        ASSERT_NE(saved, std::string::npos) << whole.out;
        const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
            "velmarra-devview", m_folder.Path(),
            std::string(kAirRun) + " --load S.DAT --game-hours " + std::to_string(hours) + extra);
        ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
        ASSERT_NE(loaded.out.find("loaded S.DAT at tick "), std::string::npos) << loaded.out;
        EXPECT_EQ(AirAndHourLines(loaded.out), AirAndHourLines(whole.out.substr(saved)))
            << "the loaded game goes on as the run that went on";
    }

    TestSupport::CTempFolder m_folder;
};

// A whole day, saved at its middle; the saved game loaded plays the second half.
TEST_F(AirRun, EveryHourLogsThePlanesLostAndADaySavedAtItsMiddleGoesOnAlikeAfterItsLoad)
{
    constexpr int32_t kHours = 24;
    const TestSupport::TProgramRun first = Run(kHours, " --save-at " + std::to_string(kHours / 2) + " S.DAT");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string air = AirLines(first.out);
    EXPECT_EQ(CountOf(air, "air losses allies fighters "), static_cast<size_t>(kHours)) << first.out;
    // Every hour the falling drops held are those still in the air, each with its sprite.
    const std::vector<std::string> drops = TestSupport::LinesStarting(air, "air drops ");
    EXPECT_EQ(drops.size(), static_cast<size_t>(kHours)) << air;
    for (const std::string& line : drops)
    {
        unsigned falling = 0, records = 0;
        int sprites = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "air drops falling %u records %u sprites %d", &falling, &records, &sprites),
                  3)
            << line;
        EXPECT_EQ(records, falling) << line;
        EXPECT_EQ(sprites, static_cast<int>(falling)) << line;
    }
    // The computer flies its own raids.
    ExpectWholeSortie(air, "Axis group 0");
    ExpectLoadedGoesOnAsTheRunThatWentOn(first, kHours);
}

// The raid of AirRaid.txt in battle 12, saved after its first hour with the computer's raid on
// its way out and the player's group flying home, and loaded in another run: every air line and
// hour line after the save (the state changes, the planes lost on the way, the checksum that sees
// the groups' planes and cargo) is the one the run that went on printed.
TEST_F(AirRun, TheRaidsOrdersAreAllSubmittedAndAGameSavedWithGroupsInFlightGoesOnAsTheRunThatWentOn)
{
    const TestSupport::TProgramRun run = Run(3, Orders("AirRaid.txt") + " --save-at 1 S.DAT");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(CountOf(run.out, "AirGroup_USA COMM_SET_VALUE: submitted\n"), 3u) << run.out;
    EXPECT_EQ(CountOf(run.out, "AirGroup_USA AIR_ATTACK: submitted\n"), 1u) << run.out;
    EXPECT_EQ(CountOf(run.out, "air losses allies fighters "), 3u) << run.out;
    // The player's group takes its bombers to the town and back.
    const std::string air = AirLines(run.out);
    EXPECT_NE(air.find("Allies group 0 READY -> GOING_TO_TARGET at 30000 200000 fighters 10 bombers 18"),
              std::string::npos)
        << air;
    EXPECT_NE(air.find("Allies group 0 GOING_TO_TARGET -> BOMBING at 164583 206420"), std::string::npos) << air;
    ExpectWholeSortie(air, "Allies group 0");
    // Launched at once, the player's group shows the home ring following it; the computer's group
    // never shows its markers.
    EXPECT_NE(air.find("Allies group 0 markers home on target off falling no"), std::string::npos) << air;
    EXPECT_EQ(air.find("Axis group 0 markers"), std::string::npos) << air;

    // Saved with both groups in flight, and planes lost after the save in the second hour.
    const size_t saved = run.out.find("saved S.DAT at tick ");
    ASSERT_NE(saved, std::string::npos) << run.out;
    const std::string before = AirLines(run.out.substr(0, saved));
    const std::string after = AirAndHourLines(run.out.substr(saved));
    ASSERT_NE(before.find("Axis group 0 READY -> GOING_TO_TARGET"), std::string::npos) << before;
    ASSERT_NE(before.find("Allies group 0 BOMBING -> RETURNING"), std::string::npos) << before;
    ASSERT_NE(after.find("Axis group 0 GOING_TO_TARGET -> BOMBING"), std::string::npos) << after;
    ASSERT_NE(after.find("Allies group 0 RETURNING -> REFUELING"), std::string::npos) << after;
    std::vector<std::string> lossesAfter = TestSupport::LinesStarting(after, "air losses ");
    ASSERT_GE(lossesAfter.size(), 2u) << after;
    lossesAfter.pop_back(); // the third hour's
    for (const std::string& losses : lossesAfter)
        ASSERT_EQ(losses.find("axis fighters 0 bombers 0 transporters 0"), std::string::npos)
            << "the computer's group loses planes after the save\n"
            << after;

    ExpectLoadedGoesOnAsTheRunThatWentOn(run, 3, Orders("AirRaid.txt"));
}

// A group aimed and then emptied by a mission change in the same tick stays on the ground. Then
// a supply drop at a daily launch hour: the target ring shows where the order aimed until the
// take-off, the home ring then follows the group, the transporters' crates fall over the drop
// point and all land, and the landed crates' records and sprites are gone by the next hour. The
// game saved at hour 2, the group flying home with its crates still falling, and loaded in another
// run goes on as the run that went on: the target ring comes back when the parcel lands, the
// crates fall on and land, the ring goes when the group is refuelled, at the same ticks.
TEST_F(AirRun, SupplyCratesFallOverTheMarkedTargetAndLand)
{
    const TestSupport::TProgramRun run = Run(4, Orders("AirSupply.txt") + " --save-at 2 S.DAT", kSupplyBattle);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string air = AirLines(run.out);
    EXPECT_EQ(CountOf(run.out, "AirGroup_USA AIR_ATTACK: submitted\n"), 2u) << run.out;
    EXPECT_EQ(CountOf(air, "Allies group 0 READY -> GOING_TO_TARGET"), 1u) << "the emptied group stayed home\n" << air;
    EXPECT_EQ(air.find("target on at 150000 330000"), std::string::npos) << air;
    const size_t aimed = air.find("Allies group 0 markers home off target on at 160000 340000 falling no");
    const size_t launched = air.find("Allies group 0 READY -> GOING_TO_TARGET");
    ASSERT_NE(aimed, std::string::npos) << air;
    ASSERT_NE(launched, std::string::npos) << air;
    EXPECT_LT(aimed, launched) << "the target shows while the group waits for 07:00\n" << air;
    EXPECT_NE(air.find("Allies group 0 markers home on target off falling no", launched), std::string::npos) << air;
    const size_t arrived = air.find("Allies group 0 GOING_TO_TARGET -> BOMBING");
    ASSERT_NE(arrived, std::string::npos) << air;
    const size_t falling = air.find("falling yes", arrived);
    ASSERT_NE(falling, std::string::npos) << air;
    EXPECT_NE(air.find("falling no", falling), std::string::npos) << air;
    EXPECT_EQ(CountOf(air, "air drops "), 4u) << air;
    const size_t lastDrops = air.rfind("air drops ");
    EXPECT_GT(lastDrops, falling) << air;
    EXPECT_EQ(air.substr(lastDrops), "air drops falling 0 records 0 sprites 0\n") << air;

    const size_t saved = run.out.find("saved S.DAT at tick ");
    ASSERT_NE(saved, std::string::npos) << run.out;
    const std::string after = AirAndHourLines(run.out.substr(saved));
    const size_t ringBack = after.find("Allies group 0 markers home on target on at 160000 340000 falling yes");
    ASSERT_NE(ringBack, std::string::npos) << "the save is taken while the crates fall\n" << after;
    const size_t landed = after.find("Allies group 0 markers home on target on at 160000 340000 falling no", ringBack);
    ASSERT_NE(landed, std::string::npos) << after;
    ASSERT_NE(after.find("Allies group 0 markers home on target off falling no", landed), std::string::npos) << after;
    const TestSupport::TProgramRun loaded = TestSupport::RunInstalledProgram(
        "velmarra-devview", m_folder.Path(),
        std::string(kAirRun) + " --load S.DAT --game-hours 4" + Orders("AirSupply.txt"));
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    ASSERT_NE(loaded.out.find("loaded S.DAT at tick "), std::string::npos) << loaded.out;
    EXPECT_EQ(AirAndHourLines(loaded.out), after);
}
} // namespace
