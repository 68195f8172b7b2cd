// Runs the real game program straight into each shipped battle (--start-mode MODE_GAME, the
// developer set-up naming the battle) headless, until its world has ticked at least 200 times:
// every battle starts, plays and quits cleanly, with nothing reported on the error stream.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr long kTicks = 200;
// A tick waits for 0.05 s of real time and at most one runs a frame, so a run of slow frames
// ticks about once a frame and a run of fast ones less often: the first run is given a few more
// frames than ticks, and a run that fell short is run again with frames enough at its rate.
constexpr long kFirstFrames = 240;

// The number on the line "quit: tick N", or -1 when there is none.
long TicksPlayed(const std::string& out)
{
    const std::vector<std::string> lines = TestSupport::LinesStarting(out, "quit: tick ");
    return lines.size() == 1 ? std::strtol(lines[0].c_str() + 11, nullptr, 10) : -1;
}

class ShippedBattlesRun : public testing::TestWithParam<const char*>
{
};

// One battle per test, so the runs share the machine's cores.
TEST_P(ShippedBattlesRun, StartsAndPlaysTwoHundredTicksHeadless)
{
    const char* battle = GetParam();
    const std::string setupDev = TestSupport::ReadFile(TestSupport::SourceDir() + "/Data/DATA/SETUP/SetupDev.DTB");
    const std::string key = ".BATTLE_FILE                    \"01_FirstLight.BAT\"";
    const size_t at = setupDev.find(key);
    ASSERT_NE(at, std::string::npos) << "the developer set-up names its battle";
    TestSupport::CTempFolder folder;
    TestSupport::LinkRunFolderData(folder.Path());
    std::string named = setupDev;
    named.replace(at, key.size(), std::string(".BATTLE_FILE                    \"") + battle + "\"");
    folder.Write("DATA/SETUP/SetupDev.DTB", named);
    const auto play = [&](long frames)
    {
        return TestSupport::RunInstalledProgram("velmarra", folder.Path(),
                                                "--headless --log-input --start-mode MODE_GAME "
                                                "--quit-after-frames " +
                                                    std::to_string(frames));
    };
    TestSupport::TProgramRun run = play(kFirstFrames);
    const long first = TicksPlayed(run.out);
    if (run.exitCode == 0 && first > 0 && first < kTicks)
        run = play(kFirstFrames * kTicks / first * 3 / 2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(TestSupport::LinesStarting(run.out, "mode: "), std::vector<std::string>{"mode: MODE_GAME"}) << run.out;
    EXPECT_GE(TicksPlayed(run.out), kTicks) << run.out;
    EXPECT_EQ(run.err, "") << "nothing reported";
}

INSTANTIATE_TEST_SUITE_P(Battles, ShippedBattlesRun, testing::ValuesIn(TestSupport::kShippedBattles),
                         [](const testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, 2); });
} // namespace
