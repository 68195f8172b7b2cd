// The timed events: reports from Events.DTB and the battle file's reinforcements on one
// timeline in date order, and the strict reading of both files (every fault names its file).
#include "Game/TimeEventMgr.h"
#include "Base/Dtb.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
constexpr const char* kEvents = R"([
    .EVENT { .TIME "1944/12/16 - 12:00" .TEXT "Noon report" }
    .EVENT { .TIME "1944/12/15 - 05:30" .TEXT "Opening fire" }
    .EVENT { .TIME "1944/12/16 - 12:00" .TEXT "Second noon report" }
])";

constexpr const char* kBattle = R"([
    .NAME "Test"
    .REINFORCEMENTS
    (
        { .NAME "LATE" .REINFORCEMENT_TIME "1944/12/17 - 09:00" .REINFORCEMENT_TEXT "Late arrival" }
        { .NAME "NOON" .REINFORCEMENT_TIME "1944/12/16 - 12:00" }
    )
])";

TEST(TimeEventMgr, KeepsReportsAndReinforcementsInDateOrderReportsFirstOnEqualDates)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.InitFromText(kEvents, kBattle), 0) << events.LastError();
    ASSERT_EQ(events.EventCount(), 5);
    const char* texts[] = {"Opening fire", "Noon report", "Second noon report", "", "Late arrival"};
    const int32_t kinds[] = {TIME_EVENT_TEXT, TIME_EVENT_TEXT, TIME_EVENT_TEXT, TIME_EVENT_REINFORCEMENT,
                             TIME_EVENT_REINFORCEMENT};
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(events.Event(i).text, texts[i]) << i;
        EXPECT_EQ(events.Event(i).kind, kinds[i]) << i;
        EXPECT_EQ(events.Event(i).unitBlock != nullptr, kinds[i] == TIME_EVENT_REINFORCEMENT) << i;
    }
    EXPECT_EQ(events.Event(0).date.hour, 5u);
    EXPECT_EQ(events.Event(0).date.minute, 30u);
    // The reinforcement keeps its unit block inside the battle file the manager holds open.
    EXPECT_STREQ(GetDtbString(FindDtbChild(events.Event(3).unitBlock, "NAME", nullptr, false), nullptr), "NOON");
    EXPECT_STREQ(GetDtbString(FindDtbChild(events.Event(4).unitBlock, "NAME", nullptr, false), nullptr), "LATE");
    EXPECT_EQ(events.LastFired(), -1);
}

TEST(TimeEventMgr, ABattleWithoutReinforcementsAddsNothing)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.InitFromText(kEvents, "[ .NAME \"Quiet\" ]"), 0) << events.LastError();
    EXPECT_EQ(events.EventCount(), 3);
}

struct TBadEvents
{
    const char* name;
    const char* events;
    const char* battle;
    const char* file; // the start of the message
    const char* fault;
    int32_t kept; // events read before the fault
};

class TimeEventMgrBadFile : public ::testing::TestWithParam<TBadEvents>
{
};

TEST_P(TimeEventMgrBadFile, FailsNamingTheFileAndKeepsWhatWasRead)
{
    const TBadEvents& c = GetParam();
    CTimeEventMgr events;
    EXPECT_EQ(events.InitFromText(c.events, c.battle), 1);
    const std::string& error = events.LastError();
    EXPECT_EQ(error.rfind(c.file, 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(events.EventCount(), c.kept);
}

constexpr const char* kOne = R"([ .E { .TIME "1944/12/15 - 05:30" .TEXT "One" } ])";
constexpr const char* kEventsPath = "DATA/WORLD/Events.DTB";
constexpr const char* kBattlePath = "DATA/WORLD/<battle>";

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeEventMgrBadFile,
    ::testing::Values(
        TBadEvents{"NoTime", "[ .E { .TIME \"1944/12/15 - 05:30\" .TEXT \"One\" } .E { .TEXT \"Two\" } ]", "[ ]",
                   kEventsPath, "an entry without TIME", 1},
        TBadEvents{"TimeNotQuoted", "[ .E { .TIME ( 1944 12 15 ) .TEXT \"One\" } ]", "[ ]", kEventsPath,
                   "TIME must be a quoted date", 0},
        TBadEvents{"BadDate", "[ .E { .TIME \"1944/00/15 - 05:30\" .TEXT \"One\" } ]", "[ ]", kEventsPath,
                   "TIME \"1944/00/15 - 05:30\" is no date", 0},
        TBadEvents{"NoText", "[ .E { .TIME \"1944/12/15 - 05:30\" } ]", "[ ]", kEventsPath,
                   "an event without a quoted TEXT", 0},
        TBadEvents{"TextIsAList", "[ .E { .TIME \"1944/12/15 - 05:30\" .TEXT ( a b ) } ]", "[ ]", kEventsPath,
                   "an event without a quoted TEXT", 0},
        TBadEvents{"EventNotABlock", "[ .E \"One\" ]", "[ ]", kEventsPath, "each event must be a block", 0},
        TBadEvents{"EventsSyntax", "[ .E { ", "[ ]", kEventsPath, "cannot be parsed", 0},
        TBadEvents{"NoReinforcementTime", kOne, "[ .REINFORCEMENTS ( { .NAME \"A\" } ) ]", kBattlePath,
                   "an entry without REINFORCEMENT_TIME", 1},
        TBadEvents{"BadReinforcementTime", kOne, "[ .REINFORCEMENTS ( { .REINFORCEMENT_TIME \"soon\" } ) ]",
                   kBattlePath, "REINFORCEMENT_TIME \"soon\" is no date", 1},
        TBadEvents{"ReinforcementTextIsAList", kOne,
                   "[ .REINFORCEMENTS ( { .REINFORCEMENT_TIME \"1944/12/16 - 05:30\" .REINFORCEMENT_TEXT ( x ) }"
                   " ) ]",
                   kBattlePath, "REINFORCEMENT_TEXT must be a quoted text", 1},
        TBadEvents{"ReinforcementNotABlock", kOne, "[ .REINFORCEMENTS ( \"A\" ) ]", kBattlePath,
                   "each reinforcement must be a unit block", 1},
        TBadEvents{"ReinforcementsAValue", kOne, "[ .REINFORCEMENTS NONE ]", kBattlePath,
                   "REINFORCEMENTS must list unit blocks", 1},
        TBadEvents{"BattleSyntax", kOne, "[ .REINFORCEMENTS ( ", kBattlePath, "cannot be parsed", 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeEventMgr, AMissingBattleFileFailsNamingIt)
{
    TestSupport::CTempFolder folder;
    folder.Write("DATA/WORLD/Events.DTB", kEvents);
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    CTimeEventMgr events;
    EXPECT_EQ(events.Init("Nowhere.BAT"), 1);
    EXPECT_EQ(events.LastError(), "DATA/WORLD/Nowhere.BAT: cannot be read");
    EXPECT_EQ(events.EventCount(), 3);
    EXPECT_EQ(events.Init(""), 1);
    EXPECT_EQ(events.LastError(), "DATA/WORLD/<none>: cannot be read");
}
} // namespace
