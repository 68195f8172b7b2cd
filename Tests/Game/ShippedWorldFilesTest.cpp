// The weather schedule, the timed events and the strategic tables shipped in the run folder's
// DATA.PACK load cleanly and fit the campaign: the weather covers the earliest battle start,
// the reports run from 15 December 1944 to 31 January 1945, and a battle's reinforcements join
// them from a battle file beside the pack.
#include "Base/Date.h"
#include "Base/PackFile.h"
#include "Game/Ent/Brain/StrategicBrain.h"
#include "Game/TimeEventMgr.h"
#include "Game/WeatherMgr.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
TDate At(const char* text)
{
    TDate date;
    EXPECT_EQ(date.Parse(text), 0) << text;
    return date;
}

class ShippedWorldFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string pack = TestSupport::RunDir() + "/DATA.PACK";
        if (!std::filesystem::exists(pack))
            GTEST_SKIP() << "no data build in " << TestSupport::RunDir();
        ASSERT_EQ(m_pack.Open(pack.c_str()), 0) << m_pack.LastError();
        m_previous = g_pPackFile;
        g_pPackFile = &m_pack;
        m_opened = true;
    }
    void TearDown() override
    {
        if (m_opened)
            g_pPackFile = m_previous;
    }

    CPackFile m_pack;
    CPackFile* m_previous = nullptr;
    bool m_opened = false;
    // Loose battle files are found beside the pack; the pack's own files come first.
    TestSupport::CScopedWorkingFolder m_cwd{TestSupport::SourceDir() + "/Tests/Fixtures/Battle"};
};

TEST_F(ShippedWorldFiles, TheWeatherScheduleCoversTheEarliestStartInTimeOrder)
{
    CWeatherMgr weather;
    ASSERT_EQ(weather.Init(), 0) << weather.LastError();
    ASSERT_GT(weather.EntryCount(), 10);
    EXPECT_FALSE(TDate::IsBefore(At("1944/12/15 - 05:00"), weather.Entry(0).date));
    bool seen[5] = {};
    for (int32_t i = 0; i < weather.EntryCount(); ++i)
        seen[weather.Entry(i).weather] = true;
    EXPECT_TRUE(seen[WEATHER_FOG] && seen[WEATHER_SNOW] && seen[WEATHER_CLEAR]);
    EXPECT_TRUE(TDate::IsBefore(weather.Entry(weather.EntryCount() - 1).date, At("1945/02/01 - 00:00")));
}

TEST_F(ShippedWorldFiles, TheReportsRunThroughTheCampaignAndTheReinforcementsJoinThem)
{
    CTimeEventMgr events;
    ASSERT_EQ(events.Init("Valmont_Reinforced.BAT"), 0) << events.LastError();
    int32_t reinforcements = 0;
    for (int32_t i = 0; i < events.EventCount(); ++i)
    {
        const TTimeEvent& e = events.Event(i);
        reinforcements += e.kind == TIME_EVENT_REINFORCEMENT ? 1 : 0;
        EXPECT_FALSE(TDate::IsBefore(e.date, At("1944/12/15 - 00:00"))) << e.text;
        EXPECT_TRUE(TDate::IsBefore(e.date, At("1945/02/01 - 00:00"))) << e.text;
        if (i > 0)
            EXPECT_FALSE(TDate::IsBefore(e.date, events.Event(i - 1).date)) << e.text;
    }
    EXPECT_EQ(reinforcements, 2);
    EXPECT_GT(events.EventCount() - reinforcements, 10);
    EXPECT_EQ(events.Event(0).date.day, 15u);
    EXPECT_EQ(events.Event(events.EventCount() - 1).date.day, 31u);
}

TEST_F(ShippedWorldFiles, TheStrategicTablesLoadWithKnownOrdersTheAxisKeenerToAttack)
{
    CStrategicBrain brain;
    ASSERT_EQ(brain.Init(0.0f), 0) << brain.LastError();
    for (int32_t side = 0; side < 2; ++side)
        for (const TStrategicRow& row : brain.Table(side).rows)
        {
            EXPECT_NE(row.order, 41);
            EXPECT_GE(row.preferredFactor, 1.0f);
            EXPECT_LE(row.preferredFactor, 9.0f);
            EXPECT_GT(row.baseDelay, 0.0f);
        }
    EXPECT_GT(brain.Table(1).rows[STRATEGIC_ENEMY_UNITS].preferredFactor,
              brain.Table(0).rows[STRATEGIC_ENEMY_UNITS].preferredFactor);
    EXPECT_GT(brain.Table(0).rows[STRATEGIC_OWN_TOWNS].categoryWeight,
              brain.Table(1).rows[STRATEGIC_OWN_TOWNS].categoryWeight);
}
} // namespace
