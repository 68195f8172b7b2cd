// Runs the real game program on the small battle Tests/Fixtures/Battle/DATA/WORLD/Last_Stand.BAT
// (set-up Tests/Fixtures/Setup/LastStand with corpses switched on) with the input script
// Tests/Fixtures/Input/SurrenderFlag.txt: zoomed in over the lone engineer battalion, the
// developer's word `break` makes it give itself up as a battalion broken by fire does. The
// pictures show the white flag standing over its men where their badge stood, as white as its
// picture (a sprite is not lit), and still there as its corpse lies; the units' report (--log-units) has it gone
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

// The flag's cloth: an even white of at least 220 in each channel, neither the overcast snow nor
// the badge's colours.
bool FlagWhite(uint32_t p)
{
    const int32_t r = static_cast<int32_t>(p >> 16 & 0xFFu), g = static_cast<int32_t>(p >> 8 & 0xFFu),
                  b = static_cast<int32_t>(p & 0xFFu);
    return std::max({r, g, b}) - std::min({r, g, b}) <= 10 && std::min({r, g, b}) >= 220;
}

// The pixels where the flag stands over the battalion's men in the zoomed-in view (or `above`
// pixels higher) that are the flag's white in the picture at `path` and were not in the picture
// at `before`: the snow beside the men is as white as the flag's cloth, so only what turned white
// counts (the cloth is some 50 x 25 pixels; what of it stands over snow does not count). A flag
// drawn grey counts none.
int32_t NewFlagPixels(const std::string& before, const std::string& path, int32_t above = 0)
{
    TestSupport::TScreenshot earlier, shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(before, earlier)) << before;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    EXPECT_EQ(shot.width, 1280u) << path;
    if (shot.width != earlier.width || shot.height != earlier.height)
        return 0;
    int32_t count = 0;
    for (int32_t y = 360 - above; y < 415 - above; ++y)
        for (int32_t x = 790; x < 860; ++x)
            count += FlagWhite(shot.Rgb(x, y)) && !FlagWhite(earlier.Rgb(x, y)) ? 1 : 0;
    return count;
}

// The input script of that name under Tests/Fixtures/Input.
std::string InputScript(const char* name)
{
    return TestSupport::SourceDir() + "/Tests/Fixtures/Input/" + name;
}

// The program run on the battle with corpses switched on, playing the input script at `script`;
// its pictures go to the folder's OUTPUT/.
TestSupport::TProgramRun RunWithCorpses(const TestSupport::CTempFolder& folder, const std::string& script)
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
                                                script + "'");
}

TEST(SurrenderFlagRun, ABattalionThatGivesItselfUpShowsTheWhiteFlagWhereItStood)
{
    TestSupport::CTempFolder folder;
    const TestSupport::TProgramRun run = RunWithCorpses(folder, InputScript("SurrenderFlag.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const std::string out = folder.Path() + "/OUTPUT/";
    EXPECT_GT(NewFlagPixels(out + "Flag_Before.png", out + "Flag_GivenUp.png"), 600) << "the flag once it gave up";
    EXPECT_GT(NewFlagPixels(out + "Flag_Before.png", out + "Flag_Later.png"), 600) << "the flag stays over its corpse";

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
    const TestSupport::TProgramRun run = RunWithCorpses(folder, InputScript("FallenFlag.txt"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The same view of the battalion still fighting: the script without the word.
    TestSupport::CTempFolder fighting;
    std::string script = TestSupport::ReadFile(InputScript("FallenFlag.txt"));
    ASSERT_TRUE(TestSupport::ReplaceFirst(script, "3 break \"Lone Engineers\"\n", ""));
    fighting.Write("Fighting.txt", script);
    const TestSupport::TProgramRun before = RunWithCorpses(fighting, fighting.Path() + "/Fighting.txt");
    ASSERT_EQ(before.exitCode, 0) << before.err;

    const std::string near = folder.Path() + "/OUTPUT/Flag_Near.png";
    const std::string fought = fighting.Path() + "/OUTPUT/Flag_Near.png";
    // Above the men the snow shows through where the division's pennant stood while they
    // fought, so a few pixels turn white there too; a flag hung at its height from afar would
    // turn more white there than over the men.
    const int32_t over = NewFlagPixels(fought, near), above = NewFlagPixels(fought, near, 55);
    EXPECT_GT(over, 600) << "the flag over its men";
    EXPECT_LT(above, over / 2) << "no flag floating above them";
}
} // namespace SurrenderFlagRunTest
