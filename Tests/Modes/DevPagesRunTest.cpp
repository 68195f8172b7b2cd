// Runs the real game program in a run folder of its own with the model test viewer's set-up
// (Tests/Fixtures/Setup/TestModel: the first battle without menus, mine fields laid) through
// Tests/Fixtures/Input/DevPages.txt, and reads each developer page off the screen against the
// same view without it, or with one of its options flipped: the entities page writes the mine
// fields' radius and density once "Minefields" is on; the roads page names the places and lays
// its mesh over the roads; the terrains page prints the tile and the cell under the cursor; the
// logic grid's "Draw roads" and "Draw city connections" and the domination page's "Show faction
// dominated cells" and "Show country influence" each change the picture; and two pages on at
// once print their option lines in two columns.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace
{
using TestSupport::TScreenshot;

uint32_t DevPagesRed(uint32_t p)
{
    return (p >> 16) & 0xFFu;
}
uint32_t DevPagesGreen(uint32_t p)
{
    return (p >> 8) & 0xFFu;
}
uint32_t DevPagesBlue(uint32_t p)
{
    return p & 0xFFu;
}

// The option lines' yellow.
bool DevPagesYellow(uint32_t p)
{
    return DevPagesRed(p) > 0xC0u && DevPagesGreen(p) > 0xC0u && DevPagesBlue(p) < 0x70u;
}
// The connections' magenta.
bool DevPagesMagenta(uint32_t p)
{
    return DevPagesRed(p) > 0xD0u && DevPagesGreen(p) < 0xB0u && DevPagesBlue(p) > 0xD0u;
}

// A rectangle of the 1280 x 720 pictures.
struct TDevPagesArea
{
    int32_t x, y, w, h;
};
// The map between the message log and the first column of option lines, and right of that
// column down to the bottom: the header, the log and the fading notices change on their own.
constexpr TDevPagesArea kMapBand{0, 240, 1280, 160};
constexpr TDevPagesArea kRightOfOptions{420, 400, 860, 320};
constexpr TDevPagesArea kPageLines{28, 28, 320, 130};      // the pages' own lines from (30, 30)
constexpr TDevPagesArea kGround{420, 200, 440, 300};       // the map about the cursor
constexpr TDevPagesArea kSecondColumn{440, 415, 380, 280}; // a second page's option lines
// A pixel drawn over the map differs by more than this in some channel; the light of the passing
// minutes changes the ground by less.
constexpr uint32_t kDevPagesDrawn = 48;

using TDevPagesShots = std::map<std::string, TScreenshot>;

uint32_t DevPagesDistance(uint32_t a, uint32_t b)
{
    const auto channel = [](uint32_t x, uint32_t y) { return x > y ? x - y : y - x; };
    return std::max({channel(DevPagesRed(a), DevPagesRed(b)), channel(DevPagesGreen(a), DevPagesGreen(b)),
                     channel(DevPagesBlue(a), DevPagesBlue(b))});
}

// Pixels of the area where something was drawn in one picture and not in the other.
int32_t DevPagesDrawn(const TScreenshot& a, const TScreenshot& b, const TDevPagesArea& area)
{
    int32_t drawn = 0;
    for (int32_t y = area.y; y < area.y + area.h; ++y)
        for (int32_t x = area.x; x < area.x + area.w; ++x)
            drawn += DevPagesDistance(a.Rgb(x, y), b.Rgb(x, y)) > kDevPagesDrawn ? 1 : 0;
    return drawn;
}

// The same over the map, away from the first column of option lines, the header and the log.
int32_t DevPagesDrawnOnMap(const TScreenshot& a, const TScreenshot& b)
{
    return DevPagesDrawn(a, b, kMapBand) + DevPagesDrawn(a, b, kRightOfOptions);
}

int32_t DevPagesCount(const TScreenshot& shot, const TDevPagesArea& a, bool (*test)(uint32_t))
{
    return shot.Count(a.x, a.y, a.w, a.h, test);
}

TEST(DevPagesRun, EachPageAndOptionChangesThePictureAndPagesKeepToTheirColumns)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "TestModel");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/DevPages.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(), "--headless --quit-after-frames 108 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    TDevPagesShots shots;
    for (const char* name : {"None", "Ents", "Minefields", "Roads", "Terrains", "GridRoads", "GridNoRoads",
                             "GridConnections", "DominationOn", "DominationOff", "Influence", "TwoPages"})
        ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/DevPages_" + name + ".png", shots[name]))
            << name;
    const auto shot = [&shots](const char* name) -> const TScreenshot& { return shots.at(name); };

    // The mine fields in view get their radius and density lines.
    EXPECT_GT(DevPagesDrawnOnMap(shot("Ents"), shot("Minefields")), 200) << "the mine fields' lines";
    // The places' names and the graph's mesh.
    EXPECT_GT(DevPagesDrawnOnMap(shot("None"), shot("Roads")), 2000) << "the roads page";
    EXPECT_GT(DevPagesDrawn(shot("None"), shot("Terrains"), kPageLines), 300) << "the tile and cell lines";

    // The logic grid page: its own options take their drawings away and add them.
    EXPECT_GT(DevPagesDrawnOnMap(shot("GridNoRoads"), shot("GridRoads")), 300) << "\"Draw roads\"";
    EXPECT_GT(DevPagesCount(shot("GridConnections"), kMapBand, DevPagesMagenta),
              DevPagesCount(shot("GridNoRoads"), kMapBand, DevPagesMagenta) + 200)
        << "\"Draw city connections\"";

    // The domination page paints the map by its options, and nothing once they are off.
    const int32_t groundArea = kGround.w * kGround.h;
    EXPECT_GT(DevPagesDrawn(shot("DominationOff"), shot("DominationOn"), kGround), groundArea / 8)
        << "\"Show faction dominated cells\"";
    EXPECT_GT(DevPagesDrawn(shot("DominationOff"), shot("Influence"), kGround), groundArea / 8)
        << "\"Show country influence\"";

    // Two pages on: the second one's option lines stand in a column of their own (the front line
    // runs yellow through that column in both pictures).
    EXPECT_GT(DevPagesCount(shot("TwoPages"), kSecondColumn, DevPagesYellow),
              DevPagesCount(shot("GridNoRoads"), kSecondColumn, DevPagesYellow) + 800);
}
} // namespace
