// Runs the developer viewer's battle view on the first battle, headless and playing a tick a
// frame, looking down at the Allied tank battalion, and plays an input script: a click selects
// the battalion, the unit panel's Move button enters the move mode, a click on the ground to the
// east gives the order. The battalion is still selected at the end and has moved east.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr const char* kRun = "--view battle --headless --battle 01_FirstLight.BAT --particles off --look-at 87850 "
                             "211600 --show-unit \"1st Tank Battalion\" --play --input-script ";
// At this look the battalion stands at (695, 188); the panel's Move button at (282, 517). The
// clicks stand 8 frames apart (half a second), so none is the second click of a double click.
constexpr const char* kScript = "3 move 695 188\n"
                                "4 key BUTTON_1\n"
                                "11 move 282 517\n"
                                "12 key BUTTON_1\n"
                                "18 move 1000 150\n"
                                "19 move 1001 151\n"
                                "20 key BUTTON_1\n"
                                "200 quit\n";

// The map x of each "unit 1st Tank Battalion at X Y" line, in order.
std::vector<float> UnitXs(const std::string& out)
{
    std::vector<float> xs;
    const std::string head = "unit 1st Tank Battalion at ";
    for (size_t at = out.find(head); at != std::string::npos; at = out.find(head, at + 1))
    {
        float x = 0.0f, y = 0.0f;
        if (std::sscanf(out.c_str() + at + head.size(), "%f %f", &x, &y) == 2)
            xs.push_back(x);
    }
    return xs;
}

TEST(MapInputProgram, ASelectedBattalionGivenMoveAndAGroundClickMovesThere)
{
    TestSupport::CTempFolder folder;
    const std::string script = folder.Write("move.txt", kScript);
    const TestSupport::TProgramRun run =
        TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), kRun + script);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("selected 1 markers 1: 1st Tank Battalion,\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("played 200 ticks\n"), std::string::npos) << run.out;
    const std::vector<float> xs = UnitXs(run.out);
    ASSERT_EQ(xs.size(), 2u) << run.out;
    EXPECT_GT(xs[1], xs[0] + 10.0f) << "the battalion has moved east, toward the click\n" << run.out;
}
} // namespace
