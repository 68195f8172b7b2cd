// Runs the developer viewer's battle view on the fourth battle with its scripted orders, once for
// the whole suite (three game hours take seconds):
// - the Axis pioneers on the Velbach throw a temporary bridge across it between the two ends the
//   orders give; once it stands (the hour lines count it) they walk over the water that stops
//   them without it and stand on the far bank at the end;
// - the 126th Infantry Division sends its explorer out along one route point: out in the first
//   hour, back and gone in the second, and out again in the third, which the division allows only
//   once the explorer has reported back.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kPioneers = "I Pionier Battalion Haldenbach";
constexpr const char* kOrdersRun = "--view battle --headless --quit-after-frames 1 --battle 04_SpearheadNorth.bat "
                                   "--game-hours 3 --orders DATA/DEV/04_SpearheadNorth_Orders.txt "
                                   "--show-unit \"I Pionier Battalion Haldenbach\"";
// The bridge's east end: the far bank begins there.
constexpr float kFarBankX = 206860.0f;
// Where the division stands (its one regiment does not move) and its explorer's first route point's x.
constexpr float kDivisionX = 167676.0f, kDivisionY = 350684.0f;
constexpr float kFirstPointX = 165300.0f;

// The count on an hour line after `label` (" temp bridges ", " laid ", " explorers out "), or -1.
int CountAfter(const std::string& line, const std::string& label)
{
    const size_t at = line.find(label);
    int count = -1;
    if (at != std::string::npos)
        std::sscanf(line.c_str() + at + label.size(), "%d", &count);
    return count;
}

class SpearheadNorthOrdersRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_run = new TestSupport::TProgramRun(
            TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kOrdersRun));
    }
    static void TearDownTestSuite()
    {
        delete s_run;
        s_run = nullptr;
    }
    static const TestSupport::TProgramRun& Run() { return *s_run; }
    static std::vector<std::string> Hours() { return TestSupport::LinesStarting(s_run->out, "hour "); }

private:
    static TestSupport::TProgramRun* s_run;
};

TestSupport::TProgramRun* SpearheadNorthOrdersRun::s_run = nullptr;

TEST_F(SpearheadNorthOrdersRun, EveryScriptedOrderIsSubmitted)
{
    ASSERT_EQ(Run().exitCode, 0) << Run().err;
    const std::vector<std::string> orders = TestSupport::LinesStarting(Run().out, "order line ");
    ASSERT_EQ(orders.size(), 7u) << Run().out;
    for (const std::string& order : orders)
        EXPECT_NE(order.find(": submitted"), std::string::npos) << order;
}

TEST_F(SpearheadNorthOrdersRun, PioneersBridgeTheVelbachAndCrossIt)
{
    ASSERT_EQ(Run().exitCode, 0) << Run().err;
    EXPECT_NE(Run().out.find("I Pionier Battalion Haldenbach BUILD_BRIDGE: submitted"), std::string::npos) << Run().out;

    // No bridge before the pioneers' hour of work, one standing after it, laid in that hour alone.
    const std::vector<std::string> hours = Hours();
    ASSERT_EQ(hours.size(), 3u) << Run().out;
    const int standing[] = {0, 1, 1}, laid[] = {0, 1, 0};
    for (size_t hour = 0; hour < hours.size(); ++hour)
    {
        EXPECT_EQ(CountAfter(hours[hour], " temp bridges "), standing[hour]) << hours[hour];
        EXPECT_EQ(CountAfter(hours[hour], " laid "), laid[hour]) << hours[hour];
    }
    const std::vector<std::string> units = TestSupport::LinesStarting(Run().out, "unit " + std::string(kPioneers));
    ASSERT_EQ(units.size(), 1u) << Run().out;
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(units[0].c_str() + 5 + std::string(kPioneers).size(), " at %f %f", &x, &y), 2) << units[0];
    EXPECT_GT(x, kFarBankX) << "the pioneers crossed: " << units[0];
}

TEST_F(SpearheadNorthOrdersRun, TheDivisionsExplorerGoesOutComesBackAndGoesOutAgain)
{
    ASSERT_EQ(Run().exitCode, 0) << Run().err;
    const std::vector<std::string> hours = Hours();
    ASSERT_EQ(hours.size(), 3u) << Run().out;

    // Out: on the line from the division to its route point, well away from the division.
    ASSERT_EQ(CountAfter(hours[0], " explorers out "), 1) << hours[0];
    const size_t at = hours[0].find(" explorers out 1 at ");
    ASSERT_NE(at, std::string::npos) << hours[0];
    float x = 0.0f, y = 0.0f;
    ASSERT_EQ(std::sscanf(hours[0].c_str() + at, " explorers out 1 at %f %f", &x, &y), 2) << hours[0];
    EXPECT_GT(std::hypot(x - kDivisionX, y - kDivisionY), 1000.0f) << hours[0];
    EXPECT_LT(x, kDivisionX) << "heading west: " << hours[0];
    EXPECT_GT(x, kFirstPointX - 100.0f) << "not beyond its route point: " << hours[0];

    // Back: it reported to the division and left play; the division then sent it out again.
    EXPECT_EQ(CountAfter(hours[1], " explorers out "), 0) << hours[1];
    EXPECT_EQ(CountAfter(hours[2], " explorers out "), 1) << hours[2];
}
} // namespace
