// Runs the real game program into the first battle as the Axis with the input script
// Tests/Fixtures/Input/HeaderRoutes.txt: the header's routes box shows the supply crates along the
// road that carries the player's supplies from Pfaffenried towards the crossroad east of it, takes
// them away and brings them back. The Axis plays: its supplies travel that road from the start.
// The battle is paused with the weather off, so nothing else changes between the pictures.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// A part of the picture, in window pixels.
struct TRoutesRunRect
{
    int32_t x, y, w, h;
};

// The road below the pause sign, where one of its crates stands (about 30 x 18 pixels, just
// under the sign's lower edge).
constexpr TRoutesRunRect kRoutesRunRoad = {540, 380, 260, 260};
// Bare ground left of the road, where no crate stands.
constexpr TRoutesRunRect kRoutesRunGround = {100, 300, 300, 300};

int32_t RoutesRunChanged(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b, TRoutesRunRect r)
{
    return TestSupport::CountChangedBeyond(a, b, r.x, r.y, r.w, r.h, 12);
}
} // namespace

TEST(HeaderRoutesRun, TheRoutesBoxShowsTheCratesOnTheRoadThePlayersSuppliesTravelAndTakesThemAway)
{
    // A folder of its own: the switches the run leaves behind are saved in its VisFlags.DAT.
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "PlayAxis");
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/HeaderRoutes.txt";
    // The eye low over the road, a crate south of Pfaffenried a little nearer than the middle of
    // the picture.
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 106855,217866,698 --start-mode MODE_GAME --quit-after-frames 400 "
        "--input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    TestSupport::TScreenshot still[2], on, off, onAgain;
    const char* const stillNames[2] = {"Routes_Still_Before.png", "Routes_Still_After.png"};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(TestSupport::ReadScreenshot(out + stillNames[i], still[i])) << stillNames[i];
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Routes_On.png", on));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Routes_Off.png", off));
    ASSERT_TRUE(TestSupport::ReadScreenshot(out + "Routes_OnAgain.png", onAgain));
    ASSERT_EQ(on.width, 1280u);

    // Paused, the road stands still on its own: whatever changes there is the switch's doing.
    EXPECT_EQ(RoutesRunChanged(still[0], still[1], kRoutesRunRoad), 0) << "the road changes on its own";
    // The crate shows on the road with the box on, and nowhere off it.
    EXPECT_GT(RoutesRunChanged(on, off, kRoutesRunRoad), 250) << "the crate on the road, switched off";
    EXPECT_EQ(RoutesRunChanged(on, off, kRoutesRunGround), 0) << "the bare ground beside the road";
    // Switched on again, it comes back just as it was.
    EXPECT_GT(RoutesRunChanged(onAgain, off, kRoutesRunRoad), 250) << "the crate on the road, switched on again";
    EXPECT_EQ(
        TestSupport::CountChanged(on, onAgain, kRoutesRunRoad.x, kRoutesRunRoad.y, kRoutesRunRoad.w, kRoutesRunRoad.h),
        0)
        << "the crate switched on twice";
}
