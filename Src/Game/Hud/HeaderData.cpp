/*
 * Connects the header's check boxes and read-outs to the places in the battle that hold their
 * values. A command id or data id is first turned into a row of kToggles, and the row's kind then
 * decides in RowState where the state is read and in Toggle where the new one is written, so those
 * two switches have to agree on every kind. The objects reached through global pointers may be
 * absent, so each pointer is tested before use. Other data requests go to CHeaderAnswers, which
 * reads the running game and returns false when the object a request needs is missing.
 */
#include "Game/Hud/HeaderData.h"

#include "Base/FrameClock.h"
#include "Base/Maths.h"
#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/FortressList.h"
#include "Game/Game.h"
#include "Game/GameWorld.h"
#include "Game/Hud/HudModeActions.h"
#include "Game/Hud/IC_MiniMap.h"
#include "Game/Hud/IC_ScreenMarkers.h"
#include "Game/MessageHistory.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Particles/ParticleMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWAWeather.h"
#include "Graphics/World/VisualizationMgr.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfManager.h"
#include "Interface/ItfNames.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
// How a switch is kept and applied.
enum EToggleKind : uint8_t
{
    TOGGLE_OWN,           // kept by the header: nothing in the battle reads it yet
    TOGGLE_VIEW,          // a view switch the battle reads as it draws
    TOGGLE_VIEW_LOOKS,    // a view switch the units' and places' looks read: they are refreshed
    TOGGLE_RIVERS,        // the rivers, handed to the graphic world
    TOGGLE_SCREENMARKERS, // the screen markers: the view switch and the markers controller
    TOGGLE_SOUND,         // the effects volume
    TOGGLE_UNIT_MODELS,   // the user's 3D unit models
    TOGGLE_UNIT_MARKERS,  // the user's unit markers
    TOGGLE_MINIMAP,       // the minimap window
    TOGGLE_FORTRESS,      // the fortress zones around places and bunkers: the tactical map
    TOGGLE_SHADOWS,       // the player's shadows setting: the models' and the forests' shadows
    TOGGLE_ADDON,         // a layer of the graphic world (roads, forests): drawn or not
    TOGGLE_FALLING,       // the weather layer's falling rain and snow
    TOGGLE_PARTICLES,     // the particle effects: smoke, fire, explosions
    TOGGLE_TABLE_BORDER,  // the user's table border around the map
};

// One switch of the header. ToggleIds turns the two names into interface ids, the kind picks the
// branch in RowState and Toggle, and field is a pointer to member, so a single branch can serve
// many view switches by applying it to the current view.
struct TToggleRow
{
    const char* command;
    const char* dataId;
    EToggleKind kind;
    uint8_t CVisualizationMgr::*field; // the view switch, for the kinds that have one
    // Affects the state only for TOGGLE_OWN, TOGGLE_ADDON, TOGGLE_FALLING, TOGGLE_PARTICLES and
    // TOGGLE_TABLE_BORDER, the kinds for which RowState falls back on the copy kept here.
    uint8_t ownDefault;                // the state kept here while the battle has nothing to hold it
    int32_t addOn = -1;                // the graphic world's layer, for TOGGLE_ADDON
};

// A row's position is its identity: the same index is used in m_own and in both id lists, so
// kCount must equal the number of rows. Too many rows do not compile, while missing ones would be
// left with null names. For example, TOGGLE_SHOWROADS is row 5 with kind TOGGLE_ADDON, so its
// state is the shown flag of the layer ADDON_ROADS, and m_own[5], which starts at 1, is used while
// that layer is absent.
constexpr TToggleRow kToggles[CHeaderToggles::kCount] = {
    {"TOGGLE_SHOWALLUNITSRADIUS", "SHOWALLUNITSRADIUS", TOGGLE_VIEW, &CVisualizationMgr::switch5, 0},
    {"TOGGLE_SHOWCOMMRADIUS", "SHOWCOMMRADIUS", TOGGLE_VIEW, &CVisualizationMgr::nearSwitch4, 0},
    {"TOGGLE_DOMINATION_FRONTIER", "SHOWDOMINATIONFRONTIER", TOGGLE_VIEW, &CVisualizationMgr::dominationSwitch, 0},
    {"TOGGLE_SHOWBRIDGES", "SHOWBRIDGES", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showBridgeIcons, 0},
    {"TOGGLE_SHOWCITIES", "SHOWCITIES", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showTownIcons, 0},
    {"TOGGLE_SHOWROADS", "SHOWROADS", TOGGLE_ADDON, nullptr, 1, ADDON_ROADS},
    {"TOGGLE_SHOWRIVERS", "SHOWRIVERS", TOGGLE_RIVERS, &CVisualizationMgr::showRivers, 0},
    {"TOGGLE_SHOWMINEFIELDS", "SHOWMINEFIELDS", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showMinefieldIcons, 0},
    {"TOGGLE_SHOWMOVIES", "SHOWMOVIES", TOGGLE_OWN, nullptr, 1},
    {"TOGGLE_SHOWROUTES", "SHOWROUTES", TOGGLE_VIEW, &CVisualizationMgr::showSupplyRoutes, 0},
    {"TOGGLE_SHOWBUNKERS", "SHOWBUNKERS", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showBunkerIcons, 0},
    {"TOGGLE_SHOWSCREENMARKERS", "SHOWSCREENMARKERS", TOGGLE_SCREENMARKERS, &CVisualizationMgr::showScreenMarkers, 0},
    {"TOGGLE_SHOWUNITINFOICONS", "SHOWUNITINFOICONS", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showBattalionIcons, 0},
    {"TOGGLE_SHOWEXPLORERROUTE", "SHOWEXPLORERROUTE", TOGGLE_VIEW, &CVisualizationMgr::explorerSwitch, 0},
    {"TOGGLE_SHOW_SIMPLE_TERRAIN", "SHOW_SIMPLE_TERRAIN", TOGGLE_VIEW, &CVisualizationMgr::reducedScene, 0},
    {"TOGGLE_SHOWENTNAMES", "SHOWENTNAMES", TOGGLE_VIEW, &CVisualizationMgr::showDivisionLabels, 0},
    {"TOGGLE_SUPPLYACCESIBILITY", "SHOWSUPPLYACCESS", TOGGLE_VIEW, &CVisualizationMgr::showSupplyLayer, 0},
    {"TOGGLE_SHOWTACTICMAP", "SHOWTACTICMAP", TOGGLE_FORTRESS, nullptr, 0},
    {"TOGGLE_SHOWDOMINATIONMAP", "SHOWDOMINATIONMAP", TOGGLE_VIEW, &CVisualizationMgr::showDomination, 0},
    {"TOGGLE_SOUND", "SOUND", TOGGLE_SOUND, &CVisualizationMgr::soundEffectsOn, 0},
    {"TOGGLE_SHOWTABLEBORDER", "SHOWTABLEBORDER", TOGGLE_TABLE_BORDER, nullptr, 1},
    {"TOGGLE_MINIMAP", "SHOWMINIMAP", TOGGLE_MINIMAP, nullptr, 0},
    {"TOGGLE_WEATHER", "USE_WEATHER", TOGGLE_VIEW, &CVisualizationMgr::showWeather, 0},
    {"TOGGLE_ALLIEDENEMY", "SHOWALLIEDENEMY", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showAlliedUnits, 0},
    {"TOGGLE_AXISENEMY", "SHOWAXISENEMY", TOGGLE_VIEW_LOOKS, &CVisualizationMgr::showAxisUnits, 0},
    {"TOGGLE_SHOW3DMODELS", "SHOW3DMODELS", TOGGLE_UNIT_MODELS, nullptr, 0},
    {"TOGGLE_SHADOWS", "SHOWSHADOWS", TOGGLE_SHADOWS, nullptr, 0},
    {"TOGGLE_FX", "SHOWFX", TOGGLE_PARTICLES, nullptr, 1},
    {"TOGGLE_FORESTS", "SHOWFORESTS", TOGGLE_ADDON, nullptr, 1, ADDON_FOREST},
    {"TOGGLE_FXWEATHER", "SHOWFXWEATHER", TOGGLE_FALLING, nullptr, 1},
    {"TOGGLE_NATO_MODELS", "NATO_MODELS", TOGGLE_UNIT_MARKERS, nullptr, 0},
};

constexpr int32_t kSecondsPerDay = 86400;

// Null without an interface manager, without a controller under the id, or when that controller is
// of another class, so callers test the result before each use.
CIC_MiniMap* MiniMap()
{
    return g_pItfManager ? dynamic_cast<CIC_MiniMap*>(g_pItfManager->FindController(ITFCTR_MINIMAP)) : nullptr;
}

// The supply texture and road icons follow the supply and domination view switches at once.
void ShowSupplyViews()
{
    CGameWorld* world = g_pGame ? g_pGame->GameWorld() : nullptr;
    if (!world || !world->supplies)
        return;
    world->supplies->UpdateTexture();
    world->supplies->UpdateRoadOverlay(true);
}

// The running graphic world's layer of an id; null without one.
CGRWorldAddOn* WorldAddOn(int32_t id)
{
    return g_pGRWorld ? g_pGRWorld->FindAddOn(id) : nullptr;
}

// The cast is unchecked: it relies on the id ADDON_WEATHER being used by a CGWA_Weather and
// nothing else. A missing layer stays null through the cast.
CGWA_Weather* WeatherLayer()
{
    return static_cast<CGWA_Weather*>(WorldAddOn(ADDON_WEATHER));
}

// Null without a graphics manager; RowState then falls back on the header's copy and Toggle
// changes that copy alone.
CParticleMgr* Particles()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->Particles() : nullptr;
}

void SetScreenMarkers(bool on)
{
    if (g_pVisualizationMgr)
        g_pVisualizationMgr->SetScreenMarkers(on);
    auto* markers = g_pItfManager
                        ? dynamic_cast<CIC_ScreenMarkers*>(g_pItfManager->FindController(ITFCTR_SCREEN_MARKERS))
                        : nullptr;
    // The view's own hook may have told the controller already.
    if (markers && markers->Enabled() != on)
        markers->SetEnabled(on);
}

// Stores a number and marks the request as answered. The classes below have members called Answer
// that hide this function, which is why they call it with a leading ::.
void Answer(TItfMsgData& data, int32_t value)
{
    data.data.value.i = value;
    data.data.answered = 1;
}

// Only the pointer is stored, so the text must outlive this call. That is why CHeaderAnswers keeps
// the strings it builds in members instead of locals.
void AnswerText(TItfMsgData& data, const char* text)
{
    data.data.value.text = text;
    data.data.answered = 1;
}
} // namespace

// Hours come from what is left after whole days, and minutes from what is left after whole hours;
// leftover seconds are dropped. For example, 93784 gives 1 day, then 7384 / 3600 = 2 hours and 184
// / 60 = 3 minutes, so the text reads "1 Days 02:03" when the word has no translation. A very long
// translated word is cut to fit the buffer.
std::string FormatDaysCaption(int32_t seconds)
{
    if (seconds < 0)
        seconds = 0;
    const char* word = TranslateString(MakeNameKey("Days"), nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%i %s %02i:%02i", seconds / kSecondsPerDay, word ? word : "Days",
                  seconds % kSecondsPerDay / 3600, seconds % 3600 / 60);
    return text;
}

// Fills the copies from the table so that the kinds that fall back on them have a state before the
// first Toggle.
CHeaderToggles::CHeaderToggles()
{
    for (int32_t row = 0; row < kCount; ++row)
        m_own[static_cast<size_t>(row)] = kToggles[row].ownDefault;
}

// Accepts any number and gives null outside the table, so a caller can walk the rows until null
// comes back.
const char* CHeaderToggles::CommandName(int32_t row)
{
    return row >= 0 && row < kCount ? kToggles[row].command : nullptr;
}

const char* CHeaderToggles::DataIdName(int32_t row)
{
    return row >= 0 && row < kCount ? kToggles[row].dataId : nullptr;
}

namespace
{
// The interface ids of the rows' commands and data ids, looked up by name once: the header asks
// for its rows every frame.
struct TToggleIds
{
    std::array<int32_t, CHeaderToggles::kCount> command{};
    std::array<int32_t, CHeaderToggles::kCount> dataId{};
};

// The lookup runs on the first call and its result is kept until the program ends. The names must
// therefore be known to the interface before the first command or data request arrives, because
// ids found later are not picked up.
const TToggleIds& ToggleIds()
{
    static const TToggleIds ids = []
    {
        TToggleIds found;
        for (size_t row = 0; row < found.command.size(); ++row)
        {
            found.command[row] = FindItfCommand(kToggles[row].command);
            found.dataId[row] = FindDataId(kToggles[row].dataId);
        }
        return found;
    }();
    return ids;
}

// The first row whose id is `id`; -1 for none and for a negative id.
int32_t RowOf(const std::array<int32_t, CHeaderToggles::kCount>& ids, int32_t id)
{
    // Without this test, a negative id would match a row whose stored id is the same negative
    // number.
    if (id < 0)
        return -1;
    const auto found = std::find(ids.begin(), ids.end(), id);
    return found == ids.end() ? -1 : static_cast<int32_t>(found - ids.begin());
}

// The milliseconds of the frame clock since the newest history line was added, which the history
// window blinks by. A line stamped later than now was saved in an earlier run of the program and
// counts as old.
int32_t NewestLineAge(uint32_t addedMs, int32_t nowMs)
{
    // Both values are widened before subtracting, since mixing unsigned and signed 32-bit numbers
    // would wrap instead of going negative. A line added at 5000 and read at 7500 is 2500 old; one
    // stamped 9000 and read at 1000 gives -8000 and is reported as the largest age.
    const int64_t age = static_cast<int64_t>(nowMs) - static_cast<int64_t>(addedMs);
    if (age < 0)
        return std::numeric_limits<int32_t>::max();
    // The stamp cannot be negative, so the age is at most nowMs and the narrowing cast loses
    // nothing.
    return static_cast<int32_t>(std::min<int64_t>(age, std::numeric_limits<int32_t>::max()));
}
} // namespace

int32_t CHeaderToggles::RowOfCommand(int32_t command)
{
    return RowOf(ToggleIds().command, command);
}

int32_t CHeaderToggles::RowOfDataId(int32_t dataId)
{
    return RowOf(ToggleIds().dataId, dataId);
}

// Reads the live value where the game holds one, so a change made elsewhere shows up here without
// any notice to the header. The row is not checked: callers must pass 0..30, which State, Answer
// and Toggle ensure by rejecting -1 first.
bool CHeaderToggles::RowState(int32_t row) const
{
    const TToggleRow& toggle = kToggles[row];
    const bool own = m_own[static_cast<size_t>(row)] != 0;
    switch (toggle.kind)
    {
    case TOGGLE_OWN:
        return own;
    case TOGGLE_ADDON:
    {
        const CGRWorldAddOn* layer = WorldAddOn(toggle.addOn);
        // As soon as the layer exists its own flag decides, even if the copy kept here says
        // otherwise.
        return layer ? layer->shown != 0 : own;
    }
    case TOGGLE_FALLING:
        return WeatherLayer() ? WeatherLayer()->fallingShown != 0 : own;
    case TOGGLE_PARTICLES:
        return Particles() ? Particles()->ShowParticles() : own;
    case TOGGLE_TABLE_BORDER:
        return g_pSetup ? g_pSetup->profile.tableBorder != 0 : own;
    case TOGGLE_UNIT_MODELS:
        return g_pSetup && g_pSetup->profile.models3D != 0;
    case TOGGLE_UNIT_MARKERS:
        return g_pSetup && g_pSetup->profile.natoSymbols != 0;
    case TOGGLE_MINIMAP:
        return MiniMap() && MiniMap()->IsOpen();
    case TOGGLE_FORTRESS:
        return g_showFortressZones != 0;
    case TOGGLE_SHADOWS:
        return g_pSetup && g_pSetup->profile.shadows != 0;
    default:
        // Serves TOGGLE_VIEW, TOGGLE_VIEW_LOOKS, TOGGLE_RIVERS, TOGGLE_SCREENMARKERS and
        // TOGGLE_SOUND, whose rows all name a field. A new kind whose rows have a null field needs
        // its own case above, because reading through a null member pointer is undefined. Without
        // a view these switches read as off.
        return g_pVisualizationMgr && g_pVisualizationMgr->*toggle.field != 0;
    }
}

// False means either off or unknown; a caller that must tell the two apart uses Answer, whose
// return value says whether the id was found.
bool CHeaderToggles::State(int32_t dataId) const
{
    const int32_t row = RowOfDataId(dataId);
    return row >= 0 && RowState(row);
}

// Leaves the request untouched when the id belongs to no row, so the caller can offer it to
// another answerer such as CHeaderAnswers.
bool CHeaderToggles::Answer(TItfMsgData& data) const
{
    const int32_t row = RowOfDataId(data.data.dataId);
    if (row < 0)
        return false;
    ::Answer(data, RowState(row) ? 1 : 0);
    return true;
}

// Finds the row, inverts its current state, records the result in m_own and then writes it to the
// holder the kind names. Each case must write the value that RowState reads for the same kind, or
// the next call would compute the same new state again instead of flipping back.
bool CHeaderToggles::Toggle(int32_t command)
{
    const int32_t row = RowOfCommand(command);
    if (row < 0)
        return false;
    const TToggleRow& toggle = kToggles[row];
    // The new state is the opposite of the live one, not of m_own, which may be out of date if
    // something else changed the switch. It has to be read before anything below is written.
    const bool on = !RowState(row);
    CVisualizationMgr* view = g_pVisualizationMgr;
    // The header's own copy follows every switch: it is the state while nothing in the battle holds it.
    m_own[static_cast<size_t>(row)] = on ? 1 : 0;
    switch (toggle.kind)
    {
    case TOGGLE_OWN:
        break;
    case TOGGLE_ADDON:
        if (CGRWorldAddOn* layer = WorldAddOn(toggle.addOn))
            layer->shown = on ? 1 : 0;
        break;
    case TOGGLE_FALLING:
        if (CGWA_Weather* weather = WeatherLayer())
            weather->fallingShown = on ? 1 : 0;
        break;
    case TOGGLE_PARTICLES:
        if (CParticleMgr* particles = Particles())
            particles->SetShowParticles(on);
        break;
    case TOGGLE_TABLE_BORDER:
        if (g_pSetup)
            g_pSetup->profile.tableBorder = on ? 1 : 0;
        break;
    case TOGGLE_VIEW:
        if (view)
            view->*toggle.field = on ? 1 : 0;
        // These three fields also drive the supply texture and road icons. The redraw comes after
        // the field is set, so that it works from the new value.
        if (toggle.field == &CVisualizationMgr::showSupplyLayer || toggle.field == &CVisualizationMgr::showDomination ||
            toggle.field == &CVisualizationMgr::showSupplyRoutes)
            ShowSupplyViews();
        break;
    case TOGGLE_VIEW_LOOKS:
        if (view)
            view->*toggle.field = on ? 1 : 0;
        // Called after the field is written, since the looks are rebuilt from it.
        RefreshAllUnitLooks();
        break;
    case TOGGLE_RIVERS:
        if (view)
            view->SetShowRivers(on);
        break;
    case TOGGLE_SCREENMARKERS:
        SetScreenMarkers(on);
        break;
    case TOGGLE_SOUND:
        if (view)
            view->SetSoundEffects(on);
        break;
    // Here and for the unit markers the change goes through the view, while RowState reads the
    // user's profile in g_pSetup.
    case TOGGLE_UNIT_MODELS:
        if (view)
            view->SetUnitModels(on);
        break;
    case TOGGLE_UNIT_MARKERS:
        if (view)
            view->SetUnitMarkers(on);
        break;
    case TOGGLE_MINIMAP:
        if (CIC_MiniMap* minimap = MiniMap())
            minimap->SetOpen(on);
        break;
    case TOGGLE_FORTRESS:
        g_showFortressZones = on ? 1 : 0;
        break;
    case TOGGLE_SHADOWS:
        if (g_pSetup)
            g_pSetup->profile.shadows = on ? 1 : 0;
        break;
    }
    // True says that the command was a switch, even when its holder is absent and only the copy
    // here has changed.
    return true;
}

// Resolves its ids by name once, on the first call, then compares the requested id with each in
// turn. The side, the save/load flag and the attacking side come first because they can be
// answered without a running game. Further down, a condition that also needs an object fails when
// that object is missing, and the chain then runs through to the final return of false with the
// request unanswered.
bool CHeaderAnswers::Answer(TItfMsgData& data)
{
    static const int32_t kPlayerFaction = FindDataId("PLAYERFACTION");
    static const int32_t kBattleMessage = FindDataId("BATTLEMESSAGE");
    static const int32_t kWeather = FindDataId("WEATHER");
    static const int32_t kOffensive = FindDataId("OFFENSIVE_FACTION");
    static const int32_t kRemaining = FindDataId("END_GAME_REMAINING_TIME");
    static const int32_t kObjective = FindDataId("SCORE_OBJETIVE");
    static const int32_t kCurrent = FindDataId("SCORE_CURRENT");
    static const int32_t kMonth = FindDataId("MONTH");
    static const int32_t kMonthDay = FindDataId("MONTHDAY");
    static const int32_t kYear = FindDataId("YEAR");
    static const int32_t kHourUnits = FindDataId("HOUR_DIGIT_UNDS");
    static const int32_t kHourTens = FindDataId("HOUR_DIGIT_DECS");
    static const int32_t kMinuteUnits = FindDataId("MINUTE_DIGIT_UNDS");
    static const int32_t kMinuteTens = FindDataId("MINUTE_DIGIT_DECS");
    static const int32_t kSecondUnits = FindDataId("SECOND_DIGIT_UNDS");
    static const int32_t kSecondTens = FindDataId("SECOND_DIGIT_DECS");
    static const int32_t kHistory = FindDataId("HISTORYMESSAGES");
    static const int32_t kLastLog = FindDataId("LASTLOGENTRYTIME");
    static const int32_t kInSaveLoad = FindDataId("IN_SAVELOAD_WINDOW");
    static const int32_t kTimeZoom = FindDataId("TIMEZOOM");
    static const int32_t kBreaksLeft = FindDataId("BREAKTIME_USESLEFT");
    static const int32_t kPaused = FindDataId("PAUSED");

    const int32_t id = data.data.dataId;
    if (id == kPlayerFaction)
    {
        ::Answer(data, LocalSide());
        return true;
    }
    if (id == kInSaveLoad)
    {
        ::Answer(data, g_pHudModeActions && g_pHudModeActions->InSaveLoadWindow() ? 1 : 0);
        return true;
    }
    if (id == kOffensive)
    {
        // The name is stored in the member first, because the answer only points at it; without a
        // setup the side passed is -1.
        m_offensive = SideDisplayName(g_pSetup ? g_pSetup->battle.offensiveSide : -1);
        AnswerText(data, m_offensive.c_str());
        return true;
    }
    // Everything from here on reads the game's date, speed or world, so without a game the request
    // is refused.
    const CGame* game = g_pGame;
    if (!game)
        return false;
    const TDate& date = game->Date();
    const CGameWorld* world = g_pGameWorld;
    const CGoalsMgr* goals = world ? world->goals.get() : nullptr;
    CMessageHistory* history = world ? world->MessageLog() : nullptr;
    // The clock is asked for one digit at a time: at 17:05 the hour gives 17 % 10 = 7 units and 17
    // / 10 = 1 ten, the minute 5 units and 0 tens.
    if (id == kMonth)
        ::Answer(data, static_cast<int32_t>(date.month));
    else if (id == kMonthDay)
        ::Answer(data, static_cast<int32_t>(date.day));
    else if (id == kYear)
        ::Answer(data, static_cast<int32_t>(date.year));
    else if (id == kHourUnits || id == kHourTens)
        ::Answer(data, static_cast<int32_t>(id == kHourUnits ? date.hour % 10 : date.hour / 10));
    else if (id == kMinuteUnits || id == kMinuteTens)
        ::Answer(data, static_cast<int32_t>(id == kMinuteUnits ? date.minute % 10 : date.minute / 10));
    else if (id == kSecondUnits || id == kSecondTens)
        ::Answer(data, static_cast<int32_t>(id == kSecondUnits ? date.second % 10 : date.second / 10));
    else if (id == kPaused)
        ::Answer(data, game->Paused() ? 1 : 0);
    else if (id == kTimeZoom && game->Speed())
    {
        // Each new answer replaces the text in m_speed, so a pointer handed out for an earlier
        // request of this id must not be kept.
        m_speed = game->Speed()->FactorText();
        AnswerText(data, m_speed.c_str());
    }
    else if (id == kBreaksLeft && game->Speed())
        ::Answer(data, game->Speed()->BreaksLeft());
    else if (id == kWeather && world && world->weather)
        ::Answer(data, world->weather->GetCurrentWeather(WeatherEffectsOn()));
    else if (id == kObjective && goals)
        ::Answer(data, TruncToInt32(goals->objectivePoints));
    else if (id == kCurrent && goals)
        ::Answer(data, TruncToInt32(goals->Score().balance));
    else if (id == kRemaining && goals)
    {
        // A negative difference shows as zero days and 00:00, because FormatDaysCaption clamps it.
        m_remaining = FormatDaysCaption(TDate::SecondsBetween(goals->endDate, date));
        AnswerText(data, m_remaining.c_str());
    }
    else if (id == kHistory && history)
    {
        data.data.value.texts = history->GetOrdered();
        data.data.answered = 1;
    }
    else if (id == kBattleMessage && history)
        // The history beside it shows the stamp: the battle message is the newest line's text.
        AnswerText(data, CMessageHistory::WithoutStamp(history->GetOrdered()[0]));
    else if (id == kLastLog && history)
        ::Answer(data, NewestLineAge(history->LastAddTime(), g_frameClock.totalMilliseconds));
    else
        return false;
    return true;
}
