// Runs the developer viewer's walk view from the build's run folder, headless, and judges the walk
// it prints: the battalion followed a road route of the shipped roads over a bridge (the motor
// named the bridge's id while it walked off the bridge node, and it came out of the river on the
// far side from where it went in), stayed on ground it may enter away from the bridge, never
// moved farther in one tick than its speed allows, ended the road on the route's last node and
// the straight leg about 500 m further on, on the leg's end.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace
{
// The game step of one tick at normal speed.
constexpr double kGameStep = 0.05;

struct TXY
{
    double x = 0.0, y = 0.0;
};

double Distance(const TXY& a, const TXY& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// What the view printed about its walk.
struct TWalk
{
    int bridgeId = -1, bridgeSeen = -1, blockedTicks = -1, roadTicks = -1, endTicks = -1, lastTickPrinted = -1;
    TXY bridge, start, roadEnd, lastNode, legEnd, end, waterIn, waterOut;
    double endGap = -1.0, longestStep = -1.0, fastest = -1.0, widestPrintGap = 0.0;
    int routeNodes = 0, ticksPrinted = 0;
};

TWalk ReadWalk(const std::string& out)
{
    TWalk walk;
    std::istringstream lines(out);
    std::string line;
    TXY previous;
    int previousTick = -1;
    while (std::getline(lines, line))
    {
        const char* text = line.c_str();
        TXY at;
        int tick = 0;
        if (const char* id = std::strstr(text, " id "); line.rfind("walk bridge ", 0) == 0 && id)
            std::sscanf(id, " id %d at %lf %lf", &walk.bridgeId, &walk.bridge.x, &walk.bridge.y);
        else if (const char* node = std::strstr(text, " kind "); line.rfind("route node ", 0) == 0 && node)
        {
            // Names hold spaces: the node's place follows its kind.
            ++walk.routeNodes;
            std::sscanf(node, " kind %*d at %lf %lf", &walk.lastNode.x, &walk.lastNode.y);
        }
        else if (std::sscanf(text, "walk start %lf %lf", &walk.start.x, &walk.start.y) == 2)
            continue;
        else if (std::sscanf(text, "walk tick %d at %lf %lf", &tick, &at.x, &at.y) == 3)
        {
            if (previousTick >= 0)
                walk.widestPrintGap = std::fmax(walk.widestPrintGap, Distance(at, previous) / (tick - previousTick));
            previous = at;
            previousTick = tick;
            ++walk.ticksPrinted;
        }
        else if (std::sscanf(text, "walk road end at %lf %lf after %d", &walk.roadEnd.x, &walk.roadEnd.y,
                             &walk.roadTicks) == 3)
            continue;
        else if (std::sscanf(text, "walk leg to %lf %lf", &walk.legEnd.x, &walk.legEnd.y) == 2)
            continue;
        else if (std::sscanf(text, "walk end at %lf %lf after %d ticks, %lf", &walk.end.x, &walk.end.y, &walk.endTicks,
                             &walk.endGap) == 4)
            continue;
        else if (std::sscanf(text, "walk water from %lf %lf to %lf %lf", &walk.waterIn.x, &walk.waterIn.y,
                             &walk.waterOut.x, &walk.waterOut.y) == 4)
            continue;
        else
            std::sscanf(text, "walk bridge seen %d, blocked ticks %d, longest step %lf m, fastest %lf",
                        &walk.bridgeSeen, &walk.blockedTicks, &walk.longestStep, &walk.fastest);
    }
    return walk;
}

class WalkViewProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!std::filesystem::exists(TestSupport::RunDir() + "/DATA.PACK"))
            GTEST_SKIP() << "no DATA.PACK in the run folder";
    }
};

TEST_F(WalkViewProgram, TheBattalionWalksOverTheBridgeAndOffTheRoad)
{
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", TestSupport::RunDir(), "--view walk --headless --quit-after-frames 2");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const TWalk walk = ReadWalk(run.out);

    // The route crossed the bridge: the motor named it, and the walk went into the river on the
    // start's side and came out on the other.
    EXPECT_GE(walk.routeNodes, 3) << run.out;
    EXPECT_GT(walk.bridgeId, 0) << run.out;
    EXPECT_EQ(walk.bridgeSeen, walk.bridgeId) << run.out;
    const TXY across{walk.waterOut.x - walk.waterIn.x, walk.waterOut.y - walk.waterIn.y};
    ASSERT_GT(std::hypot(across.x, across.y), 10.0) << "no river crossed\n" << run.out;
    EXPECT_LT((walk.start.x - walk.waterIn.x) * across.x + (walk.start.y - walk.waterIn.y) * across.y, 0.0);
    EXPECT_GT((walk.roadEnd.x - walk.waterOut.x) * across.x + (walk.roadEnd.y - walk.waterOut.y) * across.y, 0.0);
    EXPECT_LT(Distance(walk.bridge, walk.waterIn), 1500.0);

    // Away from the bridge every tick ended on ground the battalion may enter, and no tick moved
    // it farther than its speed carries it.
    EXPECT_EQ(walk.blockedTicks, 0) << run.out;
    ASSERT_GT(walk.fastest, 0.0) << run.out;
    EXPECT_LE(walk.longestStep, walk.fastest * kGameStep + 0.01) << run.out;
    EXPECT_LE(walk.widestPrintGap, walk.fastest * kGameStep + 0.01) << run.out;
    EXPECT_GT(walk.ticksPrinted, 10);

    // The road ended on the route's last node; the leg was about 500 m and ended on its point.
    EXPECT_LT(Distance(walk.roadEnd, walk.lastNode), 1.0) << run.out;
    EXPECT_NEAR(Distance(walk.roadEnd, walk.legEnd), 500.0, 1.0) << run.out;
    EXPECT_LT(Distance(walk.end, walk.legEnd), 2.0) << run.out;
    EXPECT_GT(walk.endTicks, walk.roadTicks) << run.out;
}
} // namespace
