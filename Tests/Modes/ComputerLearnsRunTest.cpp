// The computer on both sides of whole battles in the developer viewer's battle view, with the
// brain log on: in the first battle (13 hours) and the river battle (12 hours) no regiment or
// battalion keeps to the same decision that comes to nothing (the same target and order while it
// stands where it stood) for more than a game hour, and in these and the southern thrust (6 hours,
// where the computer's pioneers blow a bridge) no side blows and repairs the same bridge more than
// once. Moving again to its own place or unit beside
// it is holding it, not a stall.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <future>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
constexpr float kGameHour = 3600.0f;
// A decider nearer than this to where it decided before stood still.
constexpr float kStill = 300.0f;
// Within this of its own side's target, moving there (or no order) holds it.
constexpr float kHoldReach = 500.0f;

struct TLearnRun
{
    TestSupport::TProgramRun program;
    std::string brainLog;
};

// Runs the battle with the computer on both sides and the brain log written, in a run folder of
// its own whose loose developer set-up turns the log on.
TLearnRun RunWithBrainLog(const std::string& battle, int hours)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    TLearnRun run;
    if (!TestSupport::ReplaceFirst(setup, ".BRAIN_FILELOG              NO", ".BRAIN_FILELOG              YES"))
        return run;
    folder.Write("DATA/SETUP/SetupDev.DTB", setup);
    run.program = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --headless --quit-after-frames 1 --particles off --side none --battle " + battle +
            " --game-hours " + std::to_string(hours));
    run.brainLog = TestSupport::ReadFile(folder.Path() + "/OUTPUT/BrainLog.txt");
    return run;
}

// A decision of the brain log's: "<time> <id> <name> TARGET <target> (<category>) at <d> m from
// <x> <y>: <order>, next decision in <s> s".
struct TDecisionLine
{
    float time = 0.0f;
    std::string decider, name, target, category, order;
    float distance = 0.0f, x = 0.0f, y = 0.0f;
};

std::vector<TDecisionLine> Decisions(const std::string& log)
{
    static const std::regex target(
        R"(^(\S+) (\d+) (.*) TARGET (.*) \(([a-z ]+)\) at (\d+) m from (-?\d+) (-?\d+): (\S+), next decision in)");
    std::vector<TDecisionLine> lines;
    std::istringstream in(log);
    std::string line;
    std::smatch m;
    // Only a line naming a target can match: the others are passed over without the expression.
    while (std::getline(in, line))
        if (line.find(" TARGET ") != std::string::npos && std::regex_search(line, m, target))
        {
            TDecisionLine d;
            d.time = std::stof(m[1]);
            d.decider = m[2];
            d.name = m[3];
            d.target = m[4];
            d.category = m[5];
            d.distance = std::stof(m[6]);
            d.x = std::stof(m[7]);
            d.y = std::stof(m[8]);
            d.order = m[9];
            lines.push_back(d);
        }
    return lines;
}

bool Holds(const TDecisionLine& d)
{
    return d.category.rfind("own ", 0) == 0 && d.distance <= kHoldReach && d.order != "ATTACK" &&
           d.order != "MOVE_SABOTAGE" && d.order != "MOVE_REPAIR";
}

// Every run of one decider's decisions, one after the other, on the same target with the same
// order while it stood still, that lasted longer than a game hour.
std::vector<std::string> StalledDecisions(const std::vector<TDecisionLine>& lines)
{
    std::map<std::string, TDecisionLine> runs; // by decider: the run's first decision
    std::vector<std::string> stalls;
    for (const TDecisionLine& d : lines)
    {
        const auto run = runs.find(d.decider);
        const bool same = run != runs.end() && run->second.target == d.target && run->second.order == d.order &&
                          std::hypot(d.x - run->second.x, d.y - run->second.y) < kStill;
        if (Holds(d))
            runs.erase(d.decider);
        else if (!same)
            runs[d.decider] = d;
        else if (d.time - run->second.time > kGameHour)
            stalls.push_back(d.name + ": " + d.order + " " + d.target + " from " + std::to_string(run->second.time) +
                             " s to " + std::to_string(d.time) + " s");
    }
    return stalls;
}

// Per bridge, what the brain log says befell it: "<time> <id> <name> blown by the <side>" and
// "... repaired by the <side>", in their order.
std::map<std::string, std::vector<std::string>> BridgeDeeds(const std::string& log)
{
    static const std::regex deed(R"(^\S+ (\d+) (.*) (blown|repaired) by (the \S+|nobody known)$)");
    std::map<std::string, std::vector<std::string>> deeds;
    std::istringstream in(log);
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
        if ((line.find(" blown by ") != std::string::npos || line.find(" repaired by ") != std::string::npos) &&
            std::regex_search(line, m, deed))
            deeds[m[1].str() + " " + m[2].str()].push_back(m[3].str() + " by " + m[4].str());
    return deeds;
}

// Checks that no side blew and repaired the same bridge more than once, and that the brain log tells
// every fall and repair the hour lines count; the count of bridges blown.
unsigned ExpectNoBridgeLoop(const TLearnRun& run)
{
    unsigned blown = 0, repaired = 0;
    for (const std::string& hour : TestSupport::LinesStarting(run.program.out, "hour "))
    {
        const size_t at = hour.find(" bridges blown ");
        unsigned b = 0, r = 0;
        EXPECT_TRUE(at != std::string::npos &&
                    std::sscanf(hour.c_str() + at, " bridges blown %u repaired %u", &b, &r) == 2)
            << hour;
        blown += b;
        repaired += r;
    }
    const std::map<std::string, std::vector<std::string>> deeds = BridgeDeeds(run.brainLog);
    unsigned logged[2] = {0, 0};
    for (const auto& [bridge, list] : deeds)
    {
        std::map<std::string, int> undone; // by side: its own blowing undone by its own repair
        std::string blownBy;
        for (const std::string& deed : list)
        {
            const bool blow = deed.rfind("blown", 0) == 0;
            const std::string side = deed.substr(deed.find(" by ") + 4);
            ++logged[blow ? 0 : 1];
            if (blow)
                blownBy = side;
            else if (side == blownBy && side != "nobody known")
                ++undone[side];
        }
        for (const auto& [side, count] : undone)
            EXPECT_LE(count, 1) << bridge << " blown and repaired by " << side << " " << count << " times";
    }
    EXPECT_EQ(logged[0], blown) << run.brainLog.substr(0, 4000);
    EXPECT_EQ(logged[1], repaired);
    return blown;
}

class ComputerLearnsRun : public testing::TestWithParam<std::pair<const char*, int>>
{
};

TEST_P(ComputerLearnsRun, NoUnitKeepsToADecisionThatComesToNothingForMoreThanAnHour)
{
    const TLearnRun run = RunWithBrainLog(GetParam().first, GetParam().second);
    ASSERT_EQ(run.program.exitCode, 0) << run.program.err;
    ASSERT_EQ(TestSupport::LinesStarting(run.program.out, "hour ").size(), static_cast<size_t>(GetParam().second))
        << run.program.out;
    const std::vector<TDecisionLine> lines = Decisions(run.brainLog);
    ASSERT_GT(lines.size(), 20u) << "the log holds the computer's decisions\n" << run.brainLog.substr(0, 4000);
    std::string stalls;
    for (const std::string& stall : StalledDecisions(lines))
        stalls += stall + "\n";
    EXPECT_EQ(stalls, "");
    ExpectNoBridgeLoop(run);
}

INSTANTIATE_TEST_SUITE_P(Battles, ComputerLearnsRun,
                         testing::Values(std::make_pair("01_FirstLight.BAT", 13),
                                         std::make_pair("09_TheRiverLine.bat", 12)),
                         [](const testing::TestParamInfo<std::pair<const char*, int>>& info)
                         { return std::string(info.param.first).substr(0, 2); });

TEST(ComputerLearnsRun, NoSideBlowsAndRepairsTheSameBridgeMoreThanOnceInTheSouthernThrust)
{
    const TLearnRun run = RunWithBrainLog("08_SouthernThrust.bat", 6);
    ASSERT_EQ(run.program.exitCode, 0) << run.program.err;
    ASSERT_EQ(TestSupport::LinesStarting(run.program.out, "hour ").size(), 6u) << run.program.out;
    EXPECT_GT(ExpectNoBridgeLoop(run), 0u) << "the computer's engineers blow a bridge\n" << run.program.out;
}
} // namespace
