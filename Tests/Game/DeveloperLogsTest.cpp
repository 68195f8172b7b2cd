// The developer logs of the world: the detailed log's files and their rotation, the unit-position
// and shot histories (rings, dumped for the ticks before a lost synchronisation), and which of
// them a world keeps in local and network games.
#include "Base/Setup.h"
#include "Game/DesyncHistory.h"
#include "Game/DetailedLog.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "LoopLink.h"
#include "MotorWorld.h"
#include "ScopedRegistry.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

using MotorTest::CMotorWorld;

namespace
{
// A working folder of its own, with the files of its OUTPUT/ folder.
class CLogFolder
{
public:
    // m_working is built from m_folder.Path(), so m_folder has to stay declared above it.
    // Destruction runs the other way round: the working folder goes first, then the folder it was
    // built on.
    CLogFolder() : m_working(m_folder.Path()) {}

    // Gathers the bare file names into a set, because a directory iterator gives its entries in no
    // fixed order and the tests compare whole listings. The existence check is needed since
    // iterating a missing folder throws; without an OUTPUT/ folder the result is an empty set.
    std::set<std::string> OutputFiles() const
    {
        std::set<std::string> names;
        const std::filesystem::path output = m_folder.Path() + "/OUTPUT";
        if (std::filesystem::exists(output))
            for (const auto& entry : std::filesystem::directory_iterator(output))
                names.insert(entry.path().filename().string());
        return names;
    }
    std::string Output(const std::string& name) const
    {
        return TestSupport::ReadFile(m_folder.Path() + "/OUTPUT/" + name);
    }
    bool Has(const std::string& name) const { return std::filesystem::exists(m_folder.Path() + "/OUTPUT/" + name); }
    const TestSupport::CTempFolder& Folder() const { return m_folder; }

private:
    TestSupport::CTempFolder m_folder;
    TestSupport::CScopedWorkingFolder m_working;
};

// The "-----------Tick: N" headings of a unit-positions dump, in order.
std::vector<std::string> TickHeadings(const std::string& dump)
{
    std::vector<std::string> ticks;
    const std::string head = "-----------Tick: ";
    // Each tick is cut from the end of the head text to the next space and kept as text, so
    // "-----------Tick: 12 -------------" gives "12".
    for (size_t at = dump.find(head); at != std::string::npos; at = dump.find(head, at + 1))
        ticks.push_back(dump.substr(at + head.size(), dump.find(' ', at + head.size()) - at - head.size()));
    return ticks;
}
} // namespace

// File numbers count up from 0 and are padded to two characters, so 9 has a space before it and 10
// has none. Opening number n removes number n - 2, which leaves at most two detailed logs on disk.
TEST(DetailedLog, TheThirdFileDeletesTheFirstAndABattleStartDeletesEveryEarlierLog)
{
    CLogFolder folder;
    // Leftovers for Start() to sort out: the first two must go although one is in capitals and has
    // no number, so the match ignores case and does not depend on the numbering. MotorLog.txt must
    // survive every step.
    folder.Folder().Write("OUTPUT/detailedlog 7.txt", "an earlier battle's");
    folder.Folder().Write("OUTPUT/DETAILEDLOG_old.txt", "older still");
    folder.Folder().Write("OUTPUT/MotorLog.txt", "not a detailed log");
    CDetailedLog log;
    ASSERT_EQ(log.Start(), 0);
    EXPECT_TRUE(log.IsOpen());
    EXPECT_EQ(folder.OutputFiles(), (std::set<std::string>{"detailedlog 0.txt", "MotorLog.txt"}));
    ASSERT_EQ(log.OpenNext(), 0);
    EXPECT_EQ(folder.OutputFiles(), (std::set<std::string>{"detailedlog 0.txt", "detailedlog 1.txt", "MotorLog.txt"}));
    ASSERT_EQ(log.OpenNext(), 0);
    EXPECT_EQ(folder.OutputFiles(), (std::set<std::string>{"detailedlog 1.txt", "detailedlog 2.txt", "MotorLog.txt"}));
    // Files 0, 1 and 2 have been opened by now; eight more make 3 to 10, of which 9 and 10 remain.
    // FileNumber() is the number the next file will take, hence 11 and not 10.
    for (int i = 0; i < 8; ++i)
        ASSERT_EQ(log.OpenNext(), 0);
    EXPECT_EQ(folder.OutputFiles(), (std::set<std::string>{"detailedlog 9.txt", "detailedlog10.txt", "MotorLog.txt"}));
    EXPECT_EQ(log.FileNumber(), 11u);
}

TEST(DetailedLog, ALogThatCannotBeMadeStaysClosedAndTheGameGoesOn)
{
    CLogFolder folder;
    // A plain file already holds the name OUTPUT, so no folder can be made there and Start()
    // answers 1.
    folder.Folder().Write("OUTPUT", "a file where the folder should be");
    CDetailedLog log;
    EXPECT_EQ(log.Start(), 1);
    EXPECT_FALSE(log.IsOpen());
    std::list<std::unique_ptr<CEnt>> none;
    // A tick written to a closed log must neither fail nor open a file, so a caller can go on
    // writing without checking the log first.
    log.WriteTick(1, none);
    EXPECT_FALSE(log.IsOpen());
}

TEST(DetailedLog, EachTickDumpsEveryEntityAndAFullFileGivesWayToTheNext)
{
    TestSupport::CScopedRegistry registry;
    CLogFolder folder;
    CMotorWorld w;
    CEnt& named = w.Add(ENT_BATTALION, 1500.0f, 2000.0f);
    named.name = "1st Bn";
    CEnt& nameless = w.Add(ENT_BATTALION, 3000.0f, 4000.0f);
    // The limit of 100 bytes is passed in the middle of the first tick, yet file 0 is expected to
    // hold that tick to its last line. The change of file therefore comes after a whole tick and
    // never splits one.
    CDetailedLog log(100);
    ASSERT_EQ(log.Start(), 0);
    log.WriteTick(7, w.world.entities);
    EXPECT_EQ(log.FileNumber(), 2u) << "past 100 bytes the next file opened";
    // File 0 has to be read now: tick 8 overfills file 1 as well, and opening file 2 then deletes
    // file 0.
    const std::string first = folder.Output("detailedlog 0.txt");
    char description[CEnt::kDebugTextSize];
    // The expected text takes each description from GetDebugText() itself, so only the frame
    // around it is fixed here: tick, id, name (<NULL> when empty) and line ends, with the entities
    // in the order they were added.
    named.GetDebugText(description, sizeof description);
    const std::string namedLines =
        "-----TICK: 7 ENT ID: " + std::to_string(named.Id()) + "  NAME: 1st Bn \r\n" + description + "\r\n\r\n";
    nameless.GetDebugText(description, sizeof description);
    const std::string namelessLines =
        "-----TICK: 7 ENT ID: " + std::to_string(nameless.Id()) + "  NAME: <NULL> \r\n" + description + "\r\n\r\n";
    EXPECT_EQ(first,
              "###################### GAMETICK: 7 ##############\r\n" + namedLines + namelessLines + "\r\n\r\n\r\n");
    log.WriteTick(8, w.world.entities);
    log.Close();
    EXPECT_EQ(folder.OutputFiles(), (std::set<std::string>{"detailedlog 1.txt", "detailedlog 2.txt"}));
    // Searching backwards from position 0 can match only at the very start, so this checks what
    // the file begins with.
    EXPECT_EQ(folder.Output("detailedlog 1.txt").rfind("###################### GAMETICK: 8 ##############\r\n", 0), 0u);
}

TEST(UnitPositionHistory, ASyncLossAtTickTwoDumpsTicksZeroToTwo)
{
    CLogFolder folder;
    CUnitPositionHistory history(16, 64);
    for (uint32_t tick = 1; tick <= 5; ++tick)
    {
        // The angle is stored in radians and printed twice: 1.5707964 becomes 1.5708 and 90.0
        // degrees.
        history.Record(tick, 40, "1st Bn", {1.0f * tick, 2.5f, 30.0f}, 1.5707964f);
        history.Record(tick, 41, "", {-4.0f, 5.0f, 6.0f}, 0.0f);
    }
    ASSERT_EQ(history.Dump(2), 0);
    const std::string dump = folder.Output(kUnitPositionsFileName);
    EXPECT_EQ(TickHeadings(dump), (std::vector<std::string>{"0", "1", "2"}));
    // Tick 0 gets a heading though nothing was recorded for it. The leading 0 and 1 are places in
    // the table of names, not the ids 40 and 41, and an empty name prints as <NULL>.
    EXPECT_EQ(dump.rfind("-----------Tick: 0 -------------\r\n-----------Tick: 1 -------------\r\n"
                         "0 1st Bn (  1.00,  2.50, 30.00 ) Ang:1.5708 (90.0\xC2\xBA)\r\n"
                         "1 <NULL> ( -4.00,  5.00,  6.00 ) Ang:0.0000 (0.0\xC2\xBA)\r\n",
                         0),
              0u)
        << dump;
    // Ten records were made, but a unit enters the name table only once.
    EXPECT_EQ(history.Names().Count(), 2u);
}

TEST(UnitPositionHistory, TheRingsKeepTheNewestTicksAndNeverPrintAnotherTicksRecords)
{
    // A dump covers the lost tick and the three before it, cut off at the base tick, the oldest
    // one still held whole. With 4 slots and 10 ticks the base is 7, so losing tick 9 gives 7 to 9
    // instead of 6 to 9. With 5 records and two a tick, tick 3 has lost one of its two, so the
    // base is 4.
    struct TCase
    {
        const char* what;
        size_t slots, records;
        uint32_t lastTick;
        int64_t lostTick;
        int64_t baseTick;
        std::vector<std::string> ticks;
    } cases[] = {
        {"nothing wrapped", 16, 64, 5, 4, 0, {"1", "2", "3", "4"}},
        {"the tick slots wrapped", 4, 64, 10, 9, 7, {"7", "8", "9"}},
        {"the records wrapped (two a tick)", 100, 5, 5, 5, 4, {"4", "5"}},
        {"a lost tick past the newest", 4, 64, 3, 5, 0, {"2", "3", "4", "5"}},
        {"a lost tick before any", 16, 64, 5, -1, 0, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CLogFolder folder;
        CUnitPositionHistory history(c.slots, c.records);
        for (uint32_t tick = 1; tick <= c.lastTick; ++tick)
        {
            // The name and id change with the tick, so a record left over in a reused slot would
            // show up under the wrong heading.
            history.Record(tick, 100 + static_cast<int32_t>(tick), "Tick " + std::to_string(tick), {0.0f, 0.0f, 0.0f},
                           0.0f);
            history.Record(tick, 2, "Other", {0.0f, 0.0f, 0.0f}, 0.0f);
        }
        EXPECT_EQ(history.BaseTick(), c.baseTick);
        ASSERT_EQ(history.Dump(c.lostTick), 0);
        if (c.ticks.empty())
        {
            EXPECT_FALSE(folder.Has(kUnitPositionsFileName)) << "no tick, no file";
            continue;
        }
        const std::string dump = folder.Output(kUnitPositionsFileName);
        EXPECT_EQ(TickHeadings(dump), c.ticks) << dump;
        // Each tick lists its own unit, named after it, and the other one, nothing more.
        for (const std::string& tick : c.ticks)
        {
            // The " -" after the number keeps tick 1 from matching tick 10. The position found
            // lies past the heading's leading dashes, so the next search finds the following
            // heading and not this one.
            const size_t at = dump.find("Tick: " + tick + " -");
            const size_t next = dump.find("-----------Tick", at + 1);
            const std::string block = dump.substr(at, next == std::string::npos ? std::string::npos : next - at);
            // Ticks newer than the last recorded one have a heading alone, one line; the others
            // have the heading and two units, three lines.
            const bool held = std::stoll(tick) <= static_cast<long long>(c.lastTick);
            EXPECT_EQ(block.find(" Tick " + tick + " (") != std::string::npos, held) << block;
            EXPECT_EQ(std::count(block.begin(), block.end(), '\n'), held ? 3 : 1) << block;
        }
    }
}

// Shots are kept when their tick is later than the lost tick less 300, with no upper limit: a loss
// at tick 2 still lists the shot of tick 400. Units are numbered by first appearance and keep
// their first name, so the renamed unit 50 stays "2nd Bn".
TEST(ShotHistory, TheDumpKeepsTheShotsAfterThreeHundredTicksBeforeTheLossOldestFirst)
{
    CLogFolder folder;
    CShotHistory history(3);
    history.Record(1, 50, "2nd Bn", 2.5f, 0.75f, 600);
    history.Record(100, 51, "", 1.0f, 0.5f, 10);
    history.Record(400, 50, "2nd Bn renamed", 3.0f, 1.0f, 598);
    ASSERT_EQ(history.Dump(2), 0);
    EXPECT_EQ(folder.Output(kShotsFileName),
              "Tick: 1  Unit: 0 2nd Bn  Casualties: 2.500000   Effect: 0.750000   Units: 600\r\n"
              "Tick: 100  Unit: 1 <NULL>  Casualties: 1.000000   Effect: 0.500000   Units: 10\r\n"
              "Tick: 400  Unit: 0 2nd Bn  Casualties: 3.000000   Effect: 1.000000   Units: 598\r\n")
        << "a loss before tick 300 keeps every shot";
    // The cutoff is now 400 - 300 = 100, and the shot of tick 100 itself falls out because the
    // comparison is strict. The file holds this dump alone, as each dump replaces the last.
    ASSERT_EQ(history.Dump(400), 0);
    EXPECT_EQ(folder.Output(kShotsFileName),
              "Tick: 400  Unit: 0 2nd Bn  Casualties: 3.000000   Effect: 1.000000   Units: 598\r\n");
    // The ring has room for three, so a fourth shot pushes out the one of tick 1.
    history.Record(401, 52, "3rd Bn", 0.0f, 0.25f, 5);
    EXPECT_EQ(history.Count(), 3u);
    ASSERT_EQ(history.Dump(0), 0);
    EXPECT_EQ(folder.Output(kShotsFileName).rfind("Tick: 100 ", 0), 0u) << "the oldest shot gave way";
}

TEST(DeveloperLogs, EveryWorldTickRecordsTheUnitsAndDumpsTheEntitiesAndALossWritesBothReports)
{
    TestSupport::CScopedRegistry registry;
    CLogFolder folder;
    CMotorWorld w;
    CEnt& unit = w.Add(ENT_BATTALION, 1500.0f, 2000.0f);
    unit.name = "1st Bn";
    CEnt& city = w.Add(ENT_CITY, 3000.0f, 4000.0f);
    city.name = "Avenford";
    // Both histories are optional pointers on the world, set by hand here because Populate() is
    // not called.
    w.world.unitPositions = std::make_unique<CUnitPositionHistory>(64, 256);
    w.world.shotHistory = std::make_unique<CShotHistory>(16);
    w.world.shotHistory->Record(1, unit.Id(), unit.name, 4.0f, 0.5f, 500);
    ASSERT_EQ(w.world.detailedLog.Start(), 0);
    for (uint32_t tick = 1; tick <= 4; ++tick)
    {
        TWorldTick step;
        step.tick = tick;
        step.gameTime = 0.05f * static_cast<float>(tick);
        step.gameStep = 0.05f;
        w.world.Update(step);
    }
    w.world.WriteDesyncReports(2);
    w.world.detailedLog.Close();
    const std::string positions = folder.Output(kUnitPositionsFileName);
    EXPECT_EQ(TickHeadings(positions), (std::vector<std::string>{"0", "1", "2"}));
    // The line break before the 0 ties the match to the start of a line. The city is absent from
    // this dump but present in the detailed log below, which takes every entity.
    EXPECT_NE(positions.find("\r\n0 1st Bn ( 1500.00, 2000.00, "), std::string::npos) << positions;
    EXPECT_EQ(positions.find("Avenford"), std::string::npos) << "a city never moves: it is no unit";
    EXPECT_NE(folder.Output(kShotsFileName).find("Tick: 1  Unit: 0 1st Bn  Casualties: 4.000000"), std::string::npos);
    const std::string detailed = folder.Output("detailedlog 0.txt");
    for (const char* line : {"GAMETICK: 1 ", "GAMETICK: 4 ", "NAME: 1st Bn \r\n", "NAME: Avenford \r\n"})
        EXPECT_NE(detailed.find(line), std::string::npos) << line;
}

TEST(DeveloperLogs, LogsForNetworkGamesOnlyStayShutInALocalGameWhateverTheBattleFileSays)
{
    // The logs are shut in one combination only: the network-only switch is on and the game is
    // local.
    struct TCase
    {
        uint8_t onlyInMultiplayer;
        bool localGame;
        bool kept;
    } cases[] = {{0, true, true}, {1, true, false}, {1, false, true}, {0, false, true}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << int(c.onlyInMultiplayer) << " local " << c.localGame);
        // Declared first so that it is destroyed last, after the world whose log files lie in it.
        CLogFolder folder;
        CSetup setup;
        setup.logs.detailedDump = setup.logs.unitPositions = setup.logs.shots = setup.logs.motorFile = 1;
        setup.logs.onlyInMultiplayer = c.onlyInMultiplayer;
        // The battle file may be playable online; the session decides whether this game is.
        setup.battle.online = 1;
        // The world is given only the setup, and battle.online is 1 in every case, so the link
        // held by the game is what tells a local game from a network one.
        TestSupport::CLoopLink link;
        link.local = c.localGame;
        CGame game(setup, link);
        CGameWorld world(setup);
        world.Init();
        TDate date;
        date.SetDefault();
        world.Populate(date);
        EXPECT_EQ(world.DeveloperLogsSuppressed(), !c.kept);
        EXPECT_EQ(world.detailedLog.IsOpen(), c.kept);
        EXPECT_EQ(world.unitPositions != nullptr, c.kept);
        EXPECT_EQ(world.shotHistory != nullptr, c.kept);
        EXPECT_EQ(world.motorLog.IsOpen(), c.kept);
        EXPECT_EQ(folder.Has("detailedlog 0.txt"), c.kept);
        EXPECT_EQ(folder.Has("MotorLog.txt"), c.kept);
    }
}
