// Runs the battle view on a small battle of the demo map in which every battalion starts nearly
// empty: the Allied battalion on the Allied road asks for supplies and gets them from the cities,
// while its twin behind the Axis line asks in vain, runs dry and weakens. The hour lines count what
// each side's cities and depots hand out and how many of its battalions are dry; two runs print
// the same lines. The computer stays passive, so that only the supplies change the units.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kBattle = "Cut_Off.BAT";
constexpr const char* kSupplied = "Supplied Battalion";
constexpr const char* kCutOff = "Cut-off Battalion";

// What --show-unit printed of one battalion's supplies.
struct TUnitSupplies
{
    bool printed = false;
    float supplies = 0.0f, capacity = 0.0f, effectiveness = 0.0f;
    int unanswered = 0;
};

// One side's part of an hour line.
struct TSideHour
{
    float held = 0.0f, capacity = 0.0f, fromCities = 0.0f, fromDepots = 0.0f;
    int dry = -1;
};

struct THour
{
    TSideHour allies, axis;
};

// The "unit supplies" line that follows the named unit's place line.
TUnitSupplies UnitSupplies(const std::string& out, const std::string& name)
{
    TUnitSupplies unit;
    const size_t place = out.find("unit " + name + " at ");
    if (place == std::string::npos)
        return unit;
    const size_t line = out.find("unit supplies ", place);
    if (line == std::string::npos)
        return unit;
    unit.printed = std::sscanf(out.c_str() + line, "unit supplies %f of %f effectiveness %f unanswered %d",
                               &unit.supplies, &unit.capacity, &unit.effectiveness, &unit.unanswered) == 4;
    return unit;
}

bool ReadSide(const std::string& line, const char* side, TSideHour& hour)
{
    const std::string key = std::string(" supplies ") + side + " ";
    const size_t at = line.find(key);
    return at != std::string::npos &&
           std::sscanf(line.c_str() + at + key.size(), "%f/%f cities %f depots %f dry %d", &hour.held, &hour.capacity,
                       &hour.fromCities, &hour.fromDepots, &hour.dry) == 5;
}

std::vector<THour> Hours(const std::string& out)
{
    std::vector<THour> hours;
    for (const std::string& line : TestSupport::LinesStarting(out, "hour "))
    {
        THour hour;
        if (ReadSide(line, "allies", hour.allies) && ReadSide(line, "axis", hour.axis))
            hours.push_back(hour);
    }
    return hours;
}

TestSupport::TProgramRun RunCutOff(const std::string& folder)
{
    return TestSupport::RunInstalledProgram(
        "velmarra-devview", folder,
        std::string("--view battle --headless --quit-after-frames 1 --battle ") + kBattle +
            " --game-hours 3 --start-supplies 1 --particles off --passive-computer " + "--show-unit '" + kSupplied +
            "' --show-unit '" + kCutOff + "'");
}

TEST(SupplyRunProgram, TheCutOffBattalionRunsDryWhileItsTwinOnSuppliedGroundGetsDeliveries)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    folder.Write(std::string("DATA/WORLD/") + kBattle,
                 TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle));

    const TestSupport::TProgramRun first = RunCutOff(folder.Path());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("start supplies 1% for 4 battalions\n"), std::string::npos) << first.out;

    const TUnitSupplies supplied = UnitSupplies(first.out, kSupplied);
    const TUnitSupplies cutOff = UnitSupplies(first.out, kCutOff);
    ASSERT_TRUE(supplied.printed && cutOff.printed) << first.out;
    EXPECT_GT(supplied.supplies, 0.5f * supplied.capacity) << "the supplied battalion was filled up again";
    EXPECT_EQ(supplied.effectiveness, 1.0f);
    EXPECT_EQ(supplied.unanswered, 0);
    EXPECT_EQ(cutOff.supplies, 0.0f) << "nothing reaches the battalion behind the Axis line";
    EXPECT_LT(cutOff.effectiveness, 0.9f) << "a dry battalion weakens";
    EXPECT_GT(cutOff.effectiveness, 0.0f) << "but is not gone after two dry hours";
    EXPECT_GT(cutOff.unanswered, 0);

    const std::vector<THour> hours = Hours(first.out);
    ASSERT_EQ(hours.size(), 3u) << first.out;
    EXPECT_GT(hours[0].allies.fromCities, 0.0f) << "the Allied cities deliver in the first hour";
    EXPECT_GT(hours[0].axis.fromCities + hours[0].axis.fromDepots, 0.0f) << "and so do the Axis ones";
    EXPECT_EQ(hours[0].allies.dry, 0) << "no battalion is dry at the start";
    EXPECT_EQ(hours.back().allies.dry, 1) << "the cut-off battalion is";
    EXPECT_EQ(hours.back().axis.dry, 0);
    for (const THour& hour : hours)
        for (const TSideHour* side : {&hour.allies, &hour.axis})
        {
            EXPECT_GE(side->held, 0.0f);
            EXPECT_LE(side->held, side->capacity);
        }

    const TestSupport::TProgramRun second = RunCutOff(folder.Path());
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(TestSupport::LinesStarting(second.out, "hour "), TestSupport::LinesStarting(first.out, "hour "));
    EXPECT_EQ(TestSupport::LinesStarting(second.out, "unit "), TestSupport::LinesStarting(first.out, "unit "));
}

TEST(SupplyRunProgram, AStartSuppliesOutsideZeroToAHundredIsRefusedWithItsUsage)
{
    for (const char* value : {"-1", "101", "half", ""})
    {
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra-devview", TestSupport::RunDir(),
            std::string("--view battle --headless --battle 01_FirstLight.BAT --start-supplies '") + value + "'");
        EXPECT_EQ(run.exitCode, 2) << value;
        EXPECT_NE(run.err.find("--start-supplies a percent from 0 to 100"), std::string::npos) << run.err;
    }
}
} // namespace
