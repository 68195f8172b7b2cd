// Runs the real game program on the small battle Tests/Fixtures/Battle/DATA/WORLD/Last_Stand.BAT
// (set-up Tests/Fixtures/Setup/LastStand with corpses switched on) with the input script
// Tests/Fixtures/Input/SurrenderFlag.txt: zoomed in over the lone engineer battalion, the
// developer's word `break` makes it give itself up as a battalion broken by fire does. The
// pictures show the white flag standing over its men where their badge stood, lit grey by the
// overcast noon, and still there as its corpse lies; the units' report (--log-units) has it gone
// from the battle and among the corpses. With Tests/Fixtures/Input/FallenFlag.txt it gives itself
// up while the view is still far off, and the flag stands over its men once the view zooms in.
#include "TestSupport.h"
#include "UnitsReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace SurrenderFlagRunTest
{
constexpr const char* kLone = "Lone Engineers";
constexpr const char* kBattle = "Last_Stand.BAT";

// The flag's cloth: an even grey, neither the snow nor the badge's colours.
bool FlagGrey(uint32_t p)
{
    const int32_t r = static_cast<int32_t>(p >> 16 & 0xFFu), g = static_cast<int32_t>(p >> 8 & 0xFFu),
                  b = static_cast<int32_t>(p & 0xFFu);
    return std::max({r, g, b}) - std::min({r, g, b}) <= 10 && r >= 90 && r <= 175;
}

// The flag's pixels where it stands over the battalion's men in the zoomed-in view, or `above`
// pixels higher.
int32_t FlagPixels(const std::string& path, int32_t above = 0)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    EXPECT_EQ(shot.width, 1280u) << path;
    return shot.Count(790, 360 - above, 70, 55, FlagGrey);
}

// The program run on the battle with corpses switched on, playing an input script of
// Tests/Fixtures/Input; its pictures go to the folder's OUTPUT/.
TestSupport::TProgramRun RunWithCorpses(const TestSupport::CTempFolder& folder, const char* script)
{
    TestSupport::LinkRunFolderData(folder.Path());
    EXPECT_TRUE(TestSupport::UseFixtureSetupWith(
        folder.Path(), "LastStand", {{".CORPSES                    NO", ".CORPSES                    YES"}}));
    folder.Write(std::string("DATA/WORLD/") + kBattle,
                 TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/Battle/DATA/WORLD/" + kBattle));
    std::filesystem::create_directories(folder.Path() + "/OUTPUT");
    // The script's quit ends the run; the frame limit only stops a run that missed it.
    return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                            "--headless --start-mode MODE_GAME --log-units --quit-after-frames 100 "
                                            "--input-script '" +
                                                TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + script + "'");
}

TEST(SurrenderFlagRun, ABattalionThatGivesItselfUpShowsTheWhiteFlagWhereItStood)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run = RunWithCorpses(folder, "SurrenderFlag.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string out = folder.Path() + "/OUTPUT/";
    EXPECT_LT(FlagPixels(out + "Flag_Before.png"), 300) << "no flag while it fights";
    EXPECT_GT(FlagPixels(out + "Flag_GivenUp.png"), 900) << "the flag once it gave up";
    EXPECT_GT(FlagPixels(out + "Flag_Later.png"), 900) << "the flag stays over its corpse";

    const std::vector<TestSupport::TUnitsReport> reports = TestSupport::ReadUnitsReports(run.out);
    // After the word, and as the program ends.
    ASSERT_EQ(reports.size(), 2u) << run.out;
    EXPECT_EQ(reports[0].Find(kLone), nullptr) << "out of the battle:\n" << run.out;
    EXPECT_NE(reports[0].Find("Reserve Battalion"), nullptr) << "the battle goes on";
    const auto corpse = std::find_if(reports[0].corpses.begin(), reports[0].corpses.end(),
                                     [](const TestSupport::TReportedCorpse& c) { return c.name == kLone; });
    ASSERT_NE(corpse, reports[0].corpses.end()) << run.out;
    EXPECT_TRUE(corpse->shown) << "corpses are switched on";
}

// Given up while the view was far off, the battalion's flag comes down to its men once the view
// zooms in: it stands where a living battalion's badge stands, not at the height it hung at from
// afar.
TEST(SurrenderFlagRun, ABattalionThatGaveUpFarOffShowsItsFlagOverItsMenWhenZoomedIn)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run = RunWithCorpses(folder, "FallenFlag.txt");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string near = folder.Path() + "/OUTPUT/Flag_Near.png";
    EXPECT_GT(FlagPixels(near), 900) << "the flag over its men";
    EXPECT_LT(FlagPixels(near, 55), 100) << "no flag floating above them";
}
} // namespace SurrenderFlagRunTest
