/*
 * Copies seven battle options between the set-up's profile and the flat record a game start
 * carries, one function for each direction; the single level slot is read according to the mode
 * beside it.
 */
#include "Net/BattleSettings.h"

#include "Base/Setup.h"

namespace
{
// FIXED 0, MANUAL 1, AUTO 2; every mode but AUTO carries the manual level.
constexpr uint32_t kTimeZoomModes = 3;
constexpr uint32_t kTimeZoomAuto = 2;
} // namespace

TBattleSettings BattleSettingsOf(const CSetup& setup)
{
    const CSetup::TProfile& profile = setup.profile;
    TBattleSettings settings;
    settings.option1 = profile.timeoutsAllowed;
    settings.option2 = profile.suppliesUsed;
    settings.option3 = profile.enemyFog;
    settings.setting4 = static_cast<uint32_t>(profile.timeZoomMode);
    // Mode 1 sends manualTimeLevel, mode 2 autoTimeLevel; the level not in use is not carried.
    settings.setting5 =
        static_cast<uint32_t>(settings.setting4 == kTimeZoomAuto ? profile.autoTimeLevel : profile.manualTimeLevel);
    settings.setting6 = profile.fixedTimeZoom;
    settings.setting7 = profile.affectWeather;
    return settings;
}

void ApplyBattleSettings(const TBattleSettings& settings, CSetup& setup)
{
    CSetup::TProfile& profile = setup.profile;
    profile.timeoutsAllowed = settings.option1 != 0 ? 1 : 0;
    profile.suppliesUsed = settings.option2 != 0 ? 1 : 0;
    profile.enemyFog = settings.option3 != 0 ? 1 : 0;
    // The value is unsigned, so a mode of -1 cast on sending fails this test too, and then both
    // stored levels stay as they were.
    if (settings.setting4 < kTimeZoomModes)
    {
        profile.timeZoomMode = static_cast<int32_t>(settings.setting4);
        if (settings.setting4 == kTimeZoomAuto)
            profile.autoTimeLevel = static_cast<int32_t>(settings.setting5);
        else
            profile.manualTimeLevel = static_cast<int32_t>(settings.setting5);
    }
    // Taken as it comes, even when the mode was refused.
    profile.fixedTimeZoom = settings.setting6;
    profile.affectWeather = settings.setting7 != 0 ? 1 : 0;
}
