// Runs the developer viewer's battle view on the fourth battle with its scripted orders: the
// Axis pioneers on the Velbach throw a temporary bridge across it between the two ends the
// orders give; once it stands (the hour lines count it) they walk over the water that stops
// them without it and stand on the far bank at the end. Two game hours take seconds.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kPioneers = "I Pionier Battalion Haldenbach";
constexpr const char* kBridgeRun = "--view battle --headless --quit-after-frames 1 --battle 04_SpearheadNorth.bat "
                                   "--game-hours 2 --orders DATA/DEV/04_SpearheadNorth_Orders.txt "
                                   "--show-unit \"I Pionier Battalion Haldenbach\"";
// The bridge's east end: the far bank begins there.
constexpr float kFarBankX = 206860.0f;

// The count on an hour line's " temp bridges N", or -1 when it has none.
int TempBridges(const std::string& line)
{
    const size_t at = line.find(" temp bridges ");
    int count = -1;
    if (at != std::string::npos)
        std::sscanf(line.c_str() + at, " temp bridges %d", &count);
    return count;
}

TEST(TempBridgeRun, PioneersBridgeTheVelbachAndCrossIt)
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
    ASSERT_EQ(hours.size(), 2u) << run.out;
    EXPECT_EQ(TempBridges(hours[0]), 0) << hours[0];
    EXPECT_EQ(TempBridges(hours[1]), 1) << hours[1];
    const std::vector<std::string> units = TestSupport::LinesStarting(run.out, "unit " + std::string(kPioneers));
    ASSERT_EQ(units.size(), 1u) << run.out;
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(units[0].c_str() + 5 + std::string(kPioneers).size(), " at %f %f", &x, &y), 2) << units[0];
    EXPECT_GT(x, kFarBankX) << "the pioneers crossed: " << units[0];
}
} // namespace
