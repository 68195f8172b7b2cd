// Runs the real game program in a run folder of its own with the model test viewer's set-up
// (Tests/Fixtures/Setup/TestModel: the first battle without menus, mine fields laid) through
// Tests/Fixtures/Input/DevPages.txt, and reads each developer page off the screen against the
// same view without it, or with one of its options flipped: the entities page writes the mine
// fields' radius and density once "Minefields" is on; the roads page names the places and lays
// its mesh over the roads; the terrains page prints the tile and the cell under the cursor; the
// logic grid's "Draw roads" and "Draw city connections" and the domination page's "Show faction
// dominated cells" and "Show country influence" each change the picture; two pages on at once
// print their option lines in two columns; the entities page's attack and shelling lines, each
// road view of the logic grid page, "Hide Terrain" and the statistics page each change the
// picture against the same page without them; four pages printing their panels at once leave
// the battle's own panels as they were; and, drawn back over Kaltenmarch, "Road nearby VIP
// cities" lays the roads about the city in its light yellow.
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
constexpr TDevPagesArea kPanelColumn{0, 190, 620, 215};    // the first column of the pages' panels
constexpr TDevPagesArea kGround{420, 200, 440, 300};       // the map about the cursor
constexpr TDevPagesArea kSecondColumn{440, 415, 380, 280}; // a second page's option lines
// Between the cursor and the middle of the view, left of the pause sign.
constexpr TDevPagesArea kPathArea{200, 230, 350, 170};
// The battle's own panels, which no page may print over: the top bar's row of view buttons, the
// globe and the scale bar (the message log's lines come and go on their own).
constexpr TDevPagesArea kHudAreas[] = {{465, 55, 800, 30}, {1075, 97, 195, 90}, {755, 198, 515, 38}};
// A pixel drawn over the map differs by more than this in some channel; the light of the passing
// minutes changes the ground by less.
constexpr uint32_t kDevPagesDrawn = 48;

// The light yellow of the roads about a city.
bool DevPagesCityRoad(uint32_t p)
{
    return DevPagesRed(p) > 0xF0u && DevPagesGreen(p) > 0xC8u && DevPagesGreen(p) < 0xF0u && DevPagesBlue(p) > 0x60u &&
           DevPagesBlue(p) < 0xA0u;
}

// The route's and the road points' white.
bool DevPagesWhite(uint32_t p)
{
    return DevPagesRed(p) > 0xF0u && DevPagesGreen(p) > 0xF0u && DevPagesBlue(p) > 0xF0u;
}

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
        "velmarra", folder.Path(), "--headless --quit-after-frames 252 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err << run.out;
    TDevPagesShots shots;
    for (const char* name : {"None",
                             "Ents",
                             "Minefields",
                             "Roads",
                             "Terrains",
                             "GridRoads",
                             "GridNoRoads",
                             "GridConnections",
                             "DominationOn",
                             "DominationOff",
                             "Influence",
                             "TwoPages",
                             "EntsAgain",
                             "Attack",
                             "Bombard",
                             "GridBare",
                             "GridDominationAreas",
                             "GridMultiRoads",
                             "GridFlee",
                             "GridRoadPoints",
                             "GridPathBare",
                             "GridPath",
                             "TerrainsAgain",
                             "HideTerrain",
                             "BeforeStats",
                             "Stats",
                             "BeforePanels",
                             "Panels",
                             "CityRoadsBare",
                             "CityRoads"})
        ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/DevPages_" + name + ".png", shots[name]))
            << name;
    const auto shot = [&shots](const char* name) -> const TScreenshot& { return shots.at(name); };

    // The mine fields in view get their radius and density lines.
    EXPECT_GT(DevPagesDrawnOnMap(shot("Ents"), shot("Minefields")), 200) << "the mine fields' lines";
    // The places' names and the graph's mesh.
    EXPECT_GT(DevPagesDrawnOnMap(shot("None"), shot("Roads")), 2000) << "the roads page";
    EXPECT_GT(DevPagesDrawn(shot("None"), shot("Terrains"), kPanelColumn), 300) << "the tile and cell lines";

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

    // The entities page: every battalion in view names what it attacks, and whose shells fell on it.
    EXPECT_GT(DevPagesDrawnOnMap(shot("EntsAgain"), shot("Attack")), 100) << "\"Attack info\"";
    EXPECT_GT(DevPagesDrawnOnMap(shot("EntsAgain"), shot("Bombard")), 100) << "\"Bombarding enemies\"";

    // The logic grid page's road views, each against the page without it.
    const struct
    {
        const char* shot;
        const char* option;
    } views[] = {{"GridDominationAreas", "Draw domination areas"},
                 {"GridMultiRoads", "Draw multi roads"},
                 {"GridFlee", "Flee points"},
                 {"GridRoadPoints", "Distributed road points"}};
    for (const auto& view : views)
        EXPECT_GT(DevPagesDrawnOnMap(shot("GridBare"), shot(view.shot)), 200) << view.option;
    // The road route to the cursor, in white beside the pause sign its key brings up.
    EXPECT_GT(DevPagesCount(shot("GridPath"), kPathArea, DevPagesWhite),
              DevPagesCount(shot("GridPathBare"), kPathArea, DevPagesWhite) + 150)
        << "\"Draw shortest road path to cursor\"";

    // "Hide Terrain" leaves the ground black.
    EXPECT_GT(DevPagesDrawn(shot("TerrainsAgain"), shot("HideTerrain"), kGround), groundArea / 2) << "\"Hide Terrain\"";
    // The statistics page: the followed entities and the charts of their samples.
    EXPECT_GT(DevPagesDrawn(shot("BeforeStats"), shot("Stats"), kPanelColumn), 400) << "the statistics page";

    // Four pages printing panels at once: they show, and the battle's own panels stay as they were.
    EXPECT_GT(DevPagesDrawn(shot("BeforePanels"), shot("Panels"), kPanelColumn), 1000) << "the pages' panels";
    for (const TDevPagesArea& hud : kHudAreas)
        EXPECT_LT(DevPagesDrawn(shot("BeforePanels"), shot("Panels"), hud), 20)
            << "a page over the battle's panel at " << hud.x << "," << hud.y;

    // Only a city (not a town or village) lists the roads about it, and the first battle's line lies
    // beyond their reach: drawn back, the view takes in those of Kaltenmarch.
    constexpr TDevPagesArea kBelowHeader{0, 90, 1280, 630};
    EXPECT_EQ(DevPagesCount(shot("CityRoadsBare"), kBelowHeader, DevPagesCityRoad), 0);
    EXPECT_GT(DevPagesCount(shot("CityRoads"), kBelowHeader, DevPagesCityRoad), 500) << "\"Road nearby VIP cities\"";
}
} // namespace
