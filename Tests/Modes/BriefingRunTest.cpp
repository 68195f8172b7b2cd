// Runs the real game program into the briefing: the briefings of the first battle and of the
// whole-map battle drawn straight from the command line, the first battle's forces of both sides,
// its selected division's box and a place's two labels (Tests/Fixtures/Input/BriefingLooks.txt),
// and the player's way from the splash screen through the battle selection and a deployment of
// their own (a division dragged, a garrison placed) into the game
// (Tests/Fixtures/Input/BriefingDeploy.txt).
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace
{
using TestSupport::LinesStarting;

// The map's rectangle on the screen.
constexpr int32_t kMapX = 25, kMapY = 116, kMapSize = 510;

// A run folder whose developer set-up names `battle`.
void NameBattle(const TestSupport::CTempFolder& folder, const std::string& battle)
{
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const std::string key = "\"01_FirstLight.BAT\"";
    const size_t at = setupDev.find(key);
    ASSERT_NE(at, std::string::npos) << "the developer set-up names its battle";
    setupDev.replace(at, key.size(), "\"" + battle + "\"");
    folder.Write("DATA/SETUP/SetupDev.DTB", setupDev);
}

// The game run headless in a fresh run folder `folder` with the input script `script` of the
// fixtures and `options`.
TestSupport::TProgramRun RunScript(const TestSupport::CTempFolder& folder, const char* script,
                                   const std::string& options)
{
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            "--headless --log-input " + options + " --input-script '" + path + "'");
}

// The distinct colours of the map's rectangle, every second pixel.
size_t MapColours(const TestSupport::TScreenshot& picture)
{
    std::set<uint32_t> colours;
    for (int32_t y = kMapY; y < kMapY + kMapSize; y += 2)
        for (int32_t x = kMapX; x < kMapX + kMapSize; x += 2)
            colours.insert(picture.Rgb(x, y));
    return colours.size();
}

TEST(BriefingRun, TheFirstAndTheWholeMapBattlesShowTheirMapsZonesAndUnits)
{
    TestSupport::TScreenshot pictures[2];
    const char* const battles[2] = {"01_FirstLight.BAT", "05_TheBattle.bat"};
    for (size_t i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(battles[i]);
        TestSupport::CTempFolder folder;
        NameBattle(folder, battles[i]);
        const std::string shot = folder.Path() + "/OUTPUT/Briefing.png";
        const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
            "velmarra", folder.Path(),
            "--headless --log-input --quit-after-frames 40 --start-mode MODE_BATTLEINTRO --screenshot '" + shot + "'");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(LinesStarting(run.out, "mode: "), std::vector<std::string>{"mode: MODE_BATTLEINTRO"}) << run.out;
        EXPECT_EQ(run.err, "") << "every reader of the briefing succeeded";
        ASSERT_TRUE(TestSupport::ReadScreenshot(shot, pictures[i]));
        // The map's picture, zones, places and unit icons: far from a flat rectangle.
        EXPECT_GT(MapColours(pictures[i]), 300u);
    }
    // A playing area of 30 km and the whole map are not the same picture.
    EXPECT_GT(TestSupport::CountChanged(pictures[0], pictures[1], kMapX, kMapY, kMapSize, kMapSize),
              kMapSize * kMapSize / 4);
}

TEST(BriefingRun, BothSidesForcesTheSelectedDivisionsBoxAndAPlacesKindAreShown)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run =
        RunScript(folder, "BriefingLooks.txt", "--quit-after-frames 70 --start-mode MODE_BATTLEINTRO");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TestSupport::TScreenshot open, selected;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Briefing_Open.png", open));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Briefing_Selected.png", selected));

    // The forces list: the British and the American columns, then, after a gap, the German one
    // with an icon in each of its four rows.
    const uint32_t ground = open.Rgb(1150, 490);
    const auto differs = [ground](uint32_t p)
    {
        int32_t d = 0;
        for (int32_t shift : {0, 8, 16})
            d += std::abs(static_cast<int32_t>((p >> shift) & 0xFFu) - static_cast<int32_t>((ground >> shift) & 0xFFu));
        return d > 60;
    };
    for (int32_t row = 0; row < 4; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_GT(open.Count(896, 476 + 44 * row, 40, 30, differs), 300) << "an Axis battalion's icon";
    }
    EXPECT_LT(open.Count(1060, 476, 150, 170, differs), 20) << "nothing right of the Axis column";

    // The selected division stands in a yellow box: some 700 yellow pixels more on the map.
    const auto yellow = [](uint32_t p)
    { return (p >> 16 & 0xFFu) > 220 && (p >> 8 & 0xFFu) > 220 && (p & 0xFFu) < 60; };
    EXPECT_GT(selected.Count(kMapX, kMapY, kMapSize, kMapSize, yellow),
              open.Count(kMapX, kMapY, kMapSize, kMapSize, yellow) + 500);

    // Pointed at, Varennois shows its name and under it that it is a base city.
    EXPECT_GT(TestSupport::CountChanged(open, selected, 66, 418, 40, 14), 30) << "the name";
    EXPECT_GT(TestSupport::CountChanged(open, selected, 66, 437, 38, 14), 30) << "the kind under it";
}

TEST(BriefingRun, ThePlayerDeploysADivisionAndAGarrisonAndTheGameStarts)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run = RunScript(folder, "BriefingDeploy.txt", "--quit-after-frames 780");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesStarting(run.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_SPLASH", "mode: MODE_MAIN_MENU", "mode: MODE_BATTLESELECTION",
                                        "mode: MODE_BATTLEINTRO", "mode: MODE_GAME"}))
        << run.out;
    // The division, its regiment and its four battalions moved, in unit order, as U.S. units; then
    // the garrison in Varennois (82261, 210585 on the roads file).
    const std::vector<std::string> changes = LinesStarting(run.out, "deploy: ");
    ASSERT_EQ(changes.size(), 7u) << run.out;
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(changes[i].rfind("deploy: kind 0 unit " + std::to_string(i) + " country 7 at ", 0), 0u) << changes[i];
    EXPECT_EQ(changes[6].rfind("deploy: kind 1 unit -1 country 7 at 8226", 0), 0u) << changes[6];

    TestSupport::TScreenshot start, deployed, game;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Briefing_Start.png", start));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Briefing_Deployed.png", deployed));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Briefing_Game.png", game));
    // The units stand elsewhere and the selected division's panel is shown.
    EXPECT_GT(TestSupport::CountChanged(start, deployed, kMapX, kMapY, kMapSize, kMapSize), 500);
    // The battle's map fills the screen where the briefing's panels stood.
    EXPECT_GT(TestSupport::CountChanged(deployed, game, 556, 112, 700, 540), 700 * 540 / 2);
}
} // namespace
