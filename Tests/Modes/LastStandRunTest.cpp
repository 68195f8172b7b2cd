// Runs the real game program on the small battle Tests/Fixtures/Battle/DATA/WORLD/Last_Stand.BAT
// (set-up Tests/Fixtures/Setup/LastStand, corpses switched off) with the input script
// Tests/Fixtures/Input/LastStand.txt: the player selects the lone engineer battalion and the Axis
// armour destroys it. The units' reports (--log-units) show it gone from the battle and from the
// selection, and its corpse in the corpse list with its looks hidden. With corpses switched on and
// Tests/Fixtures/Input/FallenMen.txt, the armour destroys it while the view is still far off, and
// its fallen men lie on the snow once the view zooms in. With a light tank battalion in its place,
// ringed by more Axis armour (Tests/Fixtures/Input/BurningWrecks.txt), the destroyed tanks burn
// as wrecks, flames over them.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace LastStandRunTest
{
constexpr const char* kLone = "Lone Engineers";
constexpr const char* kBattle = "Last_Stand.BAT";

// The olive of the Allied uniforms, darker than the snow and greener than its shadows.
bool Olive(uint32_t p)
{
    const int32_t r = static_cast<int32_t>(p >> 16 & 0xFFu), g = static_cast<int32_t>(p >> 8 & 0xFFu),
                  b = static_cast<int32_t>(p & 0xFFu);
    return r < 150 && g >= r - 10 && g > b + 15;
}

// A flame's orange.
bool Flame(uint32_t p)
{
    const int32_t r = static_cast<int32_t>(p >> 16 & 0xFFu), g = static_cast<int32_t>(p >> 8 & 0xFFu),
                  b = static_cast<int32_t>(p & 0xFFu);
    return r >= 200 && g >= 60 && g <= 200 && b <= 120 && r - b >= 110;
}

// The battle's text as the fixture holds it.
std::string ShippedBattle()
{
    return TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle);
}

// The battle with a light tank battalion in the lone engineers' place, and seven more Axis heavy
// tank battalions of the regiment round it.
std::string RingedTanksBattle(std::string battle)
{
    EXPECT_TRUE(TestSupport::ReplaceFirst(battle, "Batallion_Engineer_USA", "Batallion_LightTank_USA"));
    const float ring[7][2] = {{96100, 215000}, {96500, 215400}, {96500, 214600}, {96150, 215350},
                              {96150, 214650}, {96850, 215350}, {96850, 214650}};
    std::string children;
    for (int i = 0; i < 7; ++i)
        children += "                {\r\n                    .NAME \"Ring " + std::to_string(i) +
                    "\"\r\n                    .SHORT \"R" + std::to_string(i) +
                    "\"\r\n                    .UNIT \"Batallion_HeavyTank_GER\"\r\n                    .POS ( " +
                    std::to_string(ring[i][0]) + " " + std::to_string(ring[i][1]) +
                    " )\r\n                    .ANGLE 180.0\r\n                }\r\n";
    const size_t last = battle.find("\"Batallion_Tank_GER\"");
    const size_t after = battle.find("}", last);
    EXPECT_NE(after, std::string::npos);
    battle.insert(battle.find('\n', after) + 1, children);
    return battle;
}

bool Selected(const TestSupport::TUnitsReport& report, const std::string& name)
{
    return std::find(report.selected.begin(), report.selected.end(), name) != report.selected.end();
}

const TestSupport::TReportedCorpse* Corpse(const TestSupport::TUnitsReport& report, const std::string& name)
{
    for (const TestSupport::TReportedCorpse& corpse : report.corpses)
        if (corpse.name == name)
            return &corpse;
    return nullptr;
}

TEST(LastStandRun, ADestroyedSelectedBattalionLeavesTheSelectionAndItsCorpseIsHiddenWithCorpsesOff)
{
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    TestSupport::UseFixtureSetup(folder.Path(), "LastStand");
    folder.Write(std::string("DATA/WORLD/") + kBattle, ShippedBattle());
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/LastStand.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --quit-after-frames 400 --input-script '" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    // After the click, and as the program ends.
    ASSERT_EQ(reports.size(), 2u) << run.out;
    const TestSupport::TUnitsReport &clicked = reports[0], &end = reports[1];
    ASSERT_NE(clicked.Find(kLone), nullptr) << run.out;
    EXPECT_EQ(clicked.selected, std::vector<std::string>{kLone});
    EXPECT_EQ(clicked.leader, kLone);
    EXPECT_TRUE(clicked.corpses.empty());

    EXPECT_EQ(end.Find(kLone), nullptr) << "destroyed by the armour:\n" << run.out;
    EXPECT_FALSE(Selected(end, kLone)) << "no longer selected";
    EXPECT_EQ(end.leader, "none");
    EXPECT_NE(end.Find("Reserve Battalion"), nullptr) << "the battle goes on";
    const TestSupport::TReportedCorpse* corpse = Corpse(end, kLone);
    ASSERT_NE(corpse, nullptr) << run.out;
    EXPECT_FALSE(corpse->shown) << "corpses are switched off";
}

// A run with corpses switched on (and the set-up's further changes) on a battle text, playing an
// input script of Tests/Fixtures/Input that reports the units once the lone battalion fell, into
// the folder's OUTPUT/; checks that the battalion lies among the corpses, shown, by then.
void RunUntilItFell(const TestSupport::CTempFolder& folder, const std::string& battle, const char* script,
                    std::vector<std::pair<std::string, std::string>> setup = {})
{
    TestSupport::LinkRunFolderData(folder.Path());
    setup.emplace_back(".CORPSES                    NO", ".CORPSES                    YES");
    ASSERT_TRUE(TestSupport::UseFixtureSetupWith(folder.Path(), "LastStand", setup));
    folder.Write(std::string("DATA/WORLD/") + kBattle, battle);
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --start-mode MODE_GAME --log-units --quit-after-frames 400 --input-script '" +
            TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    ASSERT_FALSE(reports.empty()) << run.out;
    EXPECT_EQ(reports[0].Find(kLone), nullptr) << "destroyed before the zoom:\n" << run.out;
    const TestSupport::TReportedCorpse* corpse = Corpse(reports[0], kLone);
    ASSERT_NE(corpse, nullptr) << run.out;
    EXPECT_TRUE(corpse->shown);
}

// The count of pixels of a kind in a rectangle of each of a run's pictures, added up.
int32_t CountInShots(const TestSupport::CTempFolder& folder, const std::vector<const char*>& names, int32_t x,
                     int32_t y, int32_t w, int32_t h, bool (*kind)(uint32_t))
{
    int32_t count = 0;
    for (const char* name : names)
    {
        TestSupport::TScreenshot shot;
        EXPECT_TRUE(TestSupport::ReadScreenshot(folder.Path() + "/OUTPUT/" + name, shot)) << name;
        count += shot.Count(x, y, w, h, kind);
    }
    return count;
}

TEST(LastStandRun, ABattalionDestroyedWhileTheViewIsFarOffShowsItsFallenMenOnceZoomedIn)
{
    TestSupport::CTempFolder folder;
    RunUntilItFell(folder, ShippedBattle(), "FallenMen.txt");
    // The men lie west of the shell holes, where the battalion stood.
    EXPECT_GT(CountInShots(folder, {"Fallen_Near.png"}, 675, 370, 85, 100, Olive), 250) << "its fallen men";
}

TEST(LastStandRun, DestroyedTanksBurnAsWrecks)
{
    TestSupport::CTempFolder folder;
    RunUntilItFell(folder, RingedTanksBattle(ShippedBattle()), "BurningWrecks.txt",
                   {{".TIME_ZOOM_MODE                 AUTO", ".TIME_ZOOM_MODE                 MANUAL"},
                    {".LIMIT_TIME_ZOOM                YES", ".LIMIT_TIME_ZOOM                NO"}});
    // Flames come and go: three pictures together show them over the wrecks.
    EXPECT_GT(CountInShots(folder, {"Wreck_1.png", "Wreck_2.png", "Wreck_3.png"}, 780, 350, 200, 120, Flame), 40)
        << "the wrecks burn";
}
} // namespace LastStandRunTest
