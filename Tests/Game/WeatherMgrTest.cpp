// The weather schedule: its strict reader (every fault names the file and the entry), the
// query of the weather in force as the world's ticks move the game's date forward, the history
// lines of the changes, the ambient sound's cross-fade on real time, and its saved section.
#include "Game/WeatherMgr.h"
#include "../Sound/SoundFixture.h"
#include "Base/Date.h"
#include "Base/NameTables.h"
#include "Base/StringTables.h"
#include "Game/MessageHistory.h"
#include "Game/SaveStream.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
// Parses a date literal for a tick. Parse gives 0 on success; a bad literal is reported with its
// text but doesn't stop the test, so the date returned then is not to be relied on.
TDate At(const char* text)
{
    TDate date;
    EXPECT_EQ(date.Parse(text), 0) << text;
    return date;
}

// Shared by many tests, so its details carry weight. The names differ in case, and the last two
// entries have the same date: equal dates are accepted, and the later entry, RAIN, is the one left
// in force. The round brackets belong to the raw string; the text itself starts at the square
// bracket.
constexpr const char* kSchedule = R"([
    .ENTRY { .TIME "1944/12/15 - 00:00" .WEATHER FOG }
    .ENTRY { .TIME "1944/12/15 - 13:00" .WEATHER snow }
    .ENTRY { .TIME "1944/12/16 - 04:00" .WEATHER Clear }
    .ENTRY { .TIME "1944/12/16 - 04:00" .WEATHER RAIN }
])";

TEST(WeatherMgr, ReadsEveryEntryWithItsDateAndNameInAnyCase)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0) << weather.LastError();
    ASSERT_EQ(weather.EntryCount(), 4);
    EXPECT_EQ(weather.Entry(0).weather, WEATHER_FOG);
    EXPECT_EQ(weather.Entry(1).weather, WEATHER_SNOW);
    EXPECT_EQ(weather.Entry(2).weather, WEATHER_CLEAR);
    EXPECT_EQ(weather.Entry(3).weather, WEATHER_RAIN);
    EXPECT_EQ(weather.Entry(1).date.day, 15u);
    EXPECT_EQ(weather.Entry(1).date.hour, 13u);
    // Index 0 alone doesn't tell whether a tick has come, since it is also the index while the
    // first entry is in force. Started() makes that difference.
    EXPECT_EQ(weather.CurrentIndex(), 0);
    EXPECT_FALSE(weather.Started());
}

// One faulty schedule per row, with the piece of the error message that tells this fault from the
// others.
struct TBadSchedule
{
    // Becomes the suffix of the generated test's name, so it must be unique among the rows and
    // hold only letters, digits or underscores.
    const char* name;
    const char* text;
    const char* fault; // part of the message after the file's name
};

// Empty on purpose: it only binds the row type to the suite name that TEST_P and the instantiation
// share.
class WeatherMgrBadFile : public ::testing::TestWithParam<TBadSchedule>
{
};

TEST_P(WeatherMgrBadFile, FailsNamingTheFileAndTheEntry)
{
    CWeatherMgr weather;
    EXPECT_EQ(weather.InitFromText(GetParam().text), 1);
    const std::string& error = weather.LastError();
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with the file's name. The name is there even though the text came from memory and not
    // from disk.
    EXPECT_EQ(error.rfind("DATA/WORLD/Weather.DTB", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().fault), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WeatherMgrBadFile,
    ::testing::Values(
        TBadSchedule{"NoEntry", "[ ]", "holds no entry"},
        TBadSchedule{"NoWeather", "[ .E { .TIME \"1944/12/15 - 05:00\" } ]", "line 1: an entry without a WEATHER"},
        TBadSchedule{"WeatherIsAList", "[ .E { .TIME \"1944/12/15 - 05:00\" .WEATHER ( FOG ) } ]",
                     "without a WEATHER name"},
        TBadSchedule{"UnknownWeather", "[ .E { .TIME \"1944/12/15 - 05:00\" .WEATHER HAIL } ]",
                     "unknown WEATHER \"HAIL\""},
        TBadSchedule{"NoTime", "[ .E { .WEATHER FOG } ]", "an entry without TIME"},
        TBadSchedule{"TimeNotADate", "[ .E { .TIME \"15 December\" .WEATHER FOG } ]",
                     "TIME \"15 December\" is no date"},
        TBadSchedule{"MonthThirteen", "[ .E { .TIME \"1944/13/01 - 05:00\" .WEATHER FOG } ]", "is no date"},
        TBadSchedule{"TimeIsAList", "[ .E { .TIME ( 1944 12 15 ) .WEATHER FOG } ]", "TIME must be a quoted date"},
        TBadSchedule{"EntryNotABlock", "[ .E FOG ]", "each entry must be a block"},
        TBadSchedule{"RootNotABlock", "( 1 2 )", "must stand in a block"},
        TBadSchedule{"OutOfOrder",
                     "[ .E { .TIME \"1944/12/16 - 05:00\" .WEATHER FOG }\r\n"
                     "  .E { .TIME \"1944/12/15 - 05:00\" .WEATHER SNOW } ]",
                     "line 2: an entry dated before the entry above it"},
        TBadSchedule{"SyntaxError", "[ .E { .TIME ", "cannot be parsed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WeatherMgr, AMissingFileFailsNamingIt)
{
    TestSupport::CTempFolder empty;
    // Init takes no path and looks below the working folder, so an empty folder makes the file
    // missing. Declared after the folder, this object is destroyed before it.
    TestSupport::CScopedWorkingFolder cwd(empty.Path());
    CWeatherMgr weather;
    EXPECT_EQ(weather.Init(), 1);
    // Compared whole, unlike the parse faults above: with no text read there is no line or entry
    // to add.
    EXPECT_EQ(weather.LastError(), "DATA/WORLD/Weather.DTB: cannot be read");
}

TEST(WeatherMgr, WithWeatherOffEveryQueryAnswersClearWhateverTheSchedule)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    EXPECT_EQ(weather.GetCurrentWeather(false), WEATHER_CLEAR) << "before the first tick";
    // These dates bring FOG, SNOW and RAIN into force. The schedule's own Clear entry is never the
    // answer, because the RAIN entry shares its date, so a CLEAR result can come only from the
    // argument passed to the query.
    for (const char* now : {"1944/12/15 - 05:00", "1944/12/15 - 14:00", "1944/12/16 - 04:00"})
    {
        TWeatherTick tick{At(now)};
        // The tick's flag and the query's argument are separate. The last check in the loop passes
        // true after a tick with effects off and still gets the schedule's weather.
        tick.effectsOn = false;
        weather.Update(tick);
        EXPECT_EQ(weather.GetCurrentWeather(false), WEATHER_CLEAR) << now;
        EXPECT_NE(weather.GetCurrentWeather(true), WEATHER_CLEAR) << now << ": the schedule still moves on";
    }
}

struct TWeatherAt
{
    const char* now;
    int32_t index;
    int32_t weather;
};

TEST(WeatherMgr, TheFirstTickPutsInForceTheLastEntryTheDateHasReached)
{
    // Each row gives the date of the first tick, then the index and weather expected after it. An
    // entry counts as reached when its date is equal to or before the tick's, so 12:59 stays at
    // index 0 and 13:00 gives 1.
    const TWeatherAt cases[] = {
        {"1944/12/14 - 23:00", 0, WEATHER_FOG},  // before the first entry: the first is in force
        {"1944/12/15 - 12:59", 0, WEATHER_FOG},  // one minute short of the next entry
        {"1944/12/15 - 13:00", 1, WEATHER_SNOW}, // exactly at an entry's date: it takes effect
        {"1944/12/16 - 04:00", 3, WEATHER_RAIN}, // two entries at once: the later one stays
        {"1945/01/31 - 23:00", 3, WEATHER_RAIN}, // after the last: the last stays
    };
    for (const TWeatherAt& c : cases)
    {
        // A new manager for each row, because only the first tick after a read catches up
        // silently; a second tick on the same object would write history lines.
        CWeatherMgr weather;
        ASSERT_EQ(weather.InitFromText(kSchedule), 0);
        EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_FOG) << "before the first tick";
        CMessageHistory history;
        TWeatherTick tick{At(c.now)};
        tick.history = &history;
        weather.Update(tick);
        // GetOrdered puts the newest line first, so an empty string at 0 means that nothing was
        // written.
        EXPECT_STREQ(history.GetOrdered()[0], "") << c.now << ": catching up with the start is no news";
        EXPECT_TRUE(weather.Started());
        EXPECT_EQ(weather.CurrentIndex(), c.index) << c.now;
        EXPECT_EQ(weather.GetCurrentWeather(true), c.weather) << c.now;
    }
}

TEST(WeatherMgr, TicksAdvanceTheEntryOnlyForward)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    weather.Update({At("1944/12/15 - 13:00")});
    EXPECT_EQ(weather.CurrentIndex(), 1);
    // The same date again must not move on: an entry already in force is not taken twice.
    weather.Update({At("1944/12/15 - 13:00")});
    EXPECT_EQ(weather.CurrentIndex(), 1);
    TDate now = At("1944/12/16 - 03:59");
    weather.Update({now});
    EXPECT_EQ(weather.CurrentIndex(), 1);
    // 03:59 plus 60 seconds is 04:00, the date two entries share, so this one tick takes the index
    // from 1 straight to 3. Normalize follows the addition because only the seconds of the day
    // were changed by hand.
    now.secondsOfDay += 60.0f;
    now.Normalize();
    weather.Update({now});
    EXPECT_EQ(weather.CurrentIndex(), 3);
}

TEST(WeatherMgr, ARereadStartsAgainBeforeTheFirstTick)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    weather.Update({At("1944/12/16 - 05:00")});
    // The same object is read again while RAIN is in force. The read must drop the index and the
    // started state together; otherwise the query below would not answer FOG, the first entry.
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    EXPECT_EQ(weather.CurrentIndex(), 0);
    EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_FOG);
}

// The translated texts the history lines are made of.
class WeatherLines : public testing::Test
{
protected:
    void SetUp() override
    {
        // The lines need both tables: the name tables, and the translations for the words. FOG has
        // no translation here because no test in this group changes to fog.
        InitNameTables();
        m_strings.ParseTranslatedStrings("WEATHER_CHANGED_TO;;Weather changed to\r\nSNOW;;Snow\r\nCLEAR;;Clear\r\n"
                                         "RAIN;;Rain\r\n");
        // The global is kept and put back in TearDown. m_strings dies with the fixture, so a
        // pointer left in the global would dangle for the next test.
        m_previous = g_pStringTables;
        g_pStringTables = &m_strings;
    }
    void TearDown() override { g_pStringTables = m_previous; }

    CStringTables m_strings;
    CStringTables* m_previous = nullptr;
};

TEST_F(WeatherLines, EachChangeAfterTheStartWritesItsLineDatedByItsEntry)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    CMessageHistory history;
    // The fields in order are the date, effects on, the real time in seconds and the history. This
    // first tick only starts the schedule at index 0, so it writes no line.
    TWeatherTick tick{At("1944/12/15 - 05:00"), true, 10.0f, &history};
    weather.Update(tick);
    // A jump over three entries: a line for each, the last one's weather in force.
    tick.date = At("1944/12/16 - 04:00");
    weather.Update(tick);
    // Newest first, so the entries appear in reverse. The Clear entry gets its line although RAIN
    // replaces it within the same tick, and the dates are those of the entries, not of the tick.
    const char* const* lines = history.GetOrdered();
    EXPECT_STREQ(lines[0], "12/16 04:00 Weather changed to Rain");
    EXPECT_STREQ(lines[1], "12/16 04:00 Weather changed to Clear");
    EXPECT_STREQ(lines[2], "12/15 13:00 Weather changed to Snow");
    EXPECT_STREQ(lines[3], "");
    // The history counts in milliseconds: the tick's 10.0 seconds become 10000.
    EXPECT_EQ(history.LastAddTime(), 10000u);
    EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_RAIN);
    // With weather off the changes are still told; the query stays clear.
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    // The tick is reused, so it keeps its history and real time. After the reread the 05:00 tick
    // is a silent start again, and only the 13:00 tick writes.
    tick.effectsOn = false;
    tick.date = At("1944/12/15 - 05:00");
    weather.Update(tick);
    tick.date = At("1944/12/15 - 13:00");
    weather.Update(tick);
    // The newest line was the one about Rain until now, so finding Snow at the top proves that a
    // new line was added.
    EXPECT_STREQ(history.GetOrdered()[0], "12/15 13:00 Weather changed to Snow");
    EXPECT_EQ(weather.GetCurrentWeather(false), WEATHER_CLEAR);
}

// A schedule over a sound list that has the ambient sounds of rain, snow, fog and clear weather
// but none for cloudy weather; the weather steps run on a real clock the test sets.
class WeatherSound : public SoundFixture
{
protected:
    void SetUp() override
    {
        InitNameTables();
        WriteSounds({SoundEntry("AMBIENT_WEATHER_RAIN", "RAIN.WAV", " .LOOP YES .AUTOLOAD YES\r\n"),
                     SoundEntry("AMBIENT_WEATHER_SNOW", "SNOW.WAV", " .LOOP YES .AUTOLOAD YES\r\n"),
                     SoundEntry("AMBIENT_WEATHER_FOG", "FOG.WAV", " .LOOP YES .AUTOLOAD YES\r\n"),
                     SoundEntry("AMBIENT_WEATHER_CLEAR", "CLEAR.WAV", " .LOOP YES .AUTOLOAD YES\r\n")},
                    {"RAIN.WAV", "SNOW.WAV", "FOG.WAV", "CLEAR.WAV"});
        ASSERT_EQ(InitManager(), 0);
        // The weather manager is handed no sound manager; it reaches one through this global, so
        // the fixture's own must be installed before the first tick.
        m_previous = g_pSoundMgr;
        g_pSoundMgr = &m_mgr;
    }
    void TearDown() override { g_pSoundMgr = m_previous; }

    // One world step at the game date and the real time.
    void Step(const char* date, float realSeconds, bool effectsOn = true)
    {
        TWeatherTick tick{At(date), effectsOn, realSeconds, &m_history};
        m_weather.Update(tick);
    }
    // The own volume of a play, -1 when it no longer plays.
    float PlayVolume(TSoundHandle handle)
    {
        // A play that has ended is no longer found. Returning -1 keeps that apart from 0, the
        // volume of a sound that plays silently at the start of a fade-in.
        const TPlayingSound* play = m_mgr.Engine().Find(handle);
        return play ? play->ownVolume : -1.0f;
    }
    int32_t Ambient(const char* weather) { return Index((std::string("AMBIENT_WEATHER_") + weather).c_str()); }

    // Made for the fade tests: fog to snow changes the sound, snow to snow keeps it, snow to
    // cloudy leads to no sound at all, and cloudy to cloudy goes from silence to silence.
    static constexpr const char* kFogThenSnow = R"([
        .E { .TIME "1944/12/16 - 05:00" .WEATHER FOG }
        .E { .TIME "1944/12/16 - 08:00" .WEATHER SNOW }
        .E { .TIME "1944/12/16 - 09:00" .WEATHER SNOW }
        .E { .TIME "1944/12/16 - 10:00" .WEATHER CLOUDY }
        .E { .TIME "1944/12/16 - 11:00" .WEATHER CLOUDY }
    ])";

    CSoundMgr* m_previous = nullptr;
    CMessageHistory m_history;
    CWeatherMgr m_weather;
};

TEST_F(WeatherSound, TheFirstStepStartsTheSoundOfTheWeatherInForce)
{
    ASSERT_EQ(m_weather.InitFromText(kFogThenSnow), 0);
    EXPECT_FALSE(m_weather.Ambience().Handle()) << "nothing plays before the first tick";
    // 08:30 lies past the snow entry, so fog is skipped and snow starts at once at full volume.
    // The first tick never fades.
    Step("1944/12/16 - 08:30", 5.0f);
    const CWeatherAmbience& ambience = m_weather.Ambience();
    EXPECT_EQ(ambience.State(), CWeatherAmbience::AMBIENT_PLAYING);
    EXPECT_EQ(ambience.Sound(), Ambient("SNOW"));
    EXPECT_EQ(PlayVolume(ambience.Handle()), 1.0f);
    EXPECT_TRUE(Voice(ambience.Handle())->loop);

    // With weather off the clear sky is heard, whatever the schedule says.
    CWeatherMgr off;
    ASSERT_EQ(off.InitFromText(kFogThenSnow), 0);
    // History is left at its default: ticks work without one.
    TWeatherTick tick{At("1944/12/16 - 08:30"), false, 5.0f};
    off.Update(tick);
    EXPECT_EQ(off.Ambience().Sound(), Ambient("CLEAR"));
}

TEST_F(WeatherSound, AnotherSoundFadesOutThenInOverTwoRealSecondsEach)
{
    ASSERT_EQ(m_weather.InitFromText(kFogThenSnow), 0);
    Step("1944/12/16 - 05:00", 100.0f);
    const TSoundHandle fog = m_weather.Ambience().Handle();
    ASSERT_TRUE(fog);
    // The real time is still 100, so the fade-out begins here with nothing elapsed and the volume
    // is still 1.
    Step("1944/12/16 - 08:00", 100.0f);
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_FADING_OUT);
    EXPECT_EQ(PlayVolume(fog), 1.0f);
    // Game time races on (a fast game speed): only real time moves the fade.
    Step("1944/12/16 - 08:40", 100.0f);
    EXPECT_EQ(PlayVolume(fog), 1.0f);
    // One of the two seconds has passed: 1 - (101 - 100) / 2 = 0.5. At 101.5 the same sum gives
    // 0.25.
    Step("1944/12/16 - 08:41", 101.0f);
    EXPECT_FLOAT_EQ(PlayVolume(fog), 0.5f);
    Step("1944/12/16 - 08:42", 101.5f);
    EXPECT_FLOAT_EQ(PlayVolume(fog), 0.25f);
    // At 102 the fade-out is complete. This one step stops the fog and starts the snow at volume
    // 0, so the two sounds never overlap.
    Step("1944/12/16 - 08:43", 102.0f);
    EXPECT_EQ(PlayVolume(fog), -1.0f) << "the old sound is stopped";
    const TSoundHandle snow = m_weather.Ambience().Handle();
    EXPECT_EQ(m_weather.Ambience().Sound(), Ambient("SNOW"));
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_FADING_IN);
    EXPECT_EQ(PlayVolume(snow), 0.0f);
    // The fade-in counts from 102, not from the change of weather at 100: (103.5 - 102) / 2 =
    // 0.75. It ends at 104.
    Step("1944/12/16 - 08:44", 103.5f);
    EXPECT_FLOAT_EQ(PlayVolume(snow), 0.75f);
    Step("1944/12/16 - 08:45", 104.0f);
    EXPECT_EQ(PlayVolume(snow), 1.0f);
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_PLAYING);
}

TEST_F(WeatherSound, TheSameSoundWritesItsLineWithoutAFade)
{
    ASSERT_EQ(m_weather.InitFromText(kFogThenSnow), 0);
    // The first step lands on a snow entry, so the sound plays at full volume with no fade left to
    // finish before the next change.
    Step("1944/12/16 - 08:00", 1.0f);
    const TSoundHandle snow = m_weather.Ambience().Handle();
    Step("1944/12/16 - 09:00", 2.0f);
    // This fixture loads no translations, so the line holds the raw keys instead of the translated
    // words.
    EXPECT_STREQ(m_history.GetOrdered()[0], "12/16 09:00 WEATHER_CHANGED_TO SNOW");
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_PLAYING);
    EXPECT_EQ(m_weather.Ambience().Handle(), snow);
    EXPECT_EQ(PlayVolume(snow), 1.0f);

    // Cloudy weather has no sound here: snow fades out into silence, and the next cloudy entry
    // shares that silence.
    Step("1944/12/16 - 10:00", 3.0f);
    // The fade-out began at 3.0 and ends here at 5.0. With no cloudy sound to start, the handle
    // becomes empty.
    Step("1944/12/16 - 10:30", 5.0f);
    EXPECT_EQ(PlayVolume(snow), -1.0f);
    EXPECT_FALSE(m_weather.Ambience().Handle());
    // Silence goes through the fade-in as well, from 5.0 to 7.0, before the state returns to
    // playing.
    Step("1944/12/16 - 10:40", 7.0f);
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_PLAYING);
    // Cloudy follows cloudy: the line is written, but the state doesn't leave playing, because the
    // wanted sound, none, is unchanged.
    Step("1944/12/16 - 11:00", 8.0f);
    EXPECT_STREQ(m_history.GetOrdered()[0], "12/16 11:00 WEATHER_CHANGED_TO CLOUDY");
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_PLAYING);

    // Weather switched off: every change keeps the clear sound playing.
    CWeatherMgr off;
    ASSERT_EQ(off.InitFromText(kFogThenSnow), 0);
    // The first date is the start; the other two cross entries. Without effects the wanted sound
    // is the clear one each time, so no fade begins.
    for (const char* date : {"1944/12/16 - 05:00", "1944/12/16 - 08:00", "1944/12/16 - 10:00"})
    {
        TWeatherTick tick{At(date), false, 1.0f};
        off.Update(tick);
        EXPECT_EQ(off.Ambience().State(), CWeatherAmbience::AMBIENT_PLAYING) << date;
        EXPECT_EQ(off.Ambience().Sound(), Ambient("CLEAR")) << date;
    }
}

TEST_F(WeatherSound, AWeatherBackInItsFadeTurnsTheFadeAroundWithoutAJump)
{
    constexpr const char* kBackAndForth = R"([
        .E { .TIME "1944/12/16 - 05:00" .WEATHER FOG }
        .E { .TIME "1944/12/16 - 06:00" .WEATHER RAIN }
        .E { .TIME "1944/12/16 - 07:00" .WEATHER FOG }
    ])";
    ASSERT_EQ(m_weather.InitFromText(kBackAndForth), 0);
    Step("1944/12/16 - 05:00", 0.0f);
    const TSoundHandle fog = m_weather.Ambience().Handle();
    Step("1944/12/16 - 06:00", 10.0f);
    // Halfway through the fade-out that began at 10.0, so the fog stands at 0.5 when it is wanted
    // again.
    Step("1944/12/16 - 06:30", 11.0f);
    ASSERT_FLOAT_EQ(PlayVolume(fog), 0.5f);
    // The real time stays at 11.0, so a volume other than 0.5 would be a jump caused by the turn
    // itself.
    Step("1944/12/16 - 07:00", 11.0f);
    EXPECT_EQ(m_weather.Ambience().State(), CWeatherAmbience::AMBIENT_FADING_IN);
    EXPECT_FLOAT_EQ(PlayVolume(fog), 0.5f);
    // The fade-in goes on from 0.5 instead of starting at 0, so only half of the two seconds is
    // needed: 0.5 + (12 - 11) / 2 = 1.
    Step("1944/12/16 - 07:10", 12.0f);
    EXPECT_EQ(PlayVolume(fog), 1.0f);
    EXPECT_EQ(m_weather.Ambience().Handle(), fog) << "the fog sound never stopped";
}

TEST_F(WeatherSound, DeletingTheScheduleStopsItsSound)
{
    // Declared outside the block so that the play can still be looked up after its manager is
    // gone.
    TSoundHandle fog;
    {
        CWeatherMgr weather;
        ASSERT_EQ(weather.InitFromText(kFogThenSnow), 0);
        weather.Update({At("1944/12/16 - 05:00")});
        fog = weather.Ambience().Handle();
        ASSERT_EQ(PlayVolume(fog), 1.0f);
    }
    // The destructor must stop the play. The sound loops, so it would not end by itself.
    EXPECT_EQ(PlayVolume(fog), -1.0f);
}

// Adds a save and load through a real file to the sound fixture, so that the effect of a load on a
// playing sound can be checked too.
class WeatherFile : public WeatherSound
{
protected:
    // Saves `weather`, lets `damage` change the bytes after the header, and loads them into `into`.
    int RoundTrip(const CWeatherMgr& weather, CWeatherMgr& into, const std::function<void(std::string&)>& damage = {})
    {
        {
            // The block ends the writer's life before the file is read back below, either to be
            // damaged or to be loaded.
            CSaveStream out;
            EXPECT_EQ(out.OpenWrite("W.DAT", nullptr, 0), 0);
            weather.Save(out);
        }
        // An empty function counts as false, so a call without damage loads the file just as it
        // was saved.
        if (damage)
        {
            std::string bytes = TestSupport::ReadFile(m_folder.Path() + "/SAVED_GAMES/W.DAT");
            damage(bytes);
            m_folder.Write("SAVED_GAMES/W.DAT", bytes);
        }
        CSaveStream in;
        EXPECT_EQ(in.OpenRead("W.DAT"), 0);
        const int result = into.Load(in);
        // The two ways of reporting a failure must agree: Load returns nonzero exactly when the
        // stream is marked as failed. Checked on good and damaged files alike.
        EXPECT_EQ(result != 0, in.Failed());
        return result;
    }
};

// Offsets in the file: a 12-byte header, then marker, count, index, count, and per entry its
// weather and a 36-byte date (marker, seconds of the day, day, month, year, second, minute,
// hour, marker), then a marker.
constexpr size_t kCountAt = 16;
// Offsets count from the start of the file, header included: the header ends at 12, the marker at
// 16 and the first count at 20.
constexpr size_t kIndexAt = 20;
// The number of entries is stored twice, on either side of the index, and a load requires the two
// to agree.
constexpr size_t kSecondCountAt = 24;
constexpr size_t kEntryAt = 28;
// 4 bytes of weather and 36 of date. Entry n starts at kEntryAt + n * kEntryBytes, so entry 2 is
// at 28 + 80 = 108.
constexpr size_t kEntryBytes = 40;
// An entry's day and month, from the entry's start.
constexpr size_t kDayOffset = 12;
// Past the weather (4), the date's marker (4), the seconds of the day (4) and the day (4).
constexpr size_t kMonthOffset = 16;

// Overwrites four bytes in place, in the machine's own byte order. The string is not grown, so at
// + 4 must not go past its end.
void PutU32(std::string& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, sizeof value);
}

TEST_F(WeatherFile, ASavedScheduleLoadsBackAndStartsAgainWithoutALine)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kFogThenSnow), 0);
    // Gives m_weather a playing fog sound before the load, so the check further down can show that
    // loading stops it.
    Step("1944/12/16 - 05:00", 1.0f);
    // A different manager is ticked here, the one to be saved. Its first tick reaches the second
    // snow entry, index 2.
    weather.Update({At("1944/12/16 - 09:30")});
    ASSERT_EQ(weather.CurrentIndex(), 2);

    ASSERT_EQ(RoundTrip(weather, m_weather), 0);
    ASSERT_EQ(m_weather.EntryCount(), 5);
    EXPECT_EQ(m_weather.CurrentIndex(), 2);
    EXPECT_EQ(m_weather.Entry(3).weather, WEATHER_CLOUDY);
    EXPECT_EQ(m_weather.Entry(3).date.hour, 10u);
    // The index comes back from the file but the started state does not. Until the next tick the
    // query therefore answers with the first entry, FOG, although the index is already 2.
    EXPECT_FALSE(m_weather.Started());
    EXPECT_EQ(m_weather.GetCurrentWeather(true), WEATHER_FOG) << "before the first tick after the load";
    EXPECT_FALSE(m_weather.Ambience().Handle()) << "the sound before the load stopped";

    // Counts as a first tick: the snow starts at full volume without a fade, and no line is
    // written. The history is still empty because the step before the load was a first tick too.
    Step("1944/12/16 - 09:30", 2.0f);
    EXPECT_EQ(m_weather.GetCurrentWeather(true), WEATHER_SNOW);
    EXPECT_EQ(m_weather.Ambience().Sound(), Ambient("SNOW"));
    EXPECT_EQ(PlayVolume(m_weather.Ambience().Handle()), 1.0f);
    EXPECT_STREQ(m_history.GetOrdered()[0], "");
}

TEST_F(WeatherFile, ASectionNoScheduleCanHoldFailsAndKeepsTheSchedule)
{
    // Each case spoils a good file of five entries. Index 5 is refused because valid ones run from
    // 0 to 4, and weather 5 because the values end at 4. OutOfOrder moves entry 2 to the 15th
    // while entry 1 stays on the 16th, and Short cuts the file after three of the five entries.
    struct TCase
    {
        const char* name;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {"NoEntry",
         [](std::string& b)
         {
             // Both counts and the index are set to 0, so they agree with each other and the lack
             // of entries is what must be refused.
             PutU32(b, kCountAt, 0);
             PutU32(b, kIndexAt, 0);
             PutU32(b, kSecondCountAt, 0);
         }},
        {"CountsDiffer", [](std::string& b) { PutU32(b, kCountAt, 4); }},
        {"IndexPastTheEntries", [](std::string& b) { PutU32(b, kIndexAt, 5); }},
        {"IndexNegative", [](std::string& b) { PutU32(b, kIndexAt, 0xFFFFFFFFu); }},
        {"CountPastTheFile", [](std::string& b) { PutU32(b, kSecondCountAt, 0x10000000u); }},
        {"UnknownWeather", [](std::string& b) { PutU32(b, kEntryAt + kEntryBytes, 6); }},
        {"WeatherPastTheFive", [](std::string& b) { PutU32(b, kEntryAt + 4 * kEntryBytes, 5); }},
        {"MonthThirteen", [](std::string& b) { PutU32(b, kEntryAt + kMonthOffset, 13); }},
        {"DayZero", [](std::string& b) { PutU32(b, kEntryAt + 2 * kEntryBytes + kDayOffset, 0); }},
        {"OutOfOrder", [](std::string& b) { PutU32(b, kEntryAt + 2 * kEntryBytes + kDayOffset, 15); }},
        {"Short", [](std::string& b) { b.resize(kEntryAt + 3 * kEntryBytes); }},
    };
    CWeatherMgr saved;
    ASSERT_EQ(saved.InitFromText(kFogThenSnow), 0);
    for (const TCase& c : cases)
    {
        // The target holds another schedule, with four entries instead of five, and is ticked to
        // index 1. A load that replaced only part of it would show up in one of the checks below.
        CWeatherMgr into;
        ASSERT_EQ(into.InitFromText(kSchedule), 0);
        into.Update({At("1944/12/15 - 14:00")});
        EXPECT_EQ(RoundTrip(saved, into, c.damage), 1) << c.name;
        EXPECT_EQ(into.EntryCount(), 4) << c.name;
        EXPECT_EQ(into.CurrentIndex(), 1) << c.name;
        // Also proves that the target still counts as started: before a first tick the query would
        // answer FOG, not SNOW.
        EXPECT_EQ(into.GetCurrentWeather(true), WEATHER_SNOW) << c.name;
    }
}
} // namespace
