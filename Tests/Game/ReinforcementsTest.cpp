// The timed events' reinforcements arriving in a small world through its tick step: the local
// side's unit is made with the reinforcement notice, its sound and the unit lists told; the
// other side's is made in silence; neither counts for its side's score. A unit that cannot be
// made is skipped with a log line, leaves nothing in the entity list or the logic grid, and the
// events after it still fire.
#include "../Sound/SoundFixture.h"
#include "EntFixture.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/TimeEventMgr.h"
#include "Game/WorldNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using EntTest::EntFixture;

// A single report at 06:00 gives the event list an entry ahead of the reinforcements, so in the
// tests below it takes index 0 and the earliest reinforcement index 1.
constexpr const char* kReports = R"([ .E { .TIME "1944/12/16 - 06:00" .TEXT "Dawn report" } ])";

// A battle file whose REINFORCEMENTS hold the given unit blocks.
std::string Battle(const std::string& units)
{
    return "[ .NAME \"Test\" .REINFORCEMENTS ( " + units + " ) ]";
}

// A battalion block of `script` named `name`, due at `time`.
std::string Battalion(const char* script, const char* name, const char* time, float x = 5000.0f)
{
    // The y coordinate is fixed at 5000, the same row UnitsFiledNear searches, so a unit built
    // here can be looked up by its x alone.
    return std::string("{ .UNIT \"") + script + "\" .NAME \"" + name + "\" .POS ( " + std::to_string(x) +
           " 5000.0 ) .REINFORCEMENT_TIME \"" + time + "\" .REINFORCEMENT_TEXT \"New reinforcements!\" }";
}

// Keeps the kind of each message it receives, in order of arrival, so a test can count how often
// the world told its watchers about something.
class CWatcher final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override { kinds.push_back(msg->kind); }
    std::vector<int32_t> kinds;
};

class Reinforcements : public EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        WriteScript("Batallion_Infantry_USA", "BATTALION", ".FACTION Allies .COUNTRY USA");
        WriteScript("Batallion_Infantry_GER", "BATTALION", ".FACTION Axis .COUNTRY GER");
        m_strings.ParseTranslatedStrings("REINFORCEMENTS;Fresh units join your forces\r\n");
        // The sound list and its wave file have to be in the folder before Init runs on the sound
        // manager below.
        m_folder.Write("DATA/SOUND/GlobalSounds.DTB",
                       "[\r\n" + SoundEntry("REINFORCEMENTS", "ARRIVAL.WAV", " .AUTOLOAD YES\r\n") + "]\r\n");
        m_folder.Write("DATA/SOUND/FX/ARRIVAL.WAV", AsText(ToneWav(0.05f)));
        ASSERT_EQ(m_sounds.Init({}, std::make_unique<CFakeSoundOutput>(m_soundOut)), 0);
        // The global points at a member of this fixture, so TearDown has to clear it before the
        // fixture is destroyed or it would dangle.
        g_pSoundMgr = &m_sounds;
        m_watcher = std::make_unique<CWatcher>();
        m_world->watchers.push_back(m_watcher->Id());
    }
    void TearDown() override
    {
        g_pSoundMgr = nullptr;
        m_watcher.reset();
        EntFixture::TearDown();
    }

    // Loads the report and the battle text as one event list. A failed assertion here leaves only
    // this helper; the test body that called it carries on.
    void Start(const std::string& battle)
    {
        m_world->timeEvents = std::make_unique<CTimeEventMgr>();
        ASSERT_EQ(m_world->timeEvents->InitFromText(kReports, battle), 0) << m_world->timeEvents->LastError();
    }
    // The world's date moved to `text` and its timed events fired.
    void TickAt(const char* text)
    {
        // The clock jumps straight to the given time, so one call can fire several events: a first
        // tick at 08:00 also fires the 06:00 report.
        ASSERT_EQ(m_world->date.Parse(text), 0) << text;
        m_world->UpdateTimeEvents();
    }
    CEnt* Named(const std::string& name) const
    {
        for (const std::unique_ptr<CEnt>& entity : m_world->entities)
            if (entity->name == name)
                return entity.get();
        return nullptr;
    }
    // Asks the logic grid rather than the entity list, so it notices a unit that is still filed in
    // the grid after its entity has gone.
    size_t UnitsFiledNear(float x) const
    {
        std::vector<CEnt*> found;
        m_world->logicGrid->FindUnitsInRadius(nullptr, 2000.0f, -1, -1, false, x, 5000.0f, found);
        return found.size();
    }
    // Entry 0 is read as the latest line, so something must have been logged before this is
    // called.
    std::string NewestLine() const { return m_world->MessageLog()->GetOrdered()[0]; }

    // Shared with the fake output that the sound manager takes over in SetUp, which lets the tests
    // still read the voices it started.
    std::shared_ptr<TFakeSoundState> m_soundOut = std::make_shared<TFakeSoundState>();
    CSoundMgr m_sounds;
    std::unique_ptr<CWatcher> m_watcher;
};

TEST_F(Reinforcements, OnlyTheLocalSidesArrivalIsAnnouncedAndNeitherCountsForTheScore)
{
    // The silent Axis arrival comes first on purpose: the notice timer, voices and watcher
    // messages must still be at zero after it. With the Allied unit first, they would already be
    // set.
    Start(Battle(Battalion("Batallion_Infantry_GER", "Axis Relief", "1944/12/16 - 08:00") +
                 Battalion("Batallion_Infantry_USA", "Allied Relief", "1944/12/16 - 10:00", 20000.0f)));
    TickAt("1944/12/16 - 06:00");
    EXPECT_TRUE(m_world->entities.empty());

    const struct
    {
        const char* now;
        const char* unit;
        int32_t side;
        bool announced;
    } steps[] = {
        {"1944/12/16 - 08:00", "Axis Relief", SIDE_AXIS, false},
        {"1944/12/16 - 10:00", "Allied Relief", SIDE_ALLIES, true},
    };
    for (const auto& step : steps)
    {
        const size_t before = m_world->entities.size();
        TickAt(step.now);
        ASSERT_EQ(m_world->entities.size(), before + 1) << step.unit;
        CEnt* unit = Named(step.unit);
        ASSERT_NE(unit, nullptr) << step.unit;
        EXPECT_EQ(m_world->arrivedReinforcements.back(), unit->Id());
        EXPECT_EQ(unit->gameEntity->side, step.side);
        EXPECT_EQ(unit->gameEntity->flag22, 0) << step.unit << " counts for the score";
        // Skipping 13 characters drops "1944/12/16 - " and leaves the time, so the first step
        // expects "12/16 08:00 New reinforcements!". The line is logged for both sides, even where
        // no notice or sound follows.
        EXPECT_EQ(NewestLine(), std::string("12/16 ") + (step.now + 13) + " New reinforcements!");
        EXPECT_EQ(m_world->notices.Timer(NOTICE_REINFORCEMENTS) > 0, step.announced) << step.unit;
        EXPECT_EQ(m_soundOut->voices.size(), step.announced ? 1u : 0u) << step.unit;
        EXPECT_EQ(m_watcher->kinds.size(), step.announced ? 1u : 0u) << step.unit;
    }
    // The index counts from zero over all events: report 0, Axis unit 1, Allied unit 2.
    EXPECT_EQ(m_world->timeEvents->LastFired(), 2);
}

TEST_F(Reinforcements, AUnitThatCannotBeMadeIsSkippedLoggedAndLeavesNothingBehind)
{
    WriteScript("Division_USA", "DIVISION", ".FACTION Allies .COUNTRY USA");
    WriteScript("Regiment_USA", "REGIMENT", ".FACTION Allies .COUNTRY USA");
    // The division's first battalion is made and placed; its second is placed, then fails on its
    // angle, and fails the whole division.
    const std::string division = "{ .UNIT \"Division_USA\" .NAME \"Broken\" .REINFORCEMENT_TIME \"1944/12/16 - 08:00\" "
                                 ".CHILDS ( { .UNIT \"Regiment_USA\" .CHILDS ( "
                                 "{ .UNIT \"Batallion_Infantry_USA\" .POS ( 7000.0 5000.0 ) } "
                                 "{ .UNIT \"Batallion_Infantry_USA\" .POS ( 7500.0 5000.0 ) .ANGLE ( 1 2 ) } ) } ) }";
    // Names a script that is never written, so this unit fails at once, whereas the division fails
    // only after part of it has been built.
    const std::string unknown =
        "{ .UNIT \"No_Such_Script\" .POS ( 9000.0 5000.0 ) .REINFORCEMENT_TIME \"1944/12/16 - 08:00\" }";
    Start(Battle(division + unknown + Battalion("Batallion_Infantry_USA", "On Time", "1944/12/16 - 09:00")));

    testing::internal::CaptureStderr();
    TickAt("1944/12/16 - 08:00");
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("The reinforcement due 12/16 08:00 cannot be made: skipped"), std::string::npos) << log;
    size_t lines = 0;
    // Restarting one character past the last match finds the next one. Two lines are expected, one
    // per top-level unit; the division's failing battalion adds none of its own.
    for (size_t at = log.find("cannot be made"); at != std::string::npos; at = log.find("cannot be made", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << "each skipped unit has its line: " << log;
    EXPECT_TRUE(m_world->entities.empty());
    // The 2000 radius around 7000 takes in both of the division's battalions, at 7000 and 7500, so
    // either one left in the grid would show.
    EXPECT_EQ(UnitsFiledNear(7000.0f), 0u);
    EXPECT_TRUE(m_world->arrivedReinforcements.empty());
    EXPECT_EQ(m_world->notices.Timer(NOTICE_REINFORCEMENTS), 0);
    EXPECT_TRUE(m_soundOut->voices.empty());
    // Skipped units still count as fired: report 0, division 1, unknown script 2. The 09:00 unit,
    // index 3, is still waiting.
    EXPECT_EQ(m_world->timeEvents->LastFired(), 2);

    TickAt("1944/12/16 - 09:00");
    ASSERT_NE(Named("On Time"), nullptr);
    EXPECT_EQ(m_world->entities.size(), 1u);
    EXPECT_EQ(UnitsFiledNear(5000.0f), 1u);
}
} // namespace
