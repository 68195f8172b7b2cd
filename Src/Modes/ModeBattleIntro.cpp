/*
 * Runs the briefing before a battle: it reads the battle, shows its facts and forces beside a map,
 * collects the player's deployment and hands it over when the player confirms. Init loads
 * everything once; after that messages and the frame update drive the mode. Handlers ask for a new
 * state through m_requested, and the next Update applies it and shows its window. Alone,
 * confirming stores the changes in the set-up and starts the game. Online, the changes travel
 * through the session, come back as events, are checked and stored, and the game starts once all
 * players are reported ready.
 */
#include "Modes/ModeBattleIntro.h"

#include "Base/Dtb.h"
#include "Base/NameKey.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Game/GoalsMgr.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "Net/NetClient.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kWorldFolder = "DATA/WORLD/";
constexpr const char* kWeatherFile = "Weather.DTB";
constexpr const char* kTexBlock = "GAME_BATTLEINTRO";
// The weather shown: clear when the weather file is there, else none.
constexpr int32_t kWeatherClear = 4;
constexpr int32_t kWeatherNone = 6;
// Garrisons on the map: never fewer than none, never more than the slots.
constexpr int32_t kGarrisonCountryAllies = 7;
constexpr int32_t kGarrisonCountryAxis = 1;
// Blinking texts are shown 600 ms of every second.
constexpr int32_t kBlinkPeriodMs = 1000;
constexpr int32_t kBlinkShownMs = 600;
// The check box of the placement mode on pulses over 250 ms each way.
constexpr int32_t kPulseRampMs = 250;
// Brings a full ramp to half strength: 250 ms * 0.002 = 0.5, the peak that Pulse turns around at.
constexpr float kPulseScale = 0.5f * 0.004f;
// The forces list below the facts: each country's arms in columns of kForcesRows rows, the
// countries side by side, the player's side first and the other side after a gap; columns that
// would not fit the facts' width stand closer.
constexpr int32_t kForcesColumn = 150;
// Horizontal room the two sides share out: BuildForcesList narrows the column step so that
// columns, gap and the last entry stay within kForcesWidth.
constexpr int32_t kForcesSideGap = 24;
constexpr int32_t kForcesWidth = 684;
constexpr int32_t kForcesEntryWidth = 112; // an icon and its count in words
constexpr int32_t kForcesLeft = 572;
constexpr int32_t kForcesTop = 470;
// With four rows of 44 from 470, the entries of a column stand at 470, 514, 558 and 602.
constexpr int32_t kForcesRow = 44;
constexpr int32_t kForcesRows = 4;
constexpr int32_t kForcesLayer = 5;
constexpr int32_t kForcesFont = 2;
// The set-up's time-zoom modes.
constexpr int32_t kTimeZoomFixed = 0;
constexpr int32_t kTimeZoomManual = 1;

bool Is(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// Day, month and four-digit year, as in "06/06/1944"; the hour is left out.
std::string DateText(const TDate& date)
{
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%4d", static_cast<int>(date.day), static_cast<int>(date.month),
                  static_cast<int>(date.year));
    return text;
}

// Without the answered mark the value would not count as a reply, so both are set together.
void AnswerInt(TItfMsgData& data, int32_t value)
{
    data.data.value.i = value;
    data.data.answered = 1;
}
} // namespace

CModeBattleIntro::CModeBattleIntro(CModeManager& manager) : m_manager(manager)
{
}

CModeBattleIntro::~CModeBattleIntro()
{
    // The listener is cleared only while it is still this mode, so that a mode which has
    // registered itself in the meantime keeps its events.
    if (g_pNetSession)
    {
        g_pNetSession->CloseBriefing();
        if (g_pNetSession->Listener() == Id())
            g_pNetSession->SetListener(-1);
    }
    // The map goes here, in the body, while m_attributes still exists: it was given a pointer to
    // that object's grid, and members are destroyed after the body has run.
    m_forcesVisuals.clear();
    m_map.reset();
    m_terrain.reset();
}

// Both types take the online path, but ready marks are gathered for type 1 alone; a type 2 game
// waits for the event that says all are ready.
bool CModeBattleIntro::NetworkGame() const
{
    return m_manager.GameType() == 1 || m_manager.GameType() == 2;
}

// The order matters. The local side must be known before ReadBattle, which picks limits by it, and
// the deployment rules need the map height and terrain that ReadBattle leaves. OpenBriefing comes
// last because the messages it releases are handled like live ones: a change heard before the
// rules exist would be refused, and a ready mark heard before m_ready is sized would be lost.
int CModeBattleIntro::Init()
{
    // Changes left from an earlier briefing must not reach this battle, since confirmed changes
    // are appended to this list.
    if (g_pSetup)
        g_pSetup->battle.deployments.clear();
    ListenToKeys();
    if (g_pNetSession)
    {
        g_pNetSession->SetListener(Id());
        g_pNetSession->SetPeriodicPing(true);
    }
    m_state = m_previous = m_requested = BRIEFING_BRIEFING;
    m_countdown = kDeployCountdown;
    m_timestamp = m_manager.TotalMilliseconds() + 5000;
    // One mark per player, all unset. Without a session the list stays empty, which AllReadyCheck
    // takes as "not ready".
    if (NetworkGame())
        m_ready.assign(g_pNetSession ? static_cast<size_t>(std::max(g_pNetSession->PlayerCount(), 0)) : 0u, 0);

    // The side the player deploys: the session's online, the set-up's otherwise; a neutral or
    // unset side sees the Allies' briefing.
    int32_t side = NetworkGame() && g_pNetSession ? g_pNetSession->LocalSide() : LocalSide();
    // Reduced to one of two sides here, because the value later indexes the per-side garrison
    // limits and airfields.
    m_data.localSide = side == SIDE_AXIS ? SIDE_AXIS : SIDE_ALLIES;

    // A failed screen ends Init before anything is loaded, so the map, rules and attributes stay
    // null; the code that uses them later tests for that.
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    ReadBattle();
    if (g_pSetup)
        m_deployRules =
            std::make_unique<CDeployChangeRules>(m_data, g_pSetup->battle, kMapWidth, m_mapHeight, m_data.localSide);
    // The rules get the same terrain grid as the map, so a change that arrives is judged on the
    // ground the player sees.
    if (m_deployRules && m_attributes)
        m_deployRules->SetGround(&m_attributes->grid);
    SetUpScreenItems();
    BuildForcesList();
    if (m_map)
        m_map->Redraw();
    // The other player may have confirmed while this battle was loading: what it said then is
    // heard now, in order, as if it came live.
    if (g_pNetSession && NetworkGame())
        if (const size_t earlier = g_pNetSession->OpenBriefing(); earlier > 0)
            m_manager.LogLine("briefing", "heard " + std::to_string(earlier) + " messages sent before it opened");
    return 0;
}

// Loads all the briefing shows. A failure does not stop it: `ok` skips the units, map entities and
// base cities that depend on the battle file, while the terrain, map and attributes are still
// built, so the screen opens with less on it and the error goes to stderr.
void CModeBattleIntro::ReadBattle()
{
    if (!g_pSetup)
        return;
    CSetup& setup = *g_pSetup;
    const int32_t side = m_data.localSide;
    bool ok = setup.LeerBattleFile(setup.dev.battleFile) == 0;
    if (!ok)
        std::fprintf(stderr, "ModeBattleIntro: %s\n", setup.battleError.c_str());
    setup.battle.deployments.clear();
    // The file's garrison number is held between 0 and the number of slots: a negative one becomes
    // 0 and one that is too large becomes kMaxGarrisonSlots. Paratroopers have a lower bound only.
    m_data.garrisonsAllowed = std::clamp(setup.battle.maxGarrisons[side], 0, kMaxGarrisonSlots);
    m_data.paratroopersAllowed = std::max(setup.battle.airfields[side].paratroopers, 0);
    // The counters that the screen shows as "x3" start at the full allowance, with neither
    // placement mode on.
    m_data.garrisonsLeft = m_data.garrisonsAllowed;
    m_data.paratroopersLeft = m_data.paratroopersAllowed;
    m_data.garrisonMode = m_data.paratrooperMode = 0;

    CDtbReader weather;
    // Whether the file opens is what decides the weather value; nothing read from it changes the
    // choice.
    m_weather = OpenDtbFileInDir(kWorldFolder, weather, kWeatherFile, true) == 0 ? kWeatherClear : kWeatherNone;
    if (m_weather == kWeatherClear)
        FindDtbChild(weather.Root(), "WEATHER", nullptr, false);

    TDate start;
    start.SetDefault();
    // A start time that cannot be parsed falls back to the default date, and the second SetDefault
    // wipes whatever the failed parse may have written.
    if (start.Parse(setup.battle.timeStart.c_str()) != 0)
        start.SetDefault();
    m_startDate = DateText(start);
    for (TGarrisonSlot& slot : m_data.garrisons)
        slot = {};
    for (TBriefingAirfield& airfield : m_data.airfields)
        airfield = {};
    m_data.airfieldCount = m_data.otherAirfields = 0;

    // The map is as wide as the world and as high as the terrain map; no tile is loaded for it.
    m_terrain = std::make_unique<CTerrainMap>();
    // Taken before the map is laid out, since the layout, the attribute rectangle and later the
    // deployment rules all use this height.
    m_mapHeight = m_terrain->Rect().h;
    const TRectF mapRect{0.0f, 0.0f, kMapWidth, m_mapHeight};
    m_map = std::make_unique<CBriefingMap>(m_data, setup);
    // The map's click areas report to this mode, which hands the events back to the map.
    m_map->SetOwner(this);
    m_map->Layout(kMapWidth, m_mapHeight);
    // The second read is skipped when the first fails, and `ok` then also keeps the map entities
    // and cities from being read.
    if (ok)
        ok = m_data.ReadUnits(setup, false) == 0 && m_data.ReadUnits(setup, true) == 0;
    m_data.NameUnits();
    m_attributes = std::make_unique<CTerrainAttrMap>();
    // A battle without a playing area passes null here instead of the rectangle.
    LoadTerrainAttributes(*m_attributes, mapRect,
                          setup.battle.playingAreaPresent ? &setup.battle.playingArea : nullptr);
    m_map->SetAttributes(&m_attributes->grid);
    m_goals = std::make_unique<CGoalsMgr>(setup);
    // Goals that cannot be read are dropped whole, so one test of m_goals tells whether the
    // deadline and target score can be shown; without them both are answered with empty text.
    if (m_goals->ReadGoals(setup.dev.battleFile) != 0)
    {
        std::fprintf(stderr, "ModeBattleIntro: %s\n", m_goals->LastError().c_str());
        m_goals.reset();
    }
    m_deadline = m_goals ? DateText(m_goals->endDate) : std::string();
    if (m_goals)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%0.0f", static_cast<double>(m_goals->objectivePoints));
        m_targetScore = text;
    }
    if (ok)
        ok = m_data.ReadMapEntities(setup, kMapWidth) == 0 && m_data.ReadBaseCities(setup) == 0;
    // This covers errors of the unit, entity and city reads; a battle file that failed was already
    // reported above.
    if (!ok && !m_data.LastError().empty())
        std::fprintf(stderr, "%s\n", m_data.LastError().c_str());
    if (const int32_t failed = m_map->CreateVisuals(); failed != 0)
        std::fprintf(stderr, "ModeBattleIntro: the map's visuals failed (%d)\n", failed);
}

// Fits the screen to who attacks, which side the player has and whether the game is online, then
// keeps the elements that Update blinks or pulses. FindElem can give null, so users of these
// pointers test them.
void CModeBattleIntro::SetUpScreenItems()
{
    // Any offensive side other than the Axis, and also a missing set-up, counts as an Allied
    // attack.
    const bool alliesAttack = !g_pSetup || g_pSetup->battle.offensiveSide != SIDE_AXIS;
    const char* const defender[] = {"___OFFENSIVE_TEXT_AXIS", "___TARGET_SCORE_TEXT_AXIS", "___TARGET_SCORE_AXIS"};
    const char* const attacker[] = {"___OFFENSIVE_TEXT_ALLIES", "___TARGET_SCORE_TEXT_ALLIES",
                                    "___TARGET_SCORE_ALLIES"};
    // Switches off the three offensive and target-score elements of the side that does not attack.
    for (size_t i = 0; i < 3; ++i)
        Screen().SendCommand(ITFCMD_DISABLE, alliesAttack ? defender[i] : attacker[i]);
    // It is the player's own side whose rough tally is deactivated; the other side's stays.
    Screen().SendCommand(ITFCMD_DEACTIVATE,
                         m_data.localSide == SIDE_AXIS ? "___ROUGH_TALLY_AXIS" : "___ROUGH_TALLY_ALLIES");
    if (!NetworkGame())
    {
        Screen().SendCommand(ITFCMD_DISABLE, "___TIME_ICON");
        Screen().SendCommand(ITFCMD_DISABLE, "___TIME");
        // A value element takes no commands: the countdown is hidden by hand.
        if (CItfElem* time = Screen().FindElem("___TIME"))
            time->SetVisible(false);
    }
    m_offensiveText = Screen().FindElem(alliesAttack ? "___OFFENSIVE_TEXT_ALLIES" : "___OFFENSIVE_TEXT_AXIS");
    m_garrisonBox = Screen().FindElem("___GARRISONMODE_CHECKBOX");
    m_paratrooperBox = Screen().FindElem("___PARATROOPERSMODE_CHECKBOX");
    m_opponentText = Screen().FindElem("___OPPONENT_READY_TEXT");
    // Stays hidden until another player's ready message arrives, after which Update makes it
    // blink.
    if (m_opponentText)
        m_opponentText->SetVisible(false);
}

// Works in two passes. The first gives every entry a column and a gap count, as the width of a
// column depends on how many there are; the second turns these into pixels. `places` and m_forces
// grow together, so the same index means the same entry in both.
void CModeBattleIntro::BuildForcesList()
{
    m_forces.clear();
    m_forcesVisuals.clear();
    // Each side's countries in a run of columns, the player's side first.
    const int32_t otherSide = m_data.localSide == SIDE_AXIS ? SIDE_ALLIES : SIDE_AXIS;
    // Each entry's column and the number of side gaps left of it, until the column step is known.
    std::vector<TPointI> places;
    int32_t column = 0, gaps = 0;
    for (const int32_t side : {m_data.localSide, otherSide})
    {
        const int32_t sideStart = column;
        for (int32_t country = 0; country < kBriefingCountries; ++country)
        {
            if (GetCountrySide(country) != side)
                continue;
            int32_t row = 0;
            const std::string countryCode = NameKeyText(GetCountryNameKey(country));
            for (int32_t arm = 0; arm < kBriefingArms; ++arm)
            {
                // Arms with no battalions take no row, so the list has no holes.
                const int32_t count = m_data.tallies[country][arm];
                if (count <= 0)
                    continue;
                const std::string armCode = NameKeyText(g_NameTables.arms[arm].code);
                TForcesEntry entry;
                entry.side = side;
                entry.country = country;
                entry.arm = arm;
                entry.count = count;
                entry.bigIcon = "ICON_BIG_" + armCode + "_" + countryCode;
                entry.natoIcon = "ICON_NATO_" + armCode + "_" + countryCode;
                entry.text = std::to_string(count) + " " + TranslateOrKey(count == 1 ? "BATTALION" : "BATTALIONS");
                entry.y = kForcesTop + kForcesRow * (row % kForcesRows);
                // Rows fill a column from the top and then spill over: with four rows, a country's
                // fifth arm has row 4, which gives the next column (4 / 4 = 1) and the top row (4
                // % 4 = 0).
                places.push_back({column + row / kForcesRows, gaps});
                ++row;
                m_forces.push_back(entry);
            }
            // Rounds up, so the next country starts on a fresh column: 5 arms use (5 + 3) / 4 = 2
            // columns, and a country without forces uses none.
            column += (row + kForcesRows - 1) / kForcesRows;
        }
        // A side with no forces adds no gap, so the other side does not shift to the right.
        if (column > sideStart)
            ++gaps;
    }
    // `gaps` counts the sides that have entries, and the space lies between them, hence one less;
    // max keeps an empty list from giving a negative width.
    const int32_t gapsWidth = kForcesSideGap * std::max(gaps - 1, 0);
    // The last column still holds a whole entry.
    const int32_t step = column > 1
                             ? std::min(kForcesColumn, (kForcesWidth - gapsWidth - kForcesEntryWidth) / (column - 1))
                             : kForcesColumn;
    for (size_t i = 0; i < m_forces.size(); ++i)
        m_forces[i].x = step * places[i].x + kForcesSideGap * places[i].y;
    // Without a draw manager the entries still exist in m_forces, just with no visuals.
    if (!g_pDrawBlockMgr)
        return;
    const TVisual2DDeleter deleter{g_pDrawBlockMgr};
    const bool nato = g_pSetup && g_pSetup->profile.natoSymbols;
    for (const TForcesEntry& entry : m_forces)
    {
        TVisual2DPtr<CVisual2D> icon(
            g_pDrawBlockMgr->CreateQuadByName(
                MakeNameKey(kTexBlock), MakeNameKey(nato ? entry.natoIcon : entry.bigIcon), kForcesLayer, nullptr),
            deleter);
        if (icon)
            icon->SetPosition(kForcesLeft + entry.x, entry.y);
        TVisual2DPtr<CV2D_Text> text(g_pDrawBlockMgr->CreateText(kForcesFont, kForcesLayer, nullptr), deleter);
        if (text)
        {
            text->SetText(entry.text.c_str());
            text->SetColor(0xffffffffu);
            text->SetPosition(kForcesLeft + entry.x + 46, entry.y + 12);
        }
        // Icon and text are stored as a pair, even when one could not be created, so entry i owns
        // visuals 2i and 2i + 1. The text is released and wrapped again because the list holds
        // pointers to the base type.
        m_forcesVisuals.push_back(std::move(icon));
        m_forcesVisuals.emplace_back(text.release(), deleter);
    }
}

// Called by Update when a state is entered, so going back to the waiting state after a refused
// leave question puts its window up again.
void CModeBattleIntro::ShowStateWindow(int32_t state)
{
    if (!g_pMsgPanel)
        return;
    switch (state)
    {
    case BRIEFING_BRIEFING:
        g_pMsgPanel->Close();
        break;
    case BRIEFING_AWAITING_OPPONENT:
        g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_AWAITING_OPPONENT", MSGPANEL_CANCELLABLE);
        break;
    case BRIEFING_CONFIRM_LEAVE:
        g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_DISCONNECT", MSGPANEL_QUESTION);
        break;
    default:
        // The lost connection's window was shown with the event that said why.
        break;
    }
}

// Goes from 0 to 0.5 while rising and from 0.5 to 0 while falling. At the turn both formulas give
// 0.5 (250 * 0.002, and 0.5 - 0), so the fade does not jump.
float CModeBattleIntro::Pulse() const
{
    const float rise = static_cast<float>(m_pulseMs) * kPulseScale;
    return m_pulseRising ? rise : 0.5f - rise;
}

void CModeBattleIntro::Update()
{
    // The one place where m_state changes after Init. Until this runs, messages of the same frame
    // still see the old state, which is why Confirm has its own flag against a second call.
    // m_previous is the state that NO returns to.
    if (m_requested != m_state)
    {
        m_previous = m_state;
        m_state = m_requested;
        ShowStateWindow(m_state);
    }
    const int32_t ms = m_manager.TotalMilliseconds();
    // The double remainder keeps the phase within 0-999 even for a negative clock: -200 % 1000 is
    // -200, plus 1000 gives 800, which is past 600 and so hidden.
    const bool blinkOn = ((ms % kBlinkPeriodMs) + kBlinkPeriodMs) % kBlinkPeriodMs < kBlinkShownMs;
    if (m_offensiveText)
        m_offensiveText->SetVisible(blinkOn);
    // With no mode on, the pulse is rewound, so the next mode turned on starts from no fade and
    // rises.
    if (!m_data.garrisonMode && !m_data.paratrooperMode)
    {
        m_pulseMs = 0;
        m_pulseRising = 1;
    }
    if (m_state == BRIEFING_BRIEFING)
    {
        // The countdown, the map and the pulse advance in the briefing state alone; they stand
        // still while a window asks or waits.
        const float seconds = m_manager.FrameSeconds();
        m_countdown -= seconds;
        // Running out of time confirms for the player online. Alone it has no effect: the value
        // goes on below zero, and its element is hidden.
        if (m_countdown < 0.0f && NetworkGame())
        {
            m_countdown = 0.0f;
            Confirm();
        }
        if (m_map)
            m_map->UpdateFrame(seconds);
        CItfElem* box = m_data.garrisonMode ? m_garrisonBox : m_data.paratrooperMode ? m_paratrooperBox : nullptr;
        if (box)
        {
            int32_t left = std::max(m_manager.FrameMilliseconds(), 0);
            // Splits the frame at the turning points so that a long frame loses no time. Rising at
            // 200 ms with a frame of 130: 50 ms reach 250 and flip the direction, and the other 80
            // fall, giving 0.5 - 80 * 0.002 = 0.34. m_pulseMs is below 250 at each pass, so a step
            // is at least 1 ms and the loop ends.
            while (left > 0)
            {
                const int32_t step = std::min(left, kPulseRampMs - m_pulseMs);
                m_pulseMs += step;
                left -= step;
                if (m_pulseMs >= kPulseRampMs)
                {
                    m_pulseMs = 0;
                    m_pulseRising = m_pulseRising ? 0 : 1;
                }
            }
            box->SetFade(Pulse());
        }
    }
    if (m_opponentReady && m_opponentText)
        m_opponentText->SetVisible(blinkOn);
}

// Input is settled first, then anything that is not an interface message is taken as a network
// event, and the rest is either a data request or a command.
void CModeBattleIntro::ProcessMessage(TNodeMsg& msg)
{
    if (msg.kind == MSG_INPUT_EVENT)
    {
        // Escape is caught before the map sees it. Online it asks first, because leaving ends the
        // connection; alone it leaves at once.
        if (IsKeyStroke(msg, kKeyEscape))
        {
            if (!NetworkGame())
                Leave();
            else
                AskToLeave();
            return;
        }
        // The map gets input in every state, with a flag telling it whether the briefing may still
        // be worked on.
        if (m_map && msg.data)
            m_map->HandleInput(*static_cast<const TItfInputData*>(msg.data), m_state == BRIEFING_BRIEFING);
        return;
    }
    if (msg.kind != MSG_INTERFACE)
    {
        OnNetEvent(msg);
        return;
    }
    if (TItfMsgData* request = ItfDataRequest(msg))
        AnswerData(*request);
    else if (TItfMsgData* command = ItfCommandData(msg))
        OnCommand(*command);
}

// The message carries a bare pointer, so the text is moved into m_answers, where it outlives this
// call. The next answer for the same data id replaces it and ends the use of the old pointer.
void CModeBattleIntro::SetAnswerText(TItfMsgData& data, std::string text)
{
    std::string& kept = m_answers[data.data.dataId];
    kept = std::move(text);
    data.data.value.text = kept.c_str();
    data.data.answered = 1;
}

// Finds the answer by the name of the requested data. A name that matches nothing leaves the
// message unanswered, and so do requests that need the set-up when there is none.
void CModeBattleIntro::AnswerData(TItfMsgData& data)
{
    const char* name = DataIdName(data.data.dataId);
    char text[96];
    if (Is(name, "WEATHER"))
        return AnswerInt(data, m_weather);
    if (Is(name, "GARRISON_MODE"))
        return AnswerInt(data, m_data.garrisonMode ? 1 : 0);
    if (Is(name, "PARATROOPERS_MODE"))
        return AnswerInt(data, m_data.paratrooperMode ? 1 : 0);
    if (Is(name, "SHOW_OBJECTIVELINES"))
        return AnswerInt(data, m_data.showObjectiveLines ? 1 : 0);
    if (Is(name, "INITIALDEPLOY_TIME"))
    {
        // Fractions are cut off and negative time shows as zero: 125.9 seconds gives "02:05".
        const int32_t seconds = std::max(static_cast<int32_t>(m_countdown), 0);
        std::snprintf(text, sizeof text, "%02d:%02d", seconds / 60, seconds % 60);
        return SetAnswerText(data, text);
    }
    if (Is(name, "GARRISONS_LEFT") || Is(name, "PARATROOPERS_LEFT"))
    {
        std::snprintf(text, sizeof text, "x%d",
                      Is(name, "GARRISONS_LEFT") ? m_data.garrisonsLeft : m_data.paratroopersLeft);
        return SetAnswerText(data, text);
    }
    if (Is(name, "INITIAL_DATE"))
        return SetAnswerText(data, m_startDate);
    if (Is(name, "INITIAL_TARGET_SCORE"))
        return SetAnswerText(data, m_goals ? m_targetScore : std::string());
    if (Is(name, "INITIAL_DEADLINE"))
        return SetAnswerText(data, m_goals ? m_deadline : std::string());
    const char* const enemy[] = {"ENEMY_NUM_DIVISIONS_STR", "ENEMY_NUM_REGIMENTS_STR", "ENEMY_NUM_BATTALIONS_STR"};
    for (size_t i = 0; i < 3; ++i)
        if (Is(name, enemy[i]))
        {
            std::snprintf(text, sizeof text, "x%d", m_data.enemyCounters[i]);
            return SetAnswerText(data, text);
        }
    if (!g_pSetup)
        return;
    const CSetup& setup = *g_pSetup;
    if (Is(name, "BATTLE_NAME"))
        return SetAnswerText(data, setup.battle.name);
    if (Is(name, "BATTLE_INTRO_TEXT"))
        return SetAnswerText(data, setup.battle.introText);
    if (Is(name, "AFFECT_WEATHER"))
        return AnswerInt(data, setup.profile.affectWeather ? 1 : 0);
    if (Is(name, "AFFECT_SUPPLIES"))
        return AnswerInt(data, setup.profile.suppliesUsed ? 1 : 0);
    if (Is(name, "FOG_OF_WAR"))
        return AnswerInt(data, setup.profile.enemyFog ? 1 : 0);
    if (Is(name, "INITIAL_TIMEOUTS"))
    {
        std::snprintf(text, sizeof text, "x %d", setup.battle.timeouts);
        return SetAnswerText(data, text);
    }
    // The air strength of a side is known only to that side.
    const char* const air[2][3] = {
        {"NUM_FIGHTERS_ALLIES_STR", "NUM_BOMBERS_ALLIES_STR", "NUM_TRANSPORTERS_ALLIES_STR"},
        {"NUM_FIGHTERS_AXIS_STR", "NUM_BOMBERS_AXIS_STR", "NUM_TRANSPORTERS_AXIS_STR"},
    };
    for (int32_t side = 0; side < 2; ++side)
        for (int32_t i = 0; i < 3; ++i)
            if (Is(name, air[side][i]))
            {
                if (side != m_data.localSide)
                    return SetAnswerText(data, "???");
                const TAirfieldData& planes = setup.battle.airfields[side];
                const int32_t count = i == 0 ? planes.fighters : i == 1 ? planes.bombers : planes.transporters;
                std::snprintf(text, sizeof text, "%d", count);
                return SetAnswerText(data, text);
            }
    if (Is(name, "GAME_SPEED"))
    {
        const CSetup::TProfile& profile = setup.profile;
        // A fixed zoom shows its factor, as in "x2"; the manual mode and any other value show a
        // translated prefix with the level.
        if (profile.timeZoomMode == kTimeZoomFixed)
            std::snprintf(text, sizeof text, "x%0.0f", static_cast<double>(profile.fixedTimeZoom));
        else if (profile.timeZoomMode == kTimeZoomManual)
            std::snprintf(text, sizeof text, "%s%d", TranslateOrKey("MANUAL_X"), profile.manualTimeLevel);
        else
            std::snprintf(text, sizeof text, "%s%d", TranslateOrKey("AUTO_X"), profile.autoTimeLevel);
        return SetAnswerText(data, text);
    }
}

void CModeBattleIntro::OnCommand(const TItfMsgData& data)
{
    const int32_t command = data.command;
    const char* name = ItfCommandName(command);
    if (Is(name, "CONTINUE"))
        return Confirm();
    // BACK and a cancelled window do the same as Escape.
    if (Is(name, "BACK") || command == ITFCMD_CANCEL)
    {
        if (!NetworkGame())
            Leave();
        else
            AskToLeave();
        return;
    }
    if (Is(name, "TOGGLE_GARRISON_MODE") || Is(name, "TOGGLE_PARATROOPER_MODE"))
    {
        // Once the deployment is confirmed, or while the leave question is open, the placement
        // modes can no longer be switched.
        if (m_state == BRIEFING_BRIEFING)
            TogglePlacement(Is(name, "TOGGLE_GARRISON_MODE"));
        return;
    }
    if (Is(name, "TOGGLE_OBJECTIVELINES"))
    {
        if (m_state != BRIEFING_BRIEFING)
            return;
        m_data.showObjectiveLines = m_data.showObjectiveLines ? 0 : 1;
        if (m_map)
            m_map->Redraw();
        return;
    }
    if (command == ITFCMD_YES)
    {
        // YES counts only as the answer to the leave question, so one that arrives in another
        // state is dropped.
        if (m_state != BRIEFING_CONFIRM_LEAVE)
            return;
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        Leave();
        return;
    }
    // OK leaves in whatever state the mode is, which includes the lost connection, where
    // AskToLeave would do nothing.
    if (command == ITFCMD_OK)
    {
        Leave();
        return;
    }
    if (command == ITFCMD_NO && m_state == BRIEFING_CONFIRM_LEAVE)
    {
        // Takes back the question: from the waiting state it returns to waiting, and the next
        // Update shows that window anew after this one is closed.
        m_requested = m_previous;
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
    }
}

// The two modes exclude each other: turning one on turns the other off, and toggling the one that
// is on leaves both off.
void CModeBattleIntro::TogglePlacement(bool garrison)
{
    if (garrison)
    {
        m_data.paratrooperMode = 0;
        m_data.garrisonMode = m_data.garrisonMode ? 0 : 1;
    }
    else
    {
        m_data.garrisonMode = 0;
        m_data.paratrooperMode = m_data.paratrooperMode ? 0 : 1;
    }
    // The box of a mode turned off stops pulsing.
    for (CItfElem* box : {m_garrisonBox, m_paratrooperBox})
        if (box)
            box->SetFade(0.0f);
    if (m_map)
    {
        m_map->OnPlacementModeChanged();
        m_map->Redraw();
    }
}

void CModeBattleIntro::Leave()
{
    if (g_pMsgPanel)
        g_pMsgPanel->Close();
    // Only globals are touched after the mode change has been asked for.
    m_manager.ChangeMode(MODE_BATTLESELECTION);
    if (g_pNetClient && g_pNetSession && g_pNetSession->Connected())
        g_pNetClient->Stop();
}

void CModeBattleIntro::AskToLeave()
{
    // The question is not asked again while it is open, nor after the connection is lost, so
    // m_previous keeps the state to return to.
    if (m_state == BRIEFING_BRIEFING || m_state == BRIEFING_AWAITING_OPPONENT)
        m_requested = BRIEFING_CONFIRM_LEAVE;
}

// Lists the deployment in a fixed order: moved units, garrisons, paratroopers. Units below
// unitsRead come from the battle file, and those from there on were added in the briefing as
// paratroopers, so the index alone tells the two apart.
std::vector<TDeployChange> CModeBattleIntro::DeployChanges() const
{
    std::vector<TDeployChange> changes;
    // A moved unit carries its whole tree: each unit of it stands where the drop left it.
    for (size_t i = 0; i < m_data.unitsRead && i < m_data.units.size(); ++i)
    {
        const TBriefingUnit& unit = *m_data.units[i];
        bool moved = false;
        // Looks up through the parents until one was moved. If a division with two regiments was
        // dragged, all three get a change, while a moved regiment leaves its division's entry out.
        for (const TBriefingUnit* u = &unit; u && !moved; u = u->parent)
            moved = u->moved != 0;
        if (moved)
            changes.push_back(
                {unit.index, DEPLOY_MOVED, static_cast<uint32_t>(std::max(unit.country, 0)), unit.x, unit.y});
    }
    const uint32_t garrisonCountry = m_data.localSide == SIDE_AXIS ? kGarrisonCountryAxis : kGarrisonCountryAllies;
    for (const TGarrisonSlot& slot : m_data.garrisons)
        if (slot.placed)
            changes.push_back({-1, DEPLOY_GARRISON, garrisonCountry, slot.x, slot.y});
    for (size_t i = m_data.unitsRead; i < m_data.units.size(); ++i)
    {
        const TBriefingUnit& unit = *m_data.units[i];
        changes.push_back(
            {unit.index, DEPLOY_PARATROOPER, static_cast<uint32_t>(std::max(unit.country, 0)), unit.x, unit.y});
    }
    return changes;
}

// Takes effect once, whether by CONTINUE or by the countdown. Online the changes are not stored
// here: they are sent, and OnNetEvent stores them when they come back.
void CModeBattleIntro::Confirm()
{
    if (m_confirmed || m_state != BRIEFING_BRIEFING)
        return;
    m_confirmed = 1;
    const std::vector<TDeployChange> changes = DeployChanges();
    if (!NetworkGame())
    {
        if (g_pSetup)
        {
            g_pSetup->battle.deployments.insert(g_pSetup->battle.deployments.end(), changes.begin(), changes.end());
            for (const TDeployChange& change : changes)
                m_manager.LogLine("deploy", "kind " + std::to_string(change.kind) + " unit " +
                                                std::to_string(change.unitIndex) + " country " +
                                                std::to_string(change.value) + " at " + std::to_string(change.x) + " " +
                                                std::to_string(change.y));
            // A developer set-up that names no side plays the battle as an onlooker.
            if (g_pSetup->dev.playerSide == SIDE_NEUTRAL)
                g_pSetup->profile.localSide = SIDE_NEUTRAL;
        }
        m_manager.ChangeMode(MODE_GAME);
        return;
    }
    if (g_pNetSession)
    {
        // The server hands these back like the opponent's: they are this player's to take.
        if (m_deployRules)
            m_deployRules->ExpectOwn(changes);
        for (const TDeployChange& change : changes)
        {
            std::unique_ptr<TNetMsg> msg = CreateNetMsg(NETMSG_INIT_DEPLOY_CHANGE);
            // The cast also gives null when no message was created. The words must be filled in
            // before the message is moved into the session.
            if (auto* words = dynamic_cast<TNM_PassThrough*>(msg.get()))
            {
                // OnNetEvent reads the words back in this order. Negative numbers survive the trip
                // through unsigned: -1 goes out as 4294967295 and is cast back to -1.
                words->words = {static_cast<uint32_t>(change.unitIndex), change.kind, change.value,
                                static_cast<uint32_t>(change.x), static_cast<uint32_t>(change.y)};
                g_pNetSession->SendMsg(std::move(msg));
            }
        }
        // Ready is sent after the changes, so it marks the end of this player's list.
        auto ready = std::make_unique<TNM_PlayerReady>(NETMSG_PLAYER_READY);
        ready->value = static_cast<uint32_t>(g_pNetSession->LocalPlayer());
        g_pNetSession->SendMsg(std::move(ready));
        const int32_t local = g_pNetSession->LocalPlayer();
        // The own mark is set here because OnNetEvent ignores ready messages that carry the local
        // player's number.
        if (m_manager.GameType() == 1 && local >= 0 && static_cast<size_t>(local) < m_ready.size())
        {
            m_ready[static_cast<size_t>(local)] = 1;
            AllReadyCheck();
        }
    }
    m_requested = BRIEFING_AWAITING_OPPONENT;
}

// Run after each new ready mark; it sends the announcement once, when no mark is missing. An empty
// list is turned away first, as the loop would find nothing unready in it. The game itself starts
// in OnNetEvent, on the event that all are ready.
void CModeBattleIntro::AllReadyCheck()
{
    if (m_allReadySent || m_ready.empty() || !g_pNetSession)
        return;
    for (uint8_t ready : m_ready)
        if (!ready)
            return;
    m_allReadySent = 1;
    auto all = std::make_unique<TNM_PlayerReady>(NETMSG_ALL_PLAYERS_READY);
    all->value = static_cast<uint32_t>(g_pNetSession->LocalPlayer());
    g_pNetSession->SendMsg(std::move(all));
}

void CModeBattleIntro::OnNetEvent(const TNodeMsg& msg)
{
    switch (msg.kind)
    {
    case MSG_NEV_CONNECTION_LOST:
    case MSG_NEV_GAME_TERMINATED:
        // The window is opened here rather than in ShowStateWindow because its text depends on
        // which of the two events came.
        m_requested = BRIEFING_CONNECTION_LOST;
        if (g_pMsgPanel)
            g_pMsgPanel->Show(CMsgPanel::kFont,
                              msg.kind == MSG_NEV_CONNECTION_LOST ? "MSGWIN_CONNECTION_LOST" : "MSGWIN_GAME_TERMINATED",
                              MSGPANEL_INFORMATION);
        return;
    case MSG_NEV_PLAYER_READY:
    {
        const auto* ready = dynamic_cast<const TNM_PlayerReady*>(static_cast<const TNetMsg*>(msg.data));
        if (!ready || !g_pNetSession || static_cast<int32_t>(ready->value) == g_pNetSession->LocalPlayer())
            return;
        m_opponentReady = 1;
        // The number comes from the message, so it is compared with the list's size before it is
        // used as an index.
        if (m_manager.GameType() == 1 && ready->value < m_ready.size())
        {
            m_ready[ready->value] = 1;
            AllReadyCheck();
        }
        return;
    }
    case MSG_NEV_ALL_PLAYERS_READY:
        m_manager.ChangeMode(MODE_GAME);
        return;
    case MSG_NEV_INIT_DEPLOY_CHANGE:
    {
        const auto* words = dynamic_cast<const TNM_PassThrough*>(static_cast<const TNetMsg*>(msg.data));
        // All five words are needed; a shorter message is dropped without a log line.
        if (!words || words->words.size() < 5 || !g_pSetup)
            return;
        TDeployChange change;
        change.unitIndex = static_cast<int32_t>(words->words[0]);
        change.kind = words->words[1];
        change.value = words->words[2];
        change.x = static_cast<int32_t>(words->words[3]);
        change.y = static_cast<int32_t>(words->words[4]);
        // An empty text means the change is accepted. Own changes and the other player's pass
        // through the same check, and with no rules each change is refused.
        const std::string refused = m_deployRules ? m_deployRules->Check(change) : "the briefing has no battle";
        if (!refused.empty())
        {
            const std::string line = "refused (unit " + std::to_string(change.unitIndex) + ", kind " +
                                     std::to_string(change.kind) + ", country " + std::to_string(change.value) +
                                     " at " + std::to_string(change.x) + " " + std::to_string(change.y) +
                                     "): " + refused;
            std::fprintf(stderr, "ModeBattleIntro: a deployment change was %s\n", line.c_str());
            m_manager.LogLine("deploy", line);
            return;
        }
        // Reached by accepted changes alone, in the order in which they arrived.
        g_pSetup->battle.deployments.push_back(change);
        return;
    }
    default:
        return;
    }
}
