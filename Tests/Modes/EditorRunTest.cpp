// Runs the real game program through the battle editor with the input script
// Tests/Fixtures/Input/Editor.txt in a run folder of its own: a battle built, saved, loaded back
// from the editor's list and saved again, then played from the battle selection. Checks the
// screens it went through, the battle file (both armies, both bases, the dragged area), that the
// second save left the first as its byte-identical backup, the pictures it shot, and the flag a
// selected base shows.
#include "ShotCompare.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
using TestSupport::LinesStarting;

TEST(EditorRun, ABattleBuiltSavedLoadedAndSavedAgainIsPlayed)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/Editor.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(), "--headless --log-input --quit-after-frames 3300 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(LinesStarting(run.out, "mode: "),
              (std::vector<std::string>{"mode: MODE_SPLASH", "mode: MODE_MAIN_MENU", "mode: MODE_BATTLE_EDITOR",
                                        "mode: MODE_MAIN_MENU", "mode: MODE_BATTLE_EDITOR", "mode: MODE_MAIN_MENU",
                                        "mode: MODE_BATTLESELECTION", "mode: MODE_BATTLEINTRO", "mode: MODE_GAME"}))
        << run.out;

    const std::string world = folder.Path() + "/DATA/WORLD/";
    const std::string saved = TestSupport::ReadFile(world + "FrontierRidge.BAT");
    const std::string backup = TestSupport::ReadFile(world + "FrontierRidge.BAT.BAK");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved, backup) << "the second save wrote what the first did";
    for (const char* part : {"\"Frontier Ridge\"", "\"Division_USA\"", "\"Regiment_USA\"", "\"Batallion_Infantry_USA\"",
                             "\"Division_GER\"", "\"Regiment_GER\"", "\"Batallion_Infantry_GER\"", "\"Breville\"",
                             "\"Lorvienne\"", ".COUNTRY\t\t USA", ".COUNTRY\t\t GER"})
        EXPECT_NE(saved.find(part), std::string::npos) << part;
    // The first corner was dragged in from (0, 0).
    EXPECT_EQ(saved.find(".POS\t\t (   0.0   0.0 )"), std::string::npos);
    EXPECT_NE(saved.find(".PLAYING_AREA"), std::string::npos);

    for (const char* shot : {"Editor_Saved.png", "Editor_Briefing.png", "Editor_Game.png"})
    {
        TestSupport::TScreenshot picture;
        EXPECT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/" + shot, picture)) << shot;
    }

    // The new base Breville (at 206, 177), selected, shows its country's flag (32 x 20) right of
    // its base marker (36 x 36); once nothing is selected the flag is gone.
    TestSupport::TScreenshot selected, none;
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Editor_BaseSelected.png", selected));
    ASSERT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/Editor_NoneSelected.png", none));
    EXPECT_GT(TestSupport::CountChanged(selected, none, 226, 167, 32, 20), 32 * 20 / 2);
    EXPECT_EQ(TestSupport::CountChanged(selected, none, 266, 167, 32, 20), 0) << "the change is the flag's alone";
}
} // namespace
