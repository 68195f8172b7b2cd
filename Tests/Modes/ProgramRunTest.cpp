// Runs the real game program from the build's run folder, headless, and checks how it ends.
#include "Modes/TitleScreen.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace
{
using TRun = TestSupport::TProgramRun;

TRun RunGame(const std::string& folder, const std::string& arguments, bool installed = true)
{
    return TestSupport::RunInstalledProgram("velmarra", folder, arguments, installed);
}

TEST(GameProgram, RunsFramesInTheRunFolderAndExitsCleanly)
{
    for (const char* arguments : {"--headless --quit-after-frames 120", "--quit-after-frames 5"})
    {
        SCOPED_TRACE(arguments);
        const TRun run = RunGame(TestSupport::RunDir(), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

TEST(GameProgram, ScreenshotShowsTheTitleScreenWithItsTextAndScenery)
{
    TestSupport::CTempFolder out;
    const std::string png = out.Path() + "/s.png";
    const TRun run = RunGame(TestSupport::RunDir(), "--headless --quit-after-frames 30 --screenshot '" + png + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));
    ASSERT_EQ(shot.width, 1280u);
    ASSERT_EQ(shot.height, 720u);
    const TTitleLayout layout = MakeTitleLayout(1280, 720);
    auto at = [&](int32_t x, int32_t y) { return shot.Rgb(x, y); };
    // Pixels of a rectangle whose every channel is above (or, for dark text, below) a level.
    auto count = [&](const TScreenRect& r, bool bright, uint32_t level)
    {
        return shot.Count(r.x, r.y, r.w, r.h,
                          [&](uint32_t p)
                          {
                              const uint32_t lo = std::min({p >> 16, (p >> 8) & 0xFFu, p & 0xFFu});
                              const uint32_t hi = std::max({p >> 16, (p >> 8) & 0xFFu, p & 0xFFu});
                              return bright ? lo > level : hi < level;
                          });
    };
    EXPECT_EQ(at(5, 2), TitleColours::kSkyTop & 0xFFFFFFu);   // the top of the sky
    EXPECT_EQ(at(640, 715), TitleColours::kSnow & 0xFFFFFFu); // the snowfield below the footer
    // The title's white letters stand in its box on the plate, and nowhere in the sky beside it.
    EXPECT_GT(count(layout.title, true, 0xE0), 300);
    EXPECT_EQ(count({20, layout.title.y, layout.plate.x - 40, layout.title.h}, true, 0xE0), 0);
    // The subtitle's paler letters and the rule between them.
    EXPECT_GT(count(layout.subtitle, true, 0xA0), 200);
    EXPECT_EQ(at(layout.plate.x + 100, layout.ruleY), TitleColours::kRule & 0xFFFFFFu);
    // The footer's dark letters on the snow.
    EXPECT_GT(count(layout.footer, false, 0x60), 100);
}

// A folder that holds the game's data as loose files (no pack), with one effect file broken.
TEST(GameProgram, BrokenEffectStopsStartUpNamingItAfterTheStartupImageShowed)
{
    TestSupport::CTempFolder run;
    const auto copy = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(TestSupport::SourceDir() + "/Data/DATA", run.Path() + "/DATA", copy);
    std::filesystem::copy(TestSupport::RunDir() + "/../gen/DATA", run.Path() + "/DATA", copy);
    run.Write("DATA/SHADERS/Roads.fx", "@code vertex V\nvoid main() { gl_Position = vec4(0.0); }\n"
                                       "@code fragment F\nout vec4 o;\nvoid main() { o = notDeclared; }\n"
                                       "@technique Default V F\n");
    const std::string png = run.Path() + "/shot.png";
    const TRun result = RunGame(run.Path(), "--headless --quit-after-frames 3 --screenshot '" + png + "'");
    EXPECT_NE(result.exitCode, 0);
    for (const char* part : {"graphics manager", "DATA/SHADERS/Roads.fx:5(", "notDeclared"})
        EXPECT_NE(result.err.find(part), std::string::npos) << part << " not in: " << result.err;

    // The last frame shown is the start-up image: dark sky above, snow below, little of the clear colour.
    TestSupport::TScreenshot shot;
    ASSERT_TRUE(TestSupport::ReadScreenshot(png, shot));
    const int32_t w = static_cast<int32_t>(shot.width), h = static_cast<int32_t>(shot.height);
    const int32_t clear = shot.Count(0, 0, w, h, [](uint32_t p) { return p == 0x080B0Au; });
    EXPECT_LT(clear, w * h / 100);
    auto brightness = [&](int32_t x, int32_t y)
    {
        const uint32_t p = shot.Rgb(x, y);
        return ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
    };
    EXPECT_LT(brightness(w / 2, 5), brightness(w / 2, h * 9 / 10));
}

TEST(GameProgram, DataDirOptionChoosesTheFolderToRunIn)
{
    TestSupport::CTempFolder elsewhere;
    const TRun run =
        RunGame(elsewhere.Path(), "--headless --quit-after-frames 3 --data-dir '" + TestSupport::RunDir() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(GameProgram, FolderWithoutUsableDataEndsUnsuccessfullyNamingWhatIsWrong)
{
    struct TCase
    {
        const char* name;
        const char* packBytes; // null: no pack
        const char* expected;
    };
    const TCase cases[] = {
        {"no data at all", nullptr, "DATA.PACK"},
        {"damaged pack", "not a pack at all, just some bytes", "DATA.PACK"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestSupport::CTempFolder tree;
        const std::string start = tree.Path() + "/a/b/run";
        std::filesystem::create_directories(start);
        if (c.packBytes)
            tree.Write("a/b/run/DATA.PACK", c.packBytes);
        const TRun run = RunGame(start, "--headless --quit-after-frames 3");
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("file layer"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST(GameProgram, MissingInstallKeyEndsWithCodeThreeAndSaysSo)
{
    const TRun run = RunGame(TestSupport::RunDir(), "--headless --quit-after-frames 3", false);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("Velmarra seems to be not properly installed"), std::string::npos) << run.err;
}

TEST(GameProgram, UnknownOptionIsRefused)
{
    const TRun run = RunGame(TestSupport::RunDir(), "--no-such-option");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--no-such-option"), std::string::npos) << run.err;
}
} // namespace
