// Runs the real game program from the build's run folder, headless, and checks how it ends.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

namespace
{
struct TRun
{
    int exitCode = -1;
    std::string err;
};

// Runs the game in `folder` with `arguments` on the offscreen video driver.
TRun RunGame(const std::string& folder, const std::string& arguments)
{
    TestSupport::CTempFolder scratch;
    const std::string errPath = scratch.Path() + "/stderr.txt";
    const std::string command = "cd '" + folder + "' && SDL_VIDEODRIVER=offscreen '" + TestSupport::RunDir() +
                                "/velmarra' " + arguments + " >/dev/null 2>'" + errPath + "'";
    const int status = std::system(command.c_str());
    TRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = TestSupport::ReadFile(errPath);
    return run;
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

TEST(GameProgram, DataDirOptionChoosesTheFolderToRunIn)
{
    TestSupport::CTempFolder elsewhere;
    const TRun run =
        RunGame(elsewhere.Path(), "--headless --quit-after-frames 3 --data-dir '" + TestSupport::RunDir() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(GameProgram, FolderWithoutDataEndsUnsuccessfullyNamingWhatIsMissing)
{
    TestSupport::CTempFolder empty;
    const std::string start = empty.Make("a/b/run");
    std::filesystem::create_directories(start);
    const TRun run = RunGame(start, "--headless --quit-after-frames 3");
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.err.find("DATA.PACK"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("file layer"), std::string::npos) << run.err;
}

TEST(GameProgram, UnknownOptionIsRefused)
{
    const TRun run = RunGame(TestSupport::RunDir(), "--no-such-option");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--no-such-option"), std::string::npos) << run.err;
}
} // namespace
