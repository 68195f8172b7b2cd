// Runs the real game program through its menus with the input scripts
// Tests/Fixtures/Input/MenusBattle.txt and MenusOptions.txt, each in a run folder of its own, and
// checks the screens it went through, the pictures it shot and the files the player's choices
// were kept in.
#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "Modes/Favourites.h"
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TestSupport::LinesStarting;

// The program in a run folder of its own, on the script of that name.
TestSupport::TProgramRun RunScript(const TestSupport::CTempFolder& folder, const char* script)
{
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    const std::string path = TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script;
    return TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(), "--headless --log-input --quit-after-frames 1500 --input-script '" + path + "'");
}

TEST(MenusRun, SingleBattleLeadsFromTheSplashThroughTheBattleSelectionToTheBriefing)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run = RunScript(folder, "MenusBattle.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesStarting(run.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_SPLASH", "mode: MODE_MAIN_MENU", "mode: MODE_BATTLESELECTION",
                                        "mode: MODE_BATTLEINTRO"}))
        << run.out;
    TestSupport::TScreenshot battles, picked;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Menus_Battles.png", battles));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Menus_BattlePicked.png", picked));
    // The first battle's row is lit once picked.
    EXPECT_GT(TestSupport::CountChanged(battles, picked, 66, 134, 290, 22), 500);
}

TEST(MenusRun, SortFavouriteVolumeAndPlayerNameAreKeptInTheirFiles)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run = RunScript(folder, "MenusOptions.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesStarting(run.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_SPLASH", "mode: MODE_MAIN_MENU", "mode: MODE_BATTLESELECTION",
                                        "mode: MODE_MAIN_MENU", "mode: MODE_SETTINGS_MENU", "mode: MODE_MAIN_MENU",
                                        "mode: MODE_INPUTPLAYERNAME", "mode: MODE_MAIN_MENU"}))
        << run.out;
    const std::vector<std::string> quit = LinesStarting(run.out, "quit: frame ");
    ASSERT_EQ(quit.size(), 1u);
    EXPECT_LT(std::stoi(quit[0].substr(12)), 1100) << "the Quit entry did not end the program";
    for (const char* shot : {"Menus_Favourite.png", "Menus_Settings.png", "Menus_PlayerName.png"})
    {
        TestSupport::TScreenshot picture;
        EXPECT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/" + shot, picture)) << shot;
    }

    const std::string favourites = folder.Path() + "/Favourites.DAT";
    // Sorted by name twice, descending, the last battle stands in the first row.
    EXPECT_EQ(ReadFavouritesFile(favourites.c_str()), std::vector<std::string>{"14_DriveToThePort.bat"});

    TDataFile file;
    const std::string settingsPath = folder.Path() + "/Settings.DAT";
    file.usePack = 0;
    ASSERT_EQ(OpenDataFile(settingsPath.c_str(), file), 0);
    CSetup settings;
    settings.profile.musicVolume = 1.0f;
    EXPECT_EQ(settings.LoadSettingsFrom(file), 0);
    CloseDataFile(file);
    EXPECT_STREQ(settings.profile.loginName, "Ensign");
    EXPECT_NE(settings.profile.playerNameEntered, 0);
    EXPECT_GT(settings.profile.musicVolume, 0.3f);
    EXPECT_LT(settings.profile.musicVolume, 0.7f);
}
} // namespace
