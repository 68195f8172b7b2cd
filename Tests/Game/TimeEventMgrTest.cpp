// The timed events: reports from Events.DTB and the battle file's reinforcements on one
// timeline in date order, the strict reading of both files (every fault names its file), their
// firing as the date reaches them (equal dates in timeline order, reports before the
// reinforcements, an exact date counting as reached), and the saved section: a reload fires
// nothing twice and keeps the history's lines, a damaged section is refused and changes nothing.
#include "Game/TimeEventMgr.h"
#include "Base/Dtb.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// File order differs from date order: the opening event stands second. Two reports share noon, so
// sorting has to keep equal dates in file order.
constexpr const char* kEvents = R"([
    .EVENT { .TIME "1944/12/16 - 12:00" .TEXT "Noon report" }
    .EVENT { .TIME "1944/12/15 - 05:30" .TEXT "Opening fire" }
    .EVENT { .TIME "1944/12/16 - 12:00" .TEXT "Second noon report" }
])";

// LATE is listed before NOON, and NOON shares its date with two reports and has no text. The tests
// below rely on all of this: date order, reports first on a tie, and an arrival that leaves no
// line in the history.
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
    // -1 stands for nothing fired yet, as index 0 is already a real event.
    EXPECT_EQ(events.LastFired(), -1);
}

TEST(TimeEventMgr, ABattleWithoutReinforcementsAddsNothing)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.InitFromText(kEvents, "[ .NAME \"Quiet\" ]"), 0) << events.LastError();
    EXPECT_EQ(events.EventCount(), 3);
}

// One faulty pair of texts with the message and the event count expected from it. The events text
// is read before the battle text, so a fault in the battle still leaves the earlier reports
// counted.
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
    // rfind from position 0 can match nowhere but at the start, so the message must begin with the
    // file's path.
    EXPECT_EQ(error.rfind(c.file, 0), 0u) << error;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    EXPECT_EQ(events.EventCount(), c.kept);
}

// A valid events text for the battle cases: its one report is why they expect 1 kept.
constexpr const char* kOne = R"([ .E { .TIME "1944/12/15 - 05:30" .TEXT "One" } ])";
constexpr const char* kEventsPath = "DATA/WORLD/Events.DTB";
constexpr const char* kBattlePath = "DATA/WORLD/<battle>";

// NoTime keeps 1 because its first event is sound and the second fails; the other faults in the
// events text come no later than the first entry and keep 0. The battle faults keep kOne's report
// even when the battle text cannot be parsed. Each name becomes part of a test name, so it must be
// unique and made of letters, digits or underscores.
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

TDate At(const char* text)
{
    TDate date;
    // EXPECT reports a mistyped date without stopping, since ASSERT cannot be used in a function
    // that returns a value.
    EXPECT_EQ(date.Parse(text), 0) << text;
    return date;
}

// The history's lines, oldest first, without the unused slots.
std::vector<std::string> Lines(CMessageHistory& history)
{
    std::vector<std::string> lines;
    const char* const* ordered = history.GetOrdered();
    // GetOrdered puts the newest line at index 0, so walking down from the last slot gives the
    // oldest first.
    for (int32_t i = CMessageHistory::kEntries - 1; i >= 0; --i)
        if (ordered[i][0] != '\0')
            lines.emplace_back(ordered[i]);
    return lines;
}

// Fires the timeline at `now`, noting each arrival as "<NAME> after <newest history line>".
int32_t FireAt(CTimeEventMgr& events, const char* now, std::vector<std::string>& arrivals)
{
    // The callback runs inside Update, so the history line it reads shows what had been written at
    // the moment of arrival. It builds a string from NAME, so a unit block used here must have
    // one.
    return events.Update(At(now), 0,
                         [&](const TTimeEvent& e)
                         {
                             const char* name =
                                 GetDtbString(FindDtbChild(e.unitBlock, "NAME", nullptr, false), nullptr);
                             arrivals.push_back(std::string(name) + " after " + events.History().GetOrdered()[0]);
                         });
}

TEST(TimeEventMgr, FiresEachEventOnceWhenTheDateReachesItInTimelineOrder)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.InitFromText(kEvents, kBattle), 0) << events.LastError();
    // The steps run on one manager, so each starts from the state the previous one left. The fired
    // counts 1, 0, 3, 0, 1, 0 add up to the five events, while the lines repeat the whole history
    // and the arrivals are those of the step alone.
    const struct
    {
        const char* now;
        int32_t fired;
        std::vector<std::string> lines; // the whole history afterwards, oldest first
        std::vector<std::string> arrivals;
    } steps[] = {
        // The battle starts after the opening report: it fires at the first tick, under its own date.
        {"1944/12/16 - 06:00", 1, {"12/15 05:30 Opening fire"}, {}},
        {"1944/12/16 - 11:59", 0, {"12/15 05:30 Opening fire"}, {}},
        // Exactly noon: both reports in file order, then the reinforcement, which has no text.
        {"1944/12/16 - 12:00",
         3,
         {"12/15 05:30 Opening fire", "12/16 12:00 Noon report", "12/16 12:00 Second noon report"},
         {"NOON after 12/16 12:00 Second noon report"}},
        {"1944/12/16 - 12:00",
         0,
         {"12/15 05:30 Opening fire", "12/16 12:00 Noon report", "12/16 12:00 Second noon report"},
         {}},
        // A jump of days fires the late reinforcement, its text written before it arrives.
        {"1944/12/20 - 00:00",
         1,
         {"12/15 05:30 Opening fire", "12/16 12:00 Noon report", "12/16 12:00 Second noon report",
          "12/17 09:00 Late arrival"},
         {"LATE after 12/17 09:00 Late arrival"}},
        {"1945/01/31 - 00:00",
         0,
         {"12/15 05:30 Opening fire", "12/16 12:00 Noon report", "12/16 12:00 Second noon report",
          "12/17 09:00 Late arrival"},
         {}},
    };
    for (const auto& step : steps)
    {
        std::vector<std::string> arrivals;
        EXPECT_EQ(FireAt(events, step.now, arrivals), step.fired) << step.now;
        EXPECT_EQ(Lines(events.History()), step.lines) << step.now;
        EXPECT_EQ(arrivals, step.arrivals) << step.now;
    }
    EXPECT_EQ(events.LastFired(), 4);
    // Five events fired but the history got four lines: NOON has no text and added none.
    EXPECT_EQ(events.History().Added(), 4u);
}

TEST(TimeEventMgr, WithoutAnArrivalTheReinforcementsStillCountAsFired)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.InitFromText(kEvents, kBattle), 0) << events.LastError();
    // An empty callback is allowed. The date equals LATE's to the minute, so all five events are
    // due and the last index is 4.
    EXPECT_EQ(events.Update(At("1944/12/17 - 09:00"), 0, {}), 5);
    EXPECT_EQ(events.LastFired(), 4);
}

class TimeEventMgrFile : public testing::Test
{
protected:
    // Saves `saved`, lets `damage` change the bytes after the header, and loads them into `into`.
    int RoundTrip(const CTimeEventMgr& saved, CTimeEventMgr& into, const std::function<void(std::string&)>& damage = {})
    {
        {
            // The inner scope destroys the writer before the file is opened again below.
            CSaveStream out;
            EXPECT_EQ(out.OpenWrite("E.DAT", nullptr, 0), 0);
            saved.Save(out);
        }
        if (damage)
        {
            std::string bytes = TestSupport::ReadFile(m_folder.Path() + "/SAVED_GAMES/E.DAT");
            damage(bytes);
            m_folder.Write("SAVED_GAMES/E.DAT", bytes);
        }
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("E.DAT"), 0);
        const int result = into.Load(in);
        // A refusal has to show in both places: Load's result and the stream's failed state.
        EXPECT_EQ(in.Failed(), result != 0);
        return result;
    }

    // Declared before m_cwd, which is built from its path; destruction runs in reverse, so the
    // working-folder guard goes while the folder object still exists.
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_cwd{m_folder.Path()};
};

// A 12-byte header, then the section's marker and the last event fired.
constexpr size_t kLastFiredAt = 12 + 4;

TEST_F(TimeEventMgrFile, AReloadFiresNothingTwiceAndShowsTheSameLines)
{
    CTimeEventMgr played;
    ASSERT_EQ(played.InitFromText(kEvents, kBattle), 0);
    std::vector<std::string> arrivals;
    ASSERT_EQ(FireAt(played, "1944/12/16 - 12:00", arrivals), 4);

    CTimeEventMgr loaded;
    // The save names the last event fired by its index in the timeline, so the loading side must
    // first build its timeline from the same texts.
    ASSERT_EQ(loaded.InitFromText(kEvents, kBattle), 0);
    ASSERT_EQ(RoundTrip(played, loaded), 0);
    // Opening fire, both noon reports and NOON are indices 0 to 3; asking again for noon then
    // fires nothing, and the 17th brings LATE alone.
    EXPECT_EQ(loaded.LastFired(), 3);
    EXPECT_EQ(Lines(loaded.History()), Lines(played.History()));
    arrivals.clear();
    EXPECT_EQ(FireAt(loaded, "1944/12/16 - 12:00", arrivals), 0);
    EXPECT_EQ(FireAt(loaded, "1944/12/17 - 09:00", arrivals), 1);
    EXPECT_EQ(arrivals, std::vector<std::string>{"LATE after 12/17 09:00 Late arrival"});

    // A game saved before anything fired loads as a fresh timeline.
    CTimeEventMgr fresh, into;
    ASSERT_EQ(fresh.InitFromText(kEvents, kBattle), 0);
    ASSERT_EQ(into.InitFromText(kEvents, kBattle), 0);
    // Here the saved index is -1, which Load must accept, though -2 is refused in the test below.
    ASSERT_EQ(RoundTrip(fresh, into), 0);
    EXPECT_EQ(into.LastFired(), -1);
    EXPECT_EQ(into.Update(At("1944/12/15 - 05:30"), 0, {}), 1);
}

TEST_F(TimeEventMgrFile, ASectionNamingNoEventOfTheTimelineOrCutShortIsRefused)
{
    CTimeEventMgr played;
    ASSERT_EQ(played.InitFromText(kEvents, kBattle), 0);
    ASSERT_EQ(played.Update(At("1944/12/16 - 06:00"), 0, {}), 1);
    // Overwrites the four bytes of the saved index. With events 0 to 4, the value 5 is the first
    // one out of range; 0xFFFFFFFE is -2 as a signed number, one below the -1 that means nothing
    // fired.
    const auto lastFired = [](uint32_t value)
    { return [value](std::string& b) { std::memcpy(&b[kLastFiredAt], &value, sizeof value); }; };
    // The history case changes one byte at offset 16 + 4 + 4 = 24, past the saved index and the
    // four bytes after it. The cut removes the last three bytes, so the fault appears after
    // earlier fields have been read, and Load must not apply those before the whole section has
    // passed.
    const struct
    {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"one past the last event", lastFired(5)},
        {"far past the last event", lastFired(0x7FFFFFFFu)},
        {"before the timeline", lastFired(0xFFFFFFFEu)},
        {"a history slot past the ring", [](std::string& b) { b[kLastFiredAt + 4 + 4] = 6; }},
        {"a cut file", [](std::string& b) { b.resize(b.size() - 3); }},
    };
    for (const auto& c : cases)
    {
        // The timeline the load goes into has fired four events already.
        CTimeEventMgr kept;
        ASSERT_EQ(kept.InitFromText(kEvents, kBattle), 0);
        // The two timelines differ, with index 0 in the save and 3 here, so a load that was partly
        // applied would show in the index or the lines.
        ASSERT_EQ(kept.Update(At("1944/12/16 - 12:00"), 0, {}), 4);
        const std::vector<std::string> before = Lines(kept.History());
        EXPECT_EQ(RoundTrip(played, kept, c.damage), 1) << c.name;
        EXPECT_EQ(kept.LastFired(), 3) << c.name;
        EXPECT_EQ(Lines(kept.History()), before) << c.name;
    }
}

TEST(TimeEventMgr, AMissingBattleFileFailsNamingIt)
{
    TestSupport::CTempFolder folder;
    folder.Write("DATA/WORLD/Events.DTB", kEvents);
    TestSupport::CScopedWorkingFolder cwd(folder.Path());
    CTimeEventMgr events;
    EXPECT_EQ(events.Init("Nowhere.BAT"), 1);
    EXPECT_EQ(events.LastError(), "DATA/WORLD/Nowhere.BAT: cannot be read");
    // The events file is read first and its three reports stay, although Init fails.
    EXPECT_EQ(events.EventCount(), 3);
    // An empty name also fails as an unreadable file, with a marker in the message where the name
    // would go.
    EXPECT_EQ(events.Init(""), 1);
    EXPECT_EQ(events.LastError(), "DATA/WORLD/<none>: cannot be read");
}
} // namespace
