// Holds the game's world, tick by tick, to stored traces: the developer viewer's battle view runs
// the first battle with its scripted orders and the whole-map battle with no orders at all (the
// computer plays its side), printing the world checksum after every tick, and each line must
// match the trace kept under Tests/Fixtures/TickTrace. A change that only makes the tick faster
// keeps every line; one that changes what the units do shows the first tick it changes.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace
{
struct TTickTraceCase
{
    const char* trace;     // the stored trace's file under Tests/Fixtures/TickTrace
    const char* arguments; // the battle view's run that prints it
};

// 0.04 game hours at the view's fixed speed: 360 ticks of 0.4 game seconds each.
const TTickTraceCase kTickTraceCases[] = {
    {"01_FirstLight_Orders.txt", "--view battle --headless --quit-after-frames 1 --battle 01_FirstLight.BAT "
                                 "--game-hours 0.04 --orders DATA/DEV/01_FirstLight_Orders.txt --tick-trace"},
    {"05_TheBattle.txt", "--view battle --headless --quit-after-frames 1 --battle 05_TheBattle.bat "
                         "--game-hours 0.04 --tick-trace"},
};

// The first line where the two traces part, or "" when they are the same.
std::string FirstTickTraceDifference(const std::vector<std::string>& stored, const std::vector<std::string>& run)
{
    for (size_t i = 0; i < stored.size() || i < run.size(); ++i)
    {
        const std::string want = i < stored.size() ? stored[i] : "(no line)";
        const std::string got = i < run.size() ? run[i] : "(no line)";
        if (want != got)
            return "line " + std::to_string(i + 1) + ": stored \"" + want + "\", run \"" + got + "\"";
    }
    return {};
}

TEST(TickTraceProgram, TheBattlesRunTickForTickAsTheirStoredTraces)
{
    for (const TTickTraceCase& tc : kTickTraceCases)
    {
        SCOPED_TRACE(tc.trace);
        const std::string stored =
            TestSupport::ReadFile(TestSupport::SourceDir() + "/Tests/Fixtures/TickTrace/" + tc.trace);
        const std::vector<std::string> want = TestSupport::LinesStarting(stored, "tick ");
        ASSERT_EQ(want.size(), 360u) << "the stored trace is missing or cut short";

        const TestSupport::TProgramRun run =
            TestSupport::RunInstalledProgram("velmarra-devview", TestSupport::RunDir(), tc.arguments);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(FirstTickTraceDifference(want, TestSupport::LinesStarting(run.out, "tick ")), "");
    }
}
} // namespace
