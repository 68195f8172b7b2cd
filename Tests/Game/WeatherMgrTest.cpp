// The weather schedule: its strict reader (every fault names the file and the entry) and the
// query of the weather in force as the world's ticks move the game's date forward.
#include "Game/WeatherMgr.h"
#include "Base/Date.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TDate At(const char* text)
{
    TDate date;
    EXPECT_EQ(date.Parse(text), 0) << text;
    return date;
}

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
    EXPECT_EQ(weather.CurrentIndex(), 0);
    EXPECT_FALSE(weather.Started());
}

struct TBadSchedule
{
    const char* name;
    const char* text;
    const char* fault; // part of the message after the file's name
};

class WeatherMgrBadFile : public ::testing::TestWithParam<TBadSchedule>
{
};

TEST_P(WeatherMgrBadFile, FailsNamingTheFileAndTheEntry)
{
    CWeatherMgr weather;
    EXPECT_EQ(weather.InitFromText(GetParam().text), 1);
    const std::string& error = weather.LastError();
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
    TestSupport::CScopedWorkingFolder cwd(empty.Path());
    CWeatherMgr weather;
    EXPECT_EQ(weather.Init(), 1);
    EXPECT_EQ(weather.LastError(), "DATA/WORLD/Weather.DTB: cannot be read");
}

TEST(WeatherMgr, AnswersFogBeforeTheFirstTickAndClearWithWeatherOff)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_FOG);
    EXPECT_EQ(weather.GetCurrentWeather(false), WEATHER_CLEAR);
    weather.Update(At("1944/12/15 - 14:00"));
    EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_SNOW);
    EXPECT_EQ(weather.GetCurrentWeather(false), WEATHER_CLEAR);
}

struct TWeatherAt
{
    const char* now;
    int32_t index;
    int32_t weather;
};

TEST(WeatherMgr, TheFirstTickPutsInForceTheLastEntryTheDateHasReached)
{
    const TWeatherAt cases[] = {
        {"1944/12/14 - 23:00", 0, WEATHER_FOG},  // before the first entry: the first is in force
        {"1944/12/15 - 12:59", 0, WEATHER_FOG},  // one minute short of the next entry
        {"1944/12/15 - 13:00", 1, WEATHER_SNOW}, // exactly at an entry's date: it takes effect
        {"1944/12/16 - 04:00", 3, WEATHER_RAIN}, // two entries at once: the later one stays
        {"1945/01/31 - 23:00", 3, WEATHER_RAIN}, // after the last: the last stays
    };
    for (const TWeatherAt& c : cases)
    {
        CWeatherMgr weather;
        ASSERT_EQ(weather.InitFromText(kSchedule), 0);
        weather.Update(At(c.now));
        EXPECT_TRUE(weather.Started());
        EXPECT_EQ(weather.CurrentIndex(), c.index) << c.now;
        EXPECT_EQ(weather.GetCurrentWeather(true), c.weather) << c.now;
    }
}

TEST(WeatherMgr, TicksAdvanceTheEntryOnlyForward)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    weather.Update(At("1944/12/15 - 13:00"));
    EXPECT_EQ(weather.CurrentIndex(), 1);
    weather.Update(At("1944/12/15 - 13:00"));
    EXPECT_EQ(weather.CurrentIndex(), 1);
    TDate now = At("1944/12/16 - 03:59");
    weather.Update(now);
    EXPECT_EQ(weather.CurrentIndex(), 1);
    now.secondsOfDay += 60.0f;
    now.Normalize();
    weather.Update(now);
    EXPECT_EQ(weather.CurrentIndex(), 3);
}

TEST(WeatherMgr, ARereadStartsAgainBeforeTheFirstTick)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    weather.Update(At("1944/12/16 - 05:00"));
    ASSERT_EQ(weather.InitFromText(kSchedule), 0);
    EXPECT_EQ(weather.CurrentIndex(), 0);
    EXPECT_EQ(weather.GetCurrentWeather(true), WEATHER_FOG);
}
} // namespace
