// Runs the developer viewer's battle view on the first battle, headless, looking down at the
// Allied airfield, and clicks it from an input script: the airfield's panel takes the click on
// its own click area and selects the airfield, which the view names as the selection it ends
// with. A click on the Axis airfield, which is not the player's, selects nothing.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// The view looks down at the place it is given, which then stands in the middle of the window.
constexpr int32_t kCentreX = 640, kCentreY = 350;

TestSupport::TProgramRun ClickAirfield(const char* name)
{
    TestSupport::CTempFolder folder;
    const std::string script =
        folder.Write("click.txt", "3 move " + std::to_string(kCentreX) + " " + std::to_string(kCentreY) +
                                      "\n5 down BUTTON_1\n6 up BUTTON_1\n10 quit\n");
    return TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(),
                                            std::string("--view battle --headless --battle 01_FirstLight.BAT "
                                                        "--particles off --look-at \"") +
                                                name + "\" --input-script " + script);
}

TEST(AirfieldSelectProgram, AClickOnTheOwnAirfieldSelectsIt)
{
    const TestSupport::TProgramRun run = ClickAirfield("Allied airfield");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("selected 1 markers "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(": Allied airfield,\n"), std::string::npos) << run.out;
}

TEST(AirfieldSelectProgram, AClickOnTheOtherSidesAirfieldSelectsNothing)
{
    const TestSupport::TProgramRun run = ClickAirfield("Axis airfield");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out.find("selected "), std::string::npos) << run.out;
}
} // namespace
