// The battle options an online game starts with: what the creator's set-up sends, and what every
// player's set-up takes from the server's game start.
#include "Net/BattleSettings.h"
#include "Base/Setup.h"
#include "Net/NetClient.h"

#include <gtest/gtest.h>

namespace
{
// A round trip through two setups: BattleSettingsOf reads the creator's profile into a record, and
// ApplyBattleSettings writes that record into a fresh joiner.
TEST(BattleSettings, EachTimeZoomModeCarriesItsOwnLevelAndTheSwitchesGoAcross)
{
    struct TCase
    {
        int32_t mode;
        // What setting5 must hold for the mode. With manual level 9 and automatic level 2 below,
        // modes 0 and 1 send 9 and mode 2 sends 2.
        uint32_t level;
    };
    // FIXED carries the manual level (unused there), MANUAL its level, AUTO the automatic list.
    for (const TCase c : {TCase{0, 9}, TCase{1, 9}, TCase{2, 2}})
    {
        SCOPED_TRACE(c.mode);
        CSetup creator;
        creator.profile.timeZoomMode = c.mode;
        creator.profile.manualTimeLevel = 9;
        creator.profile.autoTimeLevel = 2;
        creator.profile.fixedTimeZoom = 75.0f;
        creator.profile.timeoutsAllowed = 1;
        creator.profile.suppliesUsed = 0;
        creator.profile.enemyFog = 0;
        creator.profile.affectWeather = 0;
        const TBattleSettings sent = BattleSettingsOf(creator);
        EXPECT_EQ(sent.setting5, c.level);

        CSetup joiner;
        ApplyBattleSettings(sent, joiner);
        // Deriving the record again from the joiner compares it whole, so the level is covered
        // too, although no profile level is read directly here.
        EXPECT_EQ(BattleSettingsOf(joiner), sent);
        EXPECT_EQ(joiner.profile.timeZoomMode, c.mode);
        EXPECT_EQ(joiner.profile.fixedTimeZoom, 75.0f);
        EXPECT_EQ(joiner.profile.timeoutsAllowed, 1);
        EXPECT_EQ(joiner.profile.suppliesUsed, 0);
        EXPECT_EQ(joiner.profile.enemyFog, 0);
        EXPECT_EQ(joiner.profile.affectWeather, 0);
    }
}

TEST(BattleSettings, AnUnknownTimeZoomModeKeepsTheSetupsAndSwitchesReadAsOnOrOff)
{
    TBattleSettings odd;
    odd.setting4 = 7;
    odd.setting5 = 40;
    odd.option1 = 200;
    CSetup setup;
    // Read before the settings are applied, so the check holds whichever mode a fresh setup starts
    // with.
    const int32_t mode = setup.profile.timeZoomMode;
    ApplyBattleSettings(odd, setup);
    EXPECT_EQ(setup.profile.timeZoomMode, mode);
    // Mode 7 gives setting5 no level to go to, so its 40 must show up in neither of the two.
    EXPECT_EQ(setup.profile.manualTimeLevel, 8);
    EXPECT_EQ(setup.profile.autoTimeLevel, 1);
    EXPECT_EQ(setup.profile.timeoutsAllowed, 1);
}

TEST(BattleSettings, TheGameStartOfTheServerSetsThePlayersSetup)
{
    CSetup setup;
    CSetup* previous = g_pSetup;
    // The session is given no setup of its own; the game start reaches this one through the global
    // pointer.
    g_pSetup = &setup;
    TNetSettings settings;
    CNetSession session(settings, nullptr);
    auto start = std::make_unique<TNM_GameStarted>();
    start->orderDelay = 4;
    start->settings.setting4 = 1;
    start->settings.setting5 = 7;
    start->settings.setting6 = 200.0f;
    session.DispatchMsg(std::move(start));
    // Put back before the checks, since the local setup dies with this test and the global would
    // otherwise point at a dead object.
    g_pSetup = previous;
    EXPECT_EQ(setup.profile.timeZoomMode, 1);
    EXPECT_EQ(setup.profile.manualTimeLevel, 7);
    EXPECT_EQ(setup.profile.fixedTimeZoom, 200.0f);
}
} // namespace
