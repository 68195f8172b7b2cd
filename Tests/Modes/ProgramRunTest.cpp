// Runs the real game program from the build's run folder, headless, and checks how it ends.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
using TRun = TestSupport::TProgramRun;

// The tests below start the program through here, so its name stands in one place; `installed`
// stays true except where a test wants the run to go without its install key.
TRun RunGame(const std::string& folder, const std::string& arguments, bool installed = true)
{
    return TestSupport::RunInstalledProgram("velmarra", folder, arguments, installed);
}

TEST(GameProgram, RunsFramesInTheRunFolderAndExitsCleanly)
{
    // Two separate runs, the second without --headless; EXPECT rather than ASSERT below lets the
    // second go ahead even if the first fails.
    for (const char* arguments : {"--headless --quit-after-frames 120", "--quit-after-frames 5"})
    {
        SCOPED_TRACE(arguments);
        const TRun run = RunGame(TestSupport::RunDir(), arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
    }
}

// A folder that holds the game's data as loose files (no pack), with one effect file broken.
TEST(GameProgram, BrokenEffectStopsStartUpNamingItAfterTheStartupImageShowed)
{
    TestSupport::CTempFolder run;
    const auto copy = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    std::filesystem::copy(TestSupport::SourceDir() + "/Data/DATA", run.Path() + "/DATA", copy);
    // Merges into the tree copied above; with overwrite_existing a file present in both is taken
    // from this second copy.
    std::filesystem::copy(TestSupport::RunDir() + "/../gen/DATA", run.Path() + "/DATA", copy);
    // Written after both copies, since a later copy holding the same file would replace it. The
    // undeclared name stands on the fifth line of this text, hence the "Roads.fx:5(" looked for in
    // the errors.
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
    // Counts exact matches only, and under one pixel in a hundred may match: at 1280 by 720 that
    // is fewer than 9216.
    const int32_t clear = shot.Count(0, 0, w, h, [](uint32_t p) { return p == 0x080B0Au; });
    EXPECT_LT(clear, w * h / 100);
    // Plain sum of the three channels, from 0 for black to 765 for white.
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
    // The program starts in an empty folder, so a clean exit depends on the option leading it to
    // the run folder's data.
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
        // The path is relative to the temporary folder's root and must name the same folder as
        // `start`.
        if (c.packBytes)
            tree.Write("a/b/run/DATA.PACK", c.packBytes);
        const TRun run = RunGame(start, "--headless --quit-after-frames 3");
        // Takes any failure code, unlike the two tests below, which fix theirs at 3 and 2.
        EXPECT_NE(run.exitCode, 0);
        EXPECT_NE(run.err.find("file layer"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.expected), std::string::npos) << run.err;
    }
}

TEST(GameProgram, MissingInstallKeyEndsWithCodeThreeAndSaysSo)
{
    // Same folder as the first test's successful runs, so the key is what makes the difference.
    const TRun run = RunGame(TestSupport::RunDir(), "--headless --quit-after-frames 3", false);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.err.find("Velmarra seems to be not properly installed"), std::string::npos) << run.err;
}

TEST(GameProgram, UnknownOptionIsRefused)
{
    // No frame limit is given, so the run counts on the program stopping at the option itself.
    const TRun run = RunGame(TestSupport::RunDir(), "--no-such-option");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--no-such-option"), std::string::npos) << run.err;
}
} // namespace
