// Runs the developer viewer's battle view on the first battle with orders for the Allied 1st
// Infantry Regiment: its battalions, too far apart for the regiment's command radius at the start,
// gather and are taken back by REUNIFY; the regiment's move then takes all four east, each to its
// place in the formation around the leader. The hour lines show the regiment.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRegimentRun = "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                     "--game-hours 2 --orders DATA/DEV/01_FirstLight_RegimentOrders.txt";
constexpr const char* kRegimentField = " group \"1st Infantry Regiment\" ";

struct TGroupLine
{
    unsigned members = 0, independent = 0;
    float x = 0.0f, y = 0.0f, off = 0.0f;
};

// The regiment's part of each hour line.
std::vector<TGroupLine> GroupLines(const std::string& out)
{
    std::vector<TGroupLine> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.rfind("hour ", 0) != 0)
            continue;
        TGroupLine group;
        const size_t at = line.find(kRegimentField);
        if (at != std::string::npos)
            std::sscanf(line.c_str() + at + std::string(kRegimentField).size(),
                        "members %u independent %u at %f %f off %f", &group.members, &group.independent, &group.x,
                        &group.y, &group.off);
        found.push_back(group);
    }
    return found;
}
} // namespace

TEST(BattleGroupsProgram, TheInfantryRegimentGathersAndMarchesInFormation)
{
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kRegimentRun);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* line : {"order line 13 tick 8000 1st Infantry Regiment REUNIFY: submitted\n",
                             "order line 15 tick 8100 1st Infantry Regiment MOVE: submitted\n"})
        EXPECT_NE(run.out.find(line), std::string::npos) << line << run.out;
    const std::vector<TGroupLine> hours = GroupLines(run.out);
    ASSERT_EQ(hours.size(), 2u) << run.out;
    // Taken back whole by the end of the first hour, the four march together.
    EXPECT_EQ(hours[0].members, 4u) << run.out;
    EXPECT_EQ(hours[0].independent, 0u) << run.out;
    const TGroupLine& last = hours[1];
    EXPECT_EQ(last.members, 4u) << run.out;
    EXPECT_EQ(last.independent, 0u) << run.out;
    EXPECT_LT(std::hypot(last.x - 92000.0f, last.y - 209500.0f), 100.0f) << run.out;
    // Every battalion stands at its place in the formation around the leader.
    EXPECT_LT(last.off, 100.0f) << run.out;
}
