/*
 * Translates between the settings screen's widgets and the set-up, matching data ids and commands
 * by name. ProcessMessage separates requests, which Answer fills from the set-up, from commands,
 * which Apply stores there and, for volumes and multisampling, passes on to the sound manager or
 * the device. One table of switches serves both directions, so a check box reads back the field it
 * changes. Edits stay in memory until the BACK command saves them.
 */
#include "Modes/ModeSettingsMenu.h"

#include "Base/Setup.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Modes/ModeManager.h"
#include "Sound/SoundMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The on/off details the screen shows as check boxes.
enum ESwitch : int32_t
{
    SWITCH_PARTICLES,
    SWITCH_SHADOWS,
    SWITCH_ROADS,
    SWITCH_FOG,
    SWITCH_GAMETABLE,
    SWITCH_DETAILED_CITIES,
    SWITCH_3DMODELS,
    SWITCH_NATOSYMBOLS,
    SWITCH_PERMANENT_CORPSES,
};

struct TSwitchRow
{
    ESwitch which;
    const char* dataId;
    const char* command;
};

// Each row ties a switch to the data id that asks for its state and the command that changes it. A
// new switch needs an enumerator, a row here and a case in SwitchField.
constexpr TSwitchRow kSwitches[] = {
    {SWITCH_PARTICLES, "DETAIL_PARTICLES", "DETAIL_TOGGLE_PARTICLES"},
    {SWITCH_SHADOWS, "DETAIL_SHADOWS", "DETAIL_TOGGLE_SHADOWS"},
    {SWITCH_ROADS, "DETAIL_ROADS", "DETAIL_TOGGLE_ROADS"},
    {SWITCH_FOG, "DETAIL_FOG", "DETAIL_TOGGLE_FOG"},
    {SWITCH_GAMETABLE, "DETAIL_GAMETABLE", "DETAIL_TOGGLE_GAMETABLE"},
    {SWITCH_DETAILED_CITIES, "DETAIL_DETAILED_CITIES", "DETAIL_TOGGLE_DETAILED_CITIES"},
    {SWITCH_3DMODELS, "DETAIL_3DMODELS", "DETAIL_TOGGLE_3DMODELS"},
    {SWITCH_NATOSYMBOLS, "DETAIL_NATOSYMBOLS", "DETAIL_TOGGLE_NATOSYMBOLS"},
    {SWITCH_PERMANENT_CORPSES, "DETAIL_PERMANENT_CORPSES", "DETAIL_TOGGLE_PERMANENT_CORPSES"},
};

// The set-up's byte behind a switch (const or not with the set-up). Detailed cities are held as
// their inverse, the simple cities flag; the roads live with the developer file's details.
template <typename TSetupRef> auto& SwitchField(TSetupRef& setup, ESwitch which)
{
    // The return type is deduced, so every field returned here must have the same type. Particles
    // leave the switch and use the final return, which also gives the function a result on every
    // path.
    switch (which)
    {
    case SWITCH_SHADOWS:
        return setup.profile.shadows;
    case SWITCH_ROADS:
        return setup.detail.roads;
    case SWITCH_FOG:
        return setup.profile.fog;
    case SWITCH_GAMETABLE:
        return setup.profile.tableBorder;
    case SWITCH_DETAILED_CITIES:
        return setup.profile.simpleCities;
    case SWITCH_3DMODELS:
        return setup.profile.models3D;
    case SWITCH_NATOSYMBOLS:
        return setup.profile.natoSymbols;
    case SWITCH_PERMANENT_CORPSES:
        return setup.profile.permanentCorpses;
    case SWITCH_PARTICLES:
        break;
    }
    return setup.profile.particles;
}

bool SwitchOn(const CSetup& setup, ESwitch which)
{
    const bool set = SwitchField(setup, which) != 0;
    // A simpleCities of 1 reads as detailed cities off; the other switches read as stored.
    return which == SWITCH_DETAILED_CITIES ? !set : set;
}

void SetSwitch(CSetup& setup, ESwitch which, bool on)
{
    // The mirror of SwitchOn: turning detailed cities on stores 0 in simpleCities. Both must
    // invert the same switch, or the check box would show the opposite of the choice.
    const bool stored = which == SWITCH_DETAILED_CITIES ? !on : on;
    SwitchField(setup, which) = stored ? 1 : 0;
}

// The switch of a data id or of a toggle command name; null when none.
const TSwitchRow* FindSwitch(const char* name, bool byCommand)
{
    // Names must match exactly. The result points into the constant table, so it stays valid and
    // needs no release.
    for (const TSwitchRow& row : kSwitches)
        if (std::strcmp(byCommand ? row.command : row.dataId, name) == 0)
            return &row;
    return nullptr;
}

// The mouse speeds the screen's slider offers.
constexpr float kMinMouseSpeed = 0.25f;
constexpr float kMaxMouseSpeed = 3.0f;

// A control's value held to [low, high]; a value that is not a number gives `low`.
float Limited(float value, float low, float high)
{
    // The NaN test is needed because comparisons with a NaN are false, so clamp would hand it back
    // unchanged. As a mouse speed, 5.0 becomes 3.0.
    return std::isnan(value) ? low : std::clamp(value, low, high);
}

// What a preset sets, in the profile's terms.
struct TQualityPreset
{
    float forestsDensity;
    uint8_t particles, shadows;
    int32_t terrainDetail;
    uint8_t fog, tableBorder, simpleCities, models3D, permanentCorpses, natoSymbols;
};

// Rows follow the order of EQualityLevel and columns the order of the TQualityPreset fields, so
// neither can be rearranged alone. Medium, for one, has density 0.5, particles off, shadows on and
// terrain detail 1.
constexpr TQualityPreset kPresets[] = {
    {0.0f, 0, 0, 0, 0, 0, 1, 0, 0, 0}, // low: simple cities
    {0.5f, 0, 1, 1, 1, 1, 0, 1, 0, 1}, // medium
    {1.0f, 1, 1, 2, 1, 1, 0, 1, 1, 0}, // high
};

// The preset level of a quality command name, or QUALITY_CUSTOM for another command.
int32_t PresetOfCommand(const char* name)
{
    // QUALITY_CUSTOM can stand for no match, since no command name selects it.
    if (std::strcmp(name, "DETAIL_SET_QUALITY_LOW") == 0)
        return QUALITY_LOW;
    if (std::strcmp(name, "DETAIL_SET_QUALITY_MED") == 0)
        return QUALITY_MEDIUM;
    if (std::strcmp(name, "DETAIL_SET_QUALITY_HIGH") == 0)
        return QUALITY_HIGH;
    return QUALITY_CUSTOM;
}

// The preset level a radio button's data id shows, or QUALITY_CUSTOM for another data id.
int32_t PresetOfDataId(const char* name)
{
    if (std::strcmp(name, "GLOBAL_QUALITY_LOW") == 0)
        return QUALITY_LOW;
    if (std::strcmp(name, "GLOBAL_QUALITY_MED") == 0)
        return QUALITY_MEDIUM;
    if (std::strcmp(name, "GLOBAL_QUALITY_HIGH") == 0)
        return QUALITY_HIGH;
    return QUALITY_CUSTOM;
}
} // namespace

void ApplyQualityPreset(CSetup& setup, int32_t level)
{
    if (level < QUALITY_LOW || level > QUALITY_HIGH)
        return;
    // Levels start at 1 and the table at 0, so level 3, high, reads row 2. The range test above
    // keeps the index inside the table.
    const TQualityPreset& preset = kPresets[level - QUALITY_LOW];
    CSetup::TProfile& p = setup.profile;
    p.globalQuality = level;
    p.forestsDensity = preset.forestsDensity;
    p.particles = preset.particles;
    p.shadows = preset.shadows;
    p.terrainDetail = preset.terrainDetail;
    p.fog = preset.fog;
    p.tableBorder = preset.tableBorder;
    p.simpleCities = preset.simpleCities;
    p.models3D = preset.models3D;
    p.permanentCorpses = preset.permanentCorpses;
    p.natoSymbols = preset.natoSymbols;
    // Only the text changes here; the device follows when Apply calls ApplyMultisampling
    // afterwards. The roads switch is not part of a preset and keeps its state.
    p.multisampling = setup.detail.multisampling;
}

int CModeSettingsMenu::Init()
{
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    SetDefaultCursor();
    return 0;
}

void CModeSettingsMenu::ProcessMessage(TNodeMsg& msg)
{
    // The code below dereferences both the data and the set-up, so a message without either is
    // dropped.
    if (msg.kind != MSG_INTERFACE || !msg.data || !g_pSetup)
        return;
    auto& data = *static_cast<TItfMsgData*>(msg.data);
    if (msg.scope == MSGSC_REQUEST_ITFDATA)
    {
        // A request is marked answered only if Answer knew its data id, and it does not go on to
        // Apply, whatever its command.
        if (data.command == ITFCMD_REQUEST_DATA && Answer(*g_pSetup, data))
            data.data.answered = 1;
        return;
    }
    Apply(*g_pSetup, data.command, data);
}

bool CModeSettingsMenu::Answer(const CSetup& setup, TItfMsgData& data)
{
    // Tries the switches, then the preset radio buttons, then the single settings. At custom
    // quality, 0, no preset level matches, so all three radio buttons read 0.
    const char* name = DataIdName(data.data.dataId);
    const CSetup::TProfile& p = setup.profile;
    if (const TSwitchRow* row = FindSwitch(name, false))
        data.data.value.i = SwitchOn(setup, row->which) ? 1 : 0;
    else if (const int32_t level = PresetOfDataId(name); level != QUALITY_CUSTOM)
        data.data.value.i = p.globalQuality == level ? 1 : 0;
    else if (std::strcmp(name, "DETAIL_MULTISAMPLING") == 0)
        data.data.value.text = p.multisampling.c_str();
    else if (std::strcmp(name, "DETAIL_FORESTSDENSITY") == 0)
        data.data.value.f = p.forestsDensity;
    else if (std::strcmp(name, "DETAIL_TERRAIN") == 0)
        data.data.value.i = p.terrainDetail;
    else if (std::strcmp(name, "MOUSE_SPEED") == 0)
        data.data.value.f = p.mouseSpeed;
    else if (std::strcmp(name, "FXSOUND_VOLUME") == 0)
        data.data.value.f = p.effectsVolume;
    else if (std::strcmp(name, "MUSIC_VOLUME") == 0)
        data.data.value.f = p.musicVolume;
    else
        return false;
    return true;
}

void CModeSettingsMenu::Apply(CSetup& setup, int32_t command, const TItfMsgData& data)
{
    const char* name = ItfCommandName(command);
    CSetup::TProfile& p = setup.profile;
    if (const TSwitchRow* row = FindSwitch(name, true))
    {
        // The value gives the wanted state, despite the word toggle in the command names, so
        // repeating a command with the same value does not flip the switch back.
        SetSwitch(setup, row->which, data.data.value.i != 0);
        // Whether the fallen stay is a matter of taste, not of the machine's power.
        if (row->which != SWITCH_PERMANENT_CORPSES)
            p.globalQuality = QUALITY_CUSTOM;
    }
    else if (const int32_t level = PresetOfCommand(name); level != QUALITY_CUSTOM)
    {
        // The radio buttons a choice turns off report it too, with the value 0.
        if (data.data.value.i == 0)
            return;
        ApplyQualityPreset(setup, level);
        ApplyMultisampling(setup);
    }
    else if (std::strcmp(name, "DETAIL_SET_FORESTSDENSITY") == 0)
    {
        p.forestsDensity = Limited(data.data.value.f, 0.0f, 1.0f);
        p.globalQuality = QUALITY_CUSTOM;
    }
    else if (std::strcmp(name, "DETAIL_SET_TERRAIN") == 0)
    {
        // Terrain detail has three steps, 0 to 2, the range the presets use; a value of 7 becomes
        // 2.
        p.terrainDetail = std::clamp(data.data.value.i, 0, 2);
        p.globalQuality = QUALITY_CUSTOM;
    }
    else if (std::strcmp(name, "DETAIL_SET_MULTISAMPLING") == 0)
    {
        // A null text is stored as empty. ApplyMultisampling reads the text from the set-up, so it
        // has to be stored first. The quality level is left as it is.
        p.multisampling = data.data.value.text ? data.data.value.text : "";
        ApplyMultisampling(setup);
    }
    else if (std::strcmp(name, "SET_MOUSE_SPEED") == 0)
        p.mouseSpeed = Limited(data.data.value.f, kMinMouseSpeed, kMaxMouseSpeed);
    else if (std::strcmp(name, "SET_FXSOUND_VOLUME") == 0)
    {
        // The limited volume is kept even without a sound manager, and the manager receives that
        // value rather than the widget's raw one.
        p.effectsVolume = Limited(data.data.value.f, 0.0f, 1.0f);
        if (g_pSoundMgr)
            g_pSoundMgr->SetEffectsVolume(p.effectsVolume);
    }
    else if (std::strcmp(name, "SET_MUSIC_VOLUME") == 0)
    {
        p.musicVolume = Limited(data.data.value.f, 0.0f, 1.0f);
        if (g_pSoundMgr)
            g_pSoundMgr->SetMusicVolume(p.musicVolume);
    }
    else if (std::strcmp(name, "BACK") == 0)
    {
        m_manager.ChangeMode(MODE_MAIN_MENU);
        // The one place where this mode writes the settings out.
        setup.SaveSettings();
    }
}

void CModeSettingsMenu::ApplyMultisampling(const CSetup& setup)
{
    // Without a graphics manager the choice simply stays in the set-up.
    if (g_pGraphicsMgr)
        g_pGraphicsMgr->Device().SetMultisampling(ParseMultisamplingName(setup.profile.multisampling.c_str()));
}
