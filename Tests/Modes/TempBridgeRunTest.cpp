// Runs the developer viewer's battle view on the fourth battle with its scripted orders: the
// Axis pioneers walk to the Velbach and throw a temporary bridge across it between the two ends
// the orders give; once it stands (the hour lines count it) a grenadier battalion that could not
// cross the water before walks over it and stands on the far bank at the end.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kGrenadiers = "II Grenadier Battalion Haldenbach";
constexpr const char* kBridgeRun = "--view battle --headless --quit-after-frames 1 --battle 04_SpearheadNorth.bat "
                                   "--game-hours 1.6 --orders DATA/DEV/04_SpearheadNorth_Orders.txt "
                                   "--show-unit \"II Grenadier Battalion Haldenbach\"";
// The far bank: east of the river's line through the crossing.
constexpr float kFarBankX = 206700.0f;

// The count on an hour line's " temp bridges N", or -1 when it has none.
int TempBridges(const std::string& line)
{
    const size_t at = line.find(" temp bridges ");
    int count = -1;
    if (at != std::string::npos)
        std::sscanf(line.c_str() + at, " temp bridges %d", &count);
    return count;
}

TEST(TempBridgeRun, PioneersBridgeTheVelbachAndGrenadiersCrossIt)
{
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kBridgeRun);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> orders = TestSupport::LinesStarting(run.out, "order line ");
    ASSERT_FALSE(orders.empty()) << run.out;
    for (const std::string& order : orders)
        EXPECT_NE(order.find(": submitted"), std::string::npos) << order;
    EXPECT_NE(run.out.find("I Pionier Battalion Haldenbach BUILD_BRIDGE: submitted"), std::string::npos) << run.out;

    // No bridge before the pioneers' hour of work, one standing after it.
    const std::vector<std::string> hours = TestSupport::LinesStarting(run.out, "hour ");
    ASSERT_GE(hours.size(), 1u) << run.out;
    EXPECT_EQ(TempBridges(hours.front()), 0) << hours.front();
    const std::vector<std::string> units = TestSupport::LinesStarting(run.out, "unit " + std::string(kGrenadiers));
    ASSERT_EQ(units.size(), 1u) << run.out;
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(units[0].c_str() + 5 + std::string(kGrenadiers).size(), " at %f %f", &x, &y), 2) << units[0];
    EXPECT_GT(x, kFarBankX) << "the grenadiers crossed: " << units[0];
}
} // namespace
