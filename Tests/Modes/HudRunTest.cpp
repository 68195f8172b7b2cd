// Runs the developer viewer's battle view of the first battle with the battle's HUD (--hud),
// headless, from the first battle's old start camera, the fog of war lifted, on the input script
// Tests/Fixtures/Input/Hud.txt, and reads what the program printed
// and drew: the header over the map; the minimap that M opens with the camera's view outlined in
// red and the front line that its D button lays over it, zoomed by the wheel about the pointer;
// a click on it that moves the camera there; a drag and the wheel that fly the camera; the
// compass's text, the scale gauge and the marker at the screen's edge that points at the enemy's
// division.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The minimap's map at 1280 x 720: the window stands 8 pixels in from the bottom right corner,
// its map element 8 pixels into it below the title bar, the picture 3 pixels into that.
constexpr int32_t kMapLeft = 1011, kMapTop = 447, kMapSide = 250;
// The compass panel (its two wells of text) and the scale gauge's frame, in the top right corner.
constexpr int32_t kCompassLeft = 1072, kCompassTop = 96;
constexpr int32_t kGaugeLeft = 752, kGaugeTop = 196;
// The world point under the pointer when the minimap is clicked (the wheel zooms about it, and
// the pointer comes back to it for the click).
constexpr float kClickedX = 1073.0f, kClickedY = 578.0f;
constexpr float kWorldPerPixel = 400000.0f / static_cast<float>(kMapSide);

uint32_t Channel(uint32_t rgb, int shift)
{
    return rgb >> shift & 0xFFu;
}

bool IsOutlineRed(uint32_t rgb)
{
    return Channel(rgb, 16) > 180 && Channel(rgb, 8) < 70 && Channel(rgb, 0) < 70;
}

bool IsBright(uint32_t rgb)
{
    return Channel(rgb, 16) >= 190 && Channel(rgb, 8) >= 190 && Channel(rgb, 0) >= 190;
}

// The enemy marker's arrowheads: a muted red that neither the snow nor the woods hold.
bool IsMarkerRed(uint32_t rgb)
{
    return Channel(rgb, 16) > 120 && Channel(rgb, 8) < 90 && Channel(rgb, 0) < 90;
}

bool IsDarkPanel(uint32_t rgb)
{
    return Channel(rgb, 16) <= 80 && Channel(rgb, 8) <= 80 && Channel(rgb, 0) <= 80;
}

// The mean difference of two shots' channels over a rectangle.
double MeanDifference(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b, int32_t x, int32_t y,
                      int32_t w, int32_t h)
{
    double sum = 0.0;
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i)
            for (int shift : {16, 8, 0})
                sum += std::abs(static_cast<int>(Channel(a.Rgb(i, j), shift)) -
                                static_cast<int>(Channel(b.Rgb(i, j), shift)));
    return sum / (3.0 * w * h);
}

// The run's own folder, where the script's pictures go.
std::string& HudRunFolder()
{
    static std::string folder;
    return folder;
}

std::string ShotPath(const char* name)
{
    return HudRunFolder() + "/OUTPUT/" + name;
}

TestSupport::TScreenshot Shot(const char* name)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(ShotPath(name), shot)) << name;
    return shot;
}

constexpr const char* kShots[] = {"Hud_Marker1.png", "Hud_Marker2.png", "Hud_Marker3.png",       "Hud_Marker4.png",
                                  "Hud_Marker5.png", "Hud_Marker6.png", "Hud_Marker7.png",       "Hud_Marker8.png",
                                  "Hud_Start.png",   "Hud_Minimap.png", "Hud_MinimapZoomed.png", "Hud_Moved.png",
                                  "Hud_End.png"};
// The pictures of the first frames and the start's, first in kShots: the enemy marker's blink.
constexpr size_t kMarkerShots = 9;

void TheScriptRunsToItsEndAndEveryShotIsTaken()
{
    for (const char* name : kShots)
    {
        const TestSupport::TScreenshot shot = Shot(name);
        EXPECT_EQ(shot.width, 1280u) << name;
        EXPECT_EQ(shot.height, 720u) << name;
    }
}

void TheHeaderStandsOverTheMapWithTheDateAndTheWeather()
{
    const TestSupport::TScreenshot start = Shot("Hud_Start.png");
    ASSERT_EQ(start.width, 1280u);
    EXPECT_GT(start.Count(0, 0, 460, 56, IsDarkPanel), 460 * 56 / 2) << "the header bar";
    EXPECT_GT(start.Count(60, 8, 120, 40, [](uint32_t p) { return Channel(p, 8) >= 150; }), 100)
        << "the date and the clock";
    EXPECT_GT(start.Colours(190, 8, 40, 40), 40u) << "the weather picture";
    EXPECT_LT(start.Count(300, 300, 400, 200, IsDarkPanel), 400 * 200 / 10) << "below it the snowy map";
}

void TheCompassReadsThePointerTheGaugeMeasuresAndAMarkerPointsAtTheEnemy()
{
    const TestSupport::TScreenshot start = Shot("Hud_Start.png");
    ASSERT_EQ(start.width, 1280u);
    // The latitude and longitude written in the compass panel's two wells.
    for (int32_t well : {14, 46})
        EXPECT_GT(start.Count(kCompassLeft + 130, kCompassTop + well + 2, 60, 26, IsBright), 40) << "well " << well;
    // The gauge's label at its top left and its bar, 100 to 500 pixels, along the frame's rule.
    EXPECT_GT(start.Count(kGaugeLeft + 10, kGaugeTop + 6, 80, 18, IsBright), 20) << "the label";
    const int32_t bar = start.Count(kGaugeLeft + 10, kGaugeTop + 32, 501, 2, IsBright);
    EXPECT_GE(bar, 100) << "the bar";
    EXPECT_LE(bar, 2 * 501);
    // The enemy division lies off the screen: its marker stands at an edge of the view. It blinks
    // half a second on and half off (real time) from its first showing, when it starts shown, so
    // the pictures of the first frames (and the start's) must find it at least once; none finds it
    // inside the view.
    const int32_t band = 80;
    int32_t atEdges = 0;
    for (size_t i = 0; i < kMarkerShots; ++i)
    {
        const char* name = kShots[i];
        const TestSupport::TScreenshot shot = Shot(name);
        ASSERT_EQ(shot.width, 1280u) << name;
        atEdges = std::max(atEdges, shot.Count(0, 84, band, 720 - 84, IsMarkerRed) +
                                        shot.Count(1280 - band, 240, band, 720 - 240, IsMarkerRed) +
                                        shot.Count(band, 720 - band, 1280 - 2 * band, band, IsMarkerRed));
        // Above the compass model below the view's centre, whose north needle is red too, and
        // apart from the red words over the battalion that starts beyond its regiment's reach.
        const int32_t words = shot.Count(480, 264, 400, 34, IsMarkerRed);
        EXPECT_LT(shot.Count(band, 240, 1280 - 2 * band, 360, IsMarkerRed) - words, 12) << name << ": not inside";
    }
    EXPECT_GT(atEdges, 12) << "the enemy marker";
}

void MOpensTheMinimapWithTheMapPictureAndTheViewOutlinedInRed()
{
    const TestSupport::TScreenshot start = Shot("Hud_Start.png");
    const TestSupport::TScreenshot minimap = Shot("Hud_Minimap.png");
    ASSERT_EQ(minimap.width, 1280u);
    ASSERT_EQ(start.width, 1280u);
    // The map picture: snow, woods, rivers and roads in many colours.
    EXPECT_GT(minimap.Colours(kMapLeft, kMapTop, kMapSide, kMapSide), 500u);
    const int32_t woods = minimap.Count(kMapLeft, kMapTop, kMapSide, kMapSide,
                                        [](uint32_t p) { return Channel(p, 8) > Channel(p, 16) + 12; });
    EXPECT_GT(woods, kMapSide * kMapSide / 10) << "the dark green woods";
    const int32_t outline = minimap.Count(kMapLeft, kMapTop, kMapSide, kMapSide, IsOutlineRed);
    EXPECT_GT(outline, 12) << "the camera's view outlined in red";
    EXPECT_EQ(start.Count(kMapLeft, kMapTop, kMapSide, kMapSide, IsOutlineRed), 0) << "closed before M";
    // Zoomed in about the pointer: the picture changed, the outline is larger.
    const TestSupport::TScreenshot zoomed = Shot("Hud_MinimapZoomed.png");
    ASSERT_EQ(zoomed.width, 1280u);
    EXPECT_GT(MeanDifference(minimap, zoomed, kMapLeft, kMapTop, kMapSide, kMapSide), 10.0);
    EXPECT_GT(zoomed.Count(kMapLeft, kMapTop, kMapSide, kMapSide, IsOutlineRed), outline * 2);
    // The D button laid the front line over the map: black lines about the battle, darker than
    // anything the map picture holds, in the map's left part (the pointer stands at its right).
    const auto isFrontier = [](uint32_t p) { return Channel(p, 16) < 30 && Channel(p, 8) < 30 && Channel(p, 0) < 30; };
    EXPECT_GT(zoomed.Count(kMapLeft, kMapTop, 150, kMapSide, isFrontier), 60) << "the front line";
}

void AClickOnTheMinimapMovesTheCameraToThePointUnderThePointer(const TestSupport::TProgramRun& run)
{
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> jumps = TestSupport::LinesStarting(run.out, "camera jumps to ");
    ASSERT_EQ(jumps.size(), 1u) << run.out;
    float x = 0.0f, y = 0.0f;
    unsigned frame = 0;
    ASSERT_EQ(std::sscanf(jumps[0].c_str(), "camera jumps to %f %f at frame %u", &x, &y, &frame), 3) << jumps[0];
    // The point under the pointer before the zoom, which the zoom kept under it.
    const float wantX = (kClickedX - static_cast<float>(kMapLeft)) * kWorldPerPixel;
    const float wantY = (kClickedY - static_cast<float>(kMapTop)) * kWorldPerPixel;
    EXPECT_NEAR(x, wantX, 1500.0f);
    EXPECT_NEAR(y, wantY, 1500.0f);
    EXPECT_GE(frame, 42u);
    EXPECT_LE(frame, 44u);
    // The 3D view below the header shows another piece of the map.
    const TestSupport::TScreenshot before = Shot("Hud_MinimapZoomed.png");
    const TestSupport::TScreenshot after = Shot("Hud_Moved.png");
    ASSERT_EQ(after.width, 1280u);
    EXPECT_GT(MeanDifference(before, after, 100, 120, 800, 260), 8.0);
}

void TheDragAndTheWheelFlyTheCameraAndTheOutlineFollows()
{
    const TestSupport::TScreenshot moved = Shot("Hud_Moved.png");
    const TestSupport::TScreenshot end = Shot("Hud_End.png");
    ASSERT_EQ(end.width, 1280u);
    EXPECT_GT(MeanDifference(moved, end, 100, 120, 800, 260), 8.0) << "the view moved";
    EXPECT_GT(end.Count(kMapLeft, kMapTop, kMapSide, kMapSide, IsOutlineRed), 12) << "the outline is still drawn";
    EXPECT_GT(MeanDifference(moved, end, kMapLeft, kMapTop, kMapSide, kMapSide), 0.2) << "and it moved";
}

// One run of the program serves every check, in a folder of its own whose set-up is the shipped one
// with the fog of war lifted: the enemy division stands out of the Allies' sight at the start, and
// under the fog it would rightly have no marker.
TEST(HudRun, TheHudDrawsTheHeaderCompassGaugeMarkerAndAMinimapThatZoomsAndMovesTheView)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const std::string fog = ".ENEMYFOG                       YES";
    const size_t at = setupDev.find(fog);
    ASSERT_NE(at, std::string::npos);
    setupDev.replace(at, fog.size(), ".ENEMYFOG                       NO");
    folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
    folder.Make("OUTPUT/Hud_Start.png");
    HudRunFolder() = folder.Path();
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Hud.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra-devview", folder.Path(),
        "--view battle --battle 01_FirstLight.BAT --hud --headless --camera-start 95300,220700,9800 "
        "--input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    {
        SCOPED_TRACE("TheScriptRunsToItsEndAndEveryShotIsTaken");
        TheScriptRunsToItsEndAndEveryShotIsTaken();
    }
    {
        SCOPED_TRACE("TheHeaderStandsOverTheMapWithTheDateAndTheWeather");
        TheHeaderStandsOverTheMapWithTheDateAndTheWeather();
    }
    {
        SCOPED_TRACE("TheCompassReadsThePointerTheGaugeMeasuresAndAMarkerPointsAtTheEnemy");
        TheCompassReadsThePointerTheGaugeMeasuresAndAMarkerPointsAtTheEnemy();
    }
    {
        SCOPED_TRACE("MOpensTheMinimapWithTheMapPictureAndTheViewOutlinedInRed");
        MOpensTheMinimapWithTheMapPictureAndTheViewOutlinedInRed();
    }
    {
        SCOPED_TRACE("AClickOnTheMinimapMovesTheCameraToThePointUnderThePointer");
        AClickOnTheMinimapMovesTheCameraToThePointUnderThePointer(run);
    }
    {
        SCOPED_TRACE("TheDragAndTheWheelFlyTheCameraAndTheOutlineFollows");
        TheDragAndTheWheelFlyTheCameraAndTheOutlineFollows();
    }
}
} // namespace
