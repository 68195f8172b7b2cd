// Runs the real game program into the first battle with the input script
// Tests/Fixtures/Input/HeaderSwitches.txt, which clicks the header's display switches one at a
// time with a picture before and after each: every switch changes what the battle shows beyond
// what changes on its own between two pictures as far apart at the same camera. The header row
// shows each switch's own picture, and the pointer held over a box brings up its help text. The
// developer set-up shows the enemy's units (no fog over them), so that the Axis switch has units
// to hide.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
// The battle below the header: the whole window under the switch row, without the message
// history in the top left corner (its newest line blinks) and the screen's right edge (the
// markers of enemies off screen blink there).
constexpr int32_t kSwitchRunMapTop = 88;

// Two pixels differ by more than a little in a channel: the domination map's tint under the
// dawn light changes the ground by 13 to 20.
bool SwitchRunDiffers(uint32_t a, uint32_t b)
{
    const auto channel = [](uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFFu); };
    for (int shift : {0, 8, 16})
        if (std::abs(channel(a, shift) - channel(b, shift)) > 12)
            return true;
    return false;
}

// The pixels of the battle that differ between two pictures of the same size.
int32_t SwitchRunChanged(const TestSupport::TScreenshot& a, const TestSupport::TScreenshot& b)
{
    int32_t changed = 0;
    for (int32_t y = kSwitchRunMapTop; y < static_cast<int32_t>(std::min(a.height, b.height)); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(std::min(a.width, b.width)) && x < 1180; ++x)
        {
            if (x < 660 && y < 214)
                continue;
            changed += SwitchRunDiffers(a.Rgb(x, y), b.Rgb(x, y)) ? 1 : 0;
        }
    return changed;
}

TestSupport::TScreenshot SwitchRunShot(const std::string& path)
{
    TestSupport::TScreenshot shot;
    EXPECT_TRUE(TestSupport::ReadScreenshot(path, shot)) << path;
    return shot;
}

int32_t SwitchRunPairChanged(const std::string& out, const std::string& name)
{
    return SwitchRunChanged(SwitchRunShot(out + "Switch_" + name + "_Before.png"),
                            SwitchRunShot(out + "Switch_" + name + "_After.png"));
}
} // namespace

TEST(HeaderSwitchesRun, EverySwitchChangesWhatTheBattleShowsAndEachBoxShowsItsPictureAndHelp)
{
    // A folder of its own: the switches the run leaves behind are saved in its VisFlags.DAT, not in
    // the run folder that the other program runs share.
    const TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    const std::string out = folder.Path() + "/OUTPUT/";
    std::filesystem::create_directories(out);
    // Each switch's pictures by the name the script gives them, with the pair of pictures taken
    // without a click at the same camera. The routes box has a run of its own (HeaderRoutesRun):
    // no road inside this battle's playing area carries the Allies' supplies.
    const struct
    {
        const char* name;
        const char* still;
    } switches[] = {
        {"Weather", nullptr},          {"Forests", "Still"},       {"SupplyAccess", "Still"},
        {"DominationMap", "Still"},    {"AllRadius", "StillNear"}, {"CommRadius", "StillWide"},
        {"Allied", "StillFar"},        {"EntNames", "StillFar"},   {"Models3D", "StillFar"},
        {"Nato", "StillFar"},          {"Rivers", "StillFar"},     {"Roads", "StillFar"},
        {"SimpleTerrain", "StillFar"}, {"Axis", "StillFar"},       {"TableBorder", "StillOut"},
    };
    for (const auto& s : switches)
        for (const char* name : {s.name, s.still ? s.still : s.name})
            for (const char* when : {"_Before.png", "_After.png"})
                std::remove((out + "Switch_" + name + when).c_str());
    std::remove((out + "Switch_Row.png").c_str());
    std::remove((out + "Switch_Help.png").c_str());
    std::string setup = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const std::string enemyFog = ".ENEMYFOG                       YES";
    ASSERT_NE(setup.find(enemyFog), std::string::npos);
    setup.replace(setup.find(enemyFog), enemyFog.size(), ".ENEMYFOG                       NO");
    folder.Write("DATA/SETUP/SetupDev.DTB", setup);
    const std::string script = TestSupport::SourceDir() + "/Tests/Fixtures/Input/HeaderSwitches.txt";
    const TestSupport::TProgramRun run = TestSupport::RunInstalledProgram(
        "velmarra", folder.Path(),
        "--headless --camera-start 95300,220700,9800 --start-mode MODE_GAME --quit-after-frames 2400 --input-script '" +
            script + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;

    for (const auto& s : switches)
    {
        const int32_t still = s.still ? SwitchRunPairChanged(out, s.still) : 0;
        EXPECT_GT(SwitchRunPairChanged(out, s.name), std::max(200, still * 4))
            << s.name << " (" << still << " pixels change on their own)";
    }

    // The switch row on the right under the header bar: each of its 31 boxes shows a picture of
    // its own, unlike every other box in at least a tenth of its pixels; the pointer over the
    // roads box brings its help text up over the bar.
    const TestSupport::TScreenshot row = SwitchRunShot(out + "Switch_Row.png");
    const TestSupport::TScreenshot help = SwitchRunShot(out + "Switch_Help.png");
    ASSERT_EQ(row.width, 1280u);
    const auto boxesUnlike = [&row](int32_t a, int32_t b)
    {
        int32_t unlike = 0;
        for (int32_t y = 60; y < 80; ++y)
            for (int32_t dx = 0; dx < 20; ++dx)
                unlike += SwitchRunDiffers(row.Rgb(520 + 24 * a + dx, y), row.Rgb(520 + 24 * b + dx, y)) ? 1 : 0;
        return unlike;
    };
    for (int32_t a = 0; a < 31; ++a)
        for (int32_t b = a + 1; b < 31; ++b)
            EXPECT_GE(boxesUnlike(a, b), 40) << "boxes " << a << " and " << b << " show the same picture";
    int32_t helpPixels = 0;
    for (int32_t y = 34; y < 56; ++y)
        for (int32_t x = 620; x < 860; ++x)
            helpPixels += SwitchRunDiffers(row.Rgb(x, y), help.Rgb(x, y)) ? 1 : 0;
    EXPECT_GT(helpPixels, 300) << "the help text over the header";
}
