// The airfield's brain in a small battle world: the flight rule by weather and hour (and the
// set-up's switch that turns the weather off), the notice and sound when flying becomes
// possible, the hourly loss lines of the local side only, the panel's data answers, a neutral
// airfield without groups, and the saved section that must list exactly two groups.
#include "Game/Ent/Brain/BR_Airfield.h"

#include "../Sound/SoundFixture.h"
#include "EntFixture.h"
#include "Game/Ent/Brain/BR_AirGroup.h"
#include "Game/Ent/GE_Airfield.h"
#include "Game/MessageHistory.h"
#include "Game/SaveStream.h"
#include "Game/TimeEventMgr.h"
#include "Game/WeatherMgr.h"
#include "Game/WorldNotices.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using EntTest::EntFixture;

// Runs an airfield's brain by hand against a clock and a weather schedule that the tests move
// themselves. GoTo sets the date and brings the weather up to it, a test then calls Update on the
// brain, and the effects are read from the notice timers, the recorded sounds, the message history
// and the brain's own counters. Update compares the present flight state with the one it kept from
// the call before, so a test of a change needs one Update before it and one after. This helper
// reports a date that cannot be parsed as a test failure.
TDate At(const char* text)
{
    TDate date;
    EXPECT_EQ(date.Parse(text), 0) << text;
    return date;
}

class AirfieldBrain : public EntFixture
{
protected:
    void SetUp() override
    {
        EntFixture::SetUp();
        // The air groups are made while the airfield is placed, so their scripts have to be
        // written before any test calls Place.
        WriteScript("AirGroup_USA", "AIRGROUP", "");
        WriteScript("AirGroup_GER", "AIRGROUP", "");
        m_world->timeEvents = std::make_unique<CTimeEventMgr>();
        // Each plane type has one text for a single loss and one for several; the report puts the
        // number only in front of the second.
        m_strings.ParseTranslatedStrings("DIVISION;Division\r\nREGIMENT;Regiment\r\nBATTALION;Battalion\r\n"
                                         "FIGHTER_SHOT_DOWN;A fighter down\r\nFIGHTERS_SHOT_DOWN;fighters down\r\n"
                                         "BOMBER_SHOT_DOWN;A bomber down\r\nBOMBERS_SHOT_DOWN;bombers down\r\n"
                                         "TRANSPORTER_SHOT_DOWN;A transport down\r\n"
                                         "TRANSPORTERS_SHOT_DOWN;transports down\r\n");
    }
    void TearDown() override
    {
        // The manager is a member of the fixture and dies with it, so the global pointer is
        // cleared first.
        g_pSoundMgr = nullptr;
        EntFixture::TearDown();
    }

    // The flight sound on a recording output.
    void StartSounds()
    {
        // The sound table and the wave file must exist before Init, which reads them from the
        // folder.
        m_folder.Write("DATA/SOUND/GlobalSounds.DTB",
                       "[\r\n" + SoundEntry(CBR_Airfield::kFlightSound, "PLANES.WAV", " .AUTOLOAD YES\r\n") + "]\r\n");
        m_folder.Write("DATA/SOUND/FX/PLANES.WAV", AsText(ToneWav(0.05f)));
        // The output shares its state with m_soundOut, so the tests can count voices after the
        // manager has taken over the output.
        ASSERT_EQ(m_sounds.Init({}, std::make_unique<CFakeSoundOutput>(m_soundOut)), 0);
        g_pSoundMgr = &m_sounds;
    }
    // A schedule of FOG from the 20th, turning CLEAR at `clearFrom`.
    void Weather(const char* clearFrom)
    {
        // A new schedule has no weather in force until its first Update. Call GoTo afterwards,
        // even for the date the world already has.
        m_world->weather = std::make_unique<CWeatherMgr>();
        ASSERT_EQ(m_world->weather->InitFromText(std::string("[ .ENTRY { .TIME \"1944/12/20 - 00:00\" .WEATHER FOG } "
                                                             ".ENTRY { .TIME \"") +
                                                 clearFrom + "\" .WEATHER CLEAR } ]"),
                  0)
            << m_world->weather->LastError();
    }
    // The world's clock and weather moved to `date`.
    void GoTo(const char* date)
    {
        m_world->date = At(date);
        // A world without a schedule is allowed here; only its date moves then.
        if (m_world->weather)
            m_world->weather->Update({m_world->date});
    }
    static CBR_Airfield& Brain(CEnt& airfield) { return dynamic_cast<CBR_Airfield&>(*airfield.brain); }
    std::vector<std::string> History() const
    {
        std::vector<std::string> lines;
        const char* const* ordered = m_world->timeEvents->History().GetOrdered();
        // The list has the newest message first, so walking it backwards gives the lines in the
        // order they were written. Unused entries are empty strings and are skipped.
        for (int32_t i = CMessageHistory::kEntries - 1; i >= 0; --i)
            if (ordered[i][0] != '\0')
                lines.emplace_back(std::strchr(ordered[i], ' ') + 7); // past "MM/DD HH:MM "
        return lines;
    }

    std::shared_ptr<TFakeSoundState> m_soundOut = std::make_shared<TFakeSoundState>();
    CSoundMgr m_sounds;
};

TEST_F(AirfieldBrain, TheFlightRuleNeedsClearWeatherFromFiveToFifteen)
{
    // The sky is clear from 01:00, so at 04:59 and 16:00 only the hour can forbid flying. The hour
    // 15 counts in full: 15:59 still passes.
    Weather("1944/12/20 - 01:00");
    const struct
    {
        const char* date;
        bool canFly;
    } cases[] = {
        {"1944/12/20 - 00:30", false}, // fog
        {"1944/12/20 - 04:59", false}, {"1944/12/20 - 05:00", true},
        {"1944/12/20 - 15:59", true},  {"1944/12/20 - 16:00", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.date);
        GoTo(c.date);
        EXPECT_EQ(CBR_Airfield::CanFlyNow(), c.canFly);
    }
}

TEST_F(AirfieldBrain, WeatherSwitchedOffCountsAsClearAndNoScheduleAsFog)
{
    // An hour within flight time, so every answer in this test depends on the weather alone.
    GoTo("1944/12/20 - 10:00");
    EXPECT_FALSE(CBR_Airfield::CanFlyNow()) << "a world without schedule counts as FOG";
    m_setup.dev.useWeather = 0;
    EXPECT_TRUE(CBR_Airfield::CanFlyNow());
    Weather("1944/12/21 - 00:00");
    // The same date again, but the schedule is new and must run once before its fog is in force.
    GoTo("1944/12/20 - 10:00");
    EXPECT_TRUE(CBR_Airfield::CanFlyNow()) << "fog in force, but the weather is off";
    m_setup.dev.useWeather = 1;
    EXPECT_FALSE(CBR_Airfield::CanFlyNow());
    // Either switch is enough: useWeather is back at 1 here and flying is still possible.
    m_setup.profile.affectWeather = 0;
    EXPECT_TRUE(CBR_Airfield::CanFlyNow()) << "the battle's weather option turns it off as well";
}

TEST_F(AirfieldBrain, FogTurningClearAnnouncesFlightOnceAndOnlyInFlightHours)
{
    const struct
    {
        const char* before;
        const char* change;
        bool announced;
    } cases[] = {
        {"1944/12/20 - 09:30", "1944/12/20 - 10:00", true},
        {"1944/12/20 - 16:30", "1944/12/20 - 17:00", false},
    };
    StartSounds();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.change);
        // Runs down the notice timer left by the case before, so a timer above 0 can only come
        // from this case.
        m_world->notices.Update(1000000);
        // Recorded voices add up over the cases, so only the difference counts.
        const size_t soundsBefore = m_soundOut->voices.size();
        // A new airfield for each case, so its brain starts without a flight state kept from the
        // last one.
        CEnt* airfield = Place("K_AIRFIELD");
        ASSERT_NE(airfield, nullptr);
        Weather(c.change);
        GoTo(c.before);
        // Lets the brain see the fog first; without this call there would be no change to
        // announce.
        Brain(*airfield).Update();
        GoTo(c.change);
        Brain(*airfield).Update();
        // Nothing has changed since the last call, so the sound must not be played a second time.
        Brain(*airfield).Update();
        EXPECT_EQ(m_world->notices.Timer(NOTICE_AIRGROUP_AVAILABLE) > 0, c.announced);
        EXPECT_EQ(m_soundOut->voices.size() - soundsBefore, c.announced ? 1u : 0u);
    }
}

TEST_F(AirfieldBrain, TheFirstUpdateInFlightWeatherAnnouncesNothing)
{
    StartSounds();
    m_setup.dev.useWeather = 0;
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    GoTo("1944/12/20 - 10:00");
    Brain(*airfield).Update();
    // The state is taken over silently: the brain has not seen a time without flying, so there is
    // no change to report.
    EXPECT_EQ(Brain(*airfield).flyingPossible, 1);
    EXPECT_EQ(m_world->notices.Timer(NOTICE_AIRGROUP_AVAILABLE), 0);
    EXPECT_TRUE(m_soundOut->voices.empty());
}

TEST_F(AirfieldBrain, ABattleOpeningInClearWeatherAnnouncesNoFlightWhenItsScheduleFirstRuns)
{
    StartSounds();
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    // Both entries of the schedule now start at the same time, and the later one, CLEAR, is the
    // one in force.
    Weather("1944/12/20 - 00:00");
    // The first tick: the entities update before the world's weather step, so the schedule has
    // not run and the sky reads as fog; the second tick sees the clear sky in force from the start.
    m_world->date = At("1944/12/20 - 10:00");
    Brain(*airfield).Update();
    EXPECT_EQ(Brain(*airfield).flyingPossible, 0);
    m_world->weather->Update({m_world->date});
    Brain(*airfield).Update();
    // The flag goes from 0 to 1 just as it does when fog lifts, yet nothing may be announced. The
    // flag alone therefore cannot decide about the notice.
    EXPECT_EQ(Brain(*airfield).flyingPossible, 1);
    EXPECT_EQ(m_world->notices.Timer(NOTICE_AIRGROUP_AVAILABLE), 0);
    EXPECT_TRUE(m_soundOut->voices.empty());
    // A later change of the sky is still announced.
    Weather("1944/12/20 - 12:00");
    GoTo("1944/12/20 - 11:00");
    // This Update sees real fog from a schedule that has run, which makes the clear sky at 12:00 a
    // true change.
    Brain(*airfield).Update();
    GoTo("1944/12/20 - 12:00");
    Brain(*airfield).Update();
    EXPECT_GT(m_world->notices.Timer(NOTICE_AIRGROUP_AVAILABLE), 0);
    EXPECT_EQ(m_soundOut->voices.size(), 1u);
}

TEST_F(AirfieldBrain, TheHourlyReportListsFightersTransportersThenBombersAndClearsTheCounters)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_Airfield& brain = Brain(*airfield);
    GoTo("1944/12/20 - 10:00");
    m_world->gameTime = 100.0f;
    // Set by hand so that the first report is due at exactly 3600 s, whatever the brain started
    // with.
    brain.nextReportTime = 3600.0f;
    brain.shotDown[CBR_AirGroup::PLANE_FIGHTER] = 3;
    brain.shotDown[CBR_AirGroup::PLANE_BOMBER] = 1;
    brain.Update();
    EXPECT_TRUE(History().empty()) << "not before the hour is up";

    // The report is due at the very second, not only after it, and the next one follows an hour
    // later at 7200.
    m_world->gameTime = 3600.0f;
    brain.Update();
    EXPECT_EQ(History(), (std::vector<std::string>{"3 fighters down", "A bomber down"}));
    EXPECT_EQ(brain.nextReportTime, 7200.0f);
    for (int32_t count : brain.shotDown)
        EXPECT_EQ(count, 0);

    // Filled in another order than the report uses, so the lines below show the report's own
    // order: fighters, transporters, bombers.
    brain.shotDown[CBR_AirGroup::PLANE_BOMBER] = 2;
    brain.shotDown[CBR_AirGroup::PLANE_TRANSPORTER] = 1;
    brain.shotDown[CBR_AirGroup::PLANE_FIGHTER] = 1;
    m_world->gameTime = 7300.0f;
    brain.Update();
    EXPECT_EQ(History(), (std::vector<std::string>{"3 fighters down", "A bomber down", "A fighter down",
                                                   "A transport down", "2 bombers down"}));
    // More than an hour after the last report, so one is due again, but all counters are 0.
    m_world->gameTime = 11000.0f;
    brain.Update();
    EXPECT_EQ(History().size(), 5u) << "an hour without losses writes nothing";
}

TEST_F(AirfieldBrain, LossLinesAreCutToAHundredCharactersEvenForAPercentInTheText)
{
    // Replaces the text from SetUp. With "12 " in front the line would have 3 + 5 + 150 = 158
    // characters, well beyond the limit.
    m_strings.ParseTranslatedStrings("FIGHTERS_SHOT_DOWN;%s%n " + std::string(150, 'x') + "\r\n");
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_Airfield& brain = Brain(*airfield);
    brain.shotDown[CBR_AirGroup::PLANE_FIGHTER] = 12;
    const std::vector<std::string> lines = brain.LossLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), CBR_Airfield::kMaxLossLine);
    // The first 8 characters are the number, a space and the text's own "%s%n ", which must come
    // through unchanged.
    EXPECT_EQ(lines[0].substr(0, 8), "12 %s%n ") << "the text is printed, never read as a format";
}

TEST_F(AirfieldBrain, TheOpponentsLossesAreNeitherReportedNorCleared)
{
    CEnt* airfield = Place("K_AIRFIELD", 1000.0f, 2000.0f, SIDE_AXIS);
    ASSERT_NE(airfield, nullptr);
    CBR_Airfield& brain = Brain(*airfield);
    brain.shotDown[CBR_AirGroup::PLANE_FIGHTER] = 4;
    brain.shotDown[CBR_AirGroup::PLANE_TRANSPORTER] = 1;
    // Five hours in, so the time for a report is long past and only the side can hold it back.
    m_world->gameTime = 3600.0f * 5;
    brain.Update();
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(brain.shotDown[CBR_AirGroup::PLANE_FIGHTER], 4);
    EXPECT_EQ(brain.shotDown[CBR_AirGroup::PLANE_TRANSPORTER], 1);
}

TEST_F(AirfieldBrain, ThePanelIsAnsweredTheSideAndThePlaneCounts)
{
    CEnt* airfield = Place("K_AIRFIELD", 1000.0f, 2000.0f, SIDE_AXIS);
    ASSERT_NE(airfield, nullptr);
    auto& pools = dynamic_cast<CGE_Airfield&>(*airfield->gameEntity);
    // Totals and remaining planes all differ, so an answer taken from the wrong pool would be
    // noticed.
    pools.fighters = 30, pools.fightersRemaining = 12;
    pools.bombers = 20, pools.bombersRemaining = 2;
    pools.transporters = 9, pools.transportersRemaining = 0;
    const struct
    {
        const char* dataId;
        int32_t answered, value;
    } cases[] = {
        {"FACTION", 1, SIDE_AXIS},           {"NUMFIGHTERS", 1, 30},
        {"NUMFIGHTERS_REMAINING", 1, 12},    {"NUMBOMBERS", 1, 20},
        {"NUMBOMBERS_REMAINING", 1, 2},      {"NUMTRANSPORTERS", 1, 9},
        {"NUMTRANSPORTERS_REMAINING", 1, 0}, {"NUMFIGHTERS_ASSIGNED", 0, -7},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.dataId);
        TItfMsgData data = MakeItfDataRequest(FindDataId(c.dataId));
        // A value no pool holds. It tells an answer of 0, as for the remaining transporters, from
        // a request that was left unanswered.
        data.data.value.i = -7;
        SendNodeMessage(airfield->Id(), MSGSC_REQUEST_ITFDATA, MSG_INTERFACE, 1, &data);
        EXPECT_EQ(data.data.answered, c.answered);
        EXPECT_EQ(data.data.value.i, c.value);
    }
}

TEST_F(AirfieldBrain, ANeutralAirfieldMakesNoGroupsAndSaysSo)
{
    // Capturing starts before Place, because the message is written while the airfield is being
    // placed.
    testing::internal::CaptureStderr();
    CEnt* airfield = Place("K_AIRFIELD", 0.0f, 0.0f, SIDE_NEUTRAL);
    // Fetched before the assertion, so that capturing has ended even if the airfield is missing.
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_NE(airfield, nullptr);
    EXPECT_EQ(Brain(*airfield).AirGroupCount(), 0);
    EXPECT_NE(log.find("has no air groups"), std::string::npos) << log;
    for (const auto& entity : m_world->entities)
        EXPECT_NE(entity->kind, ENT_AIRGROUP);
}

TEST_F(AirfieldBrain, TheSectionComesBackInOrderAndAnyGroupCountButTwoFailsTheStream)
{
    CEnt* airfield = Place("K_AIRFIELD");
    ASSERT_NE(airfield, nullptr);
    CBR_Airfield& brain = Brain(*airfield);
    // The half second shows that the time is saved as a float and not cut to whole seconds.
    brain.nextReportTime = 7200.5f;
    brain.shotDown[0] = 1, brain.shotDown[1] = 2, brain.shotDown[2] = 3;
    {
        CSaveStream out;
        ASSERT_EQ(out.OpenWrite("Air.DAT", nullptr, SIDE_ALLIES), 0);
        brain.Save(out);
        ASSERT_EQ(out.Close(), 0);
    }
    {
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("Air.DAT"), 0);
        CBR_Airfield copy;
        copy.Load(in);
        ASSERT_FALSE(in.Failed());
        EXPECT_EQ(copy.nextReportTime, 7200.5f);
        EXPECT_EQ(copy.shotDown[0], 1);
        EXPECT_EQ(copy.shotDown[1], 2);
        EXPECT_EQ(copy.shotDown[2], 3);
        EXPECT_EQ(copy.airGroupIds, brain.airGroupIds);
        // Only ids are saved. The copy finds its group in the world by id, so both brains must
        // arrive at the same entity.
        EXPECT_EQ(copy.AirGroup(1), brain.AirGroup(1));
    }

    // Marker, spare, report time, fighters, bombers, transporters, count, ids, marker.
    const struct
    {
        const char* name;
        uint32_t count;
        int32_t fighters;
        float reportTime;
        uint32_t secondId;
        bool fails;
    } cases[] = {
        {"two groups", 2, 0, 0.0f, 77, false},
        {"a group that is gone", 2, 0, 0.0f, 0xFFFFFFFFu, false},
        {"no group", 0, 0, 0.0f, 77, true},
        {"one group", 1, 0, 0.0f, 77, true},
        {"three groups", 3, 0, 0.0f, 77, true},
        {"a huge count", 0xFFFFFFFFu, 0, 0.0f, 77, true},
        {"a negative counter", 2, -1, 0.0f, 77, true},
        {"a report time that is no number", 2, 0, std::nanf(""), 77, true},
        {"a node id above the int32 range", 2, 0, 0.0f, 0x80000000u, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        {
            CSaveStream out;
            ASSERT_EQ(out.OpenWrite("Bad.DAT", nullptr, SIDE_ALLIES), 0);
            // The base class writes its own section first; the airfield's marker and fields stand
            // behind it.
            CBrain().Save(out);
            out.WriteMarker();
            out.WriteU32(0);
            out.WriteF32(c.reportTime);
            // The saved order is fighters, bombers, transporters, unlike the order of the hourly
            // report.
            for (int32_t counter : {c.fighters, 0, 0})
                out.WriteU32(static_cast<uint32_t>(counter));
            out.WriteU32(c.count);
            // Two ids are written whatever the count says, so in the cases with another count the
            // number itself is the damage.
            out.WriteU32(77);
            out.WriteU32(c.secondId);
            out.WriteMarker();
            ASSERT_EQ(out.Close(), 0);
        }
        CSaveStream in;
        ASSERT_EQ(in.OpenRead("Bad.DAT"), 0);
        CBR_Airfield loaded;
        // A mark to recognise an untouched brain by: a refused section must leave it at 5, even
        // where the time in the file was readable.
        loaded.nextReportTime = 5.0f;
        loaded.Load(in);
        EXPECT_EQ(in.Failed(), c.fails);
        if (c.fails)
        {
            EXPECT_EQ(loaded.nextReportTime, 5.0f) << "a damaged section changes nothing";
            EXPECT_EQ(loaded.AirGroupCount(), 0);
        }
        else
            EXPECT_EQ(loaded.airGroupIds,
                      (std::vector<int32_t>{77, c.secondId == 0xFFFFFFFFu ? -1 : static_cast<int32_t>(c.secondId)}));
    }
}
} // namespace
