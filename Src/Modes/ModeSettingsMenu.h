// The settings menu (mode 1): the screen "Game_SettingsMenu", whose widgets show the player's
// display, sound and mouse settings held by the set-up and change them at once. Changing one
// detail makes the detail level custom (the fallen-stay switch excepted); a quality preset sets
// every detail of its level. Volumes reach the sound manager and the multisampling the device as
// they change; the mouse speed is read by the input manager every frame. BACK writes
// Settings.DAT and returns to the main menu. Without a set-up the menu answers nothing.
#pragma once

#include "Modes/Mode.h"

#include <cstdint>

class CModeManager;
class CSetup;
struct TItfMsgData;

// The detail levels of the set-up's profile: 0 custom, then the three presets.
enum EQualityLevel : int32_t
{
    QUALITY_CUSTOM = 0,
    QUALITY_LOW = 1,
    QUALITY_MEDIUM = 2,
    QUALITY_HIGH = 3,
};

// Sets every detail of preset `level` (low, medium or high) and the multisampling text back to
// the developer file's; any other level changes nothing.
void ApplyQualityPreset(CSetup& setup, int32_t level);

class CModeSettingsMenu final : public CMode
{
public:
    explicit CModeSettingsMenu(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen; its error code when it cannot be shown.
    int Init() override;
    // The widgets' data requests and commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_SettingsMenu";
    static constexpr const char* kMultisamplingItem = "__MULTISAMPLING";

private:
    // Fills the value of a data request the menu knows; false for any other.
    static bool Answer(const CSetup& setup, TItfMsgData& data);
    // A widget's command; the menu ignores the others.
    void Apply(CSetup& setup, int32_t command, const TItfMsgData& data);
    // The set-up's multisampling text to the device, when the program has one.
    static void ApplyMultisampling(const CSetup& setup);

    CModeManager& m_manager;
};
