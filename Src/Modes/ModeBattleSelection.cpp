/*
 * Drives the screen where a battle is picked and its options are set, then starts it locally or
 * online. Interface messages come through ProcessMessage as data requests, answered from the
 * set-up and the battle list, or as commands that change them. Network messages move an online
 * start from connecting to creating a game or on to the game selection. m_state decides which
 * commands and events count, and m_selected holds the choice as a file name. Option tables tie
 * each command to its data id and set-up field, so setting and showing an option use the same row.
 */
#include "Modes/ModeBattleSelection.h"

#include "Base/Checksum.h"
#include "Base/NameKey.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Base/StringTables.h"
#include "Interface/IE_List.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/Favourites.h"
#include "Modes/ModeManager.h"
#include "Modes/NetErrorWindow.h"
#include "Net/NetClient.h"
#include "Net/NetSession.h"

#include <cstdio>
#include <cstring>

namespace
{
// The set-up's time-zoom modes.
constexpr int32_t kTimeZoomFixed = 0;
constexpr int32_t kTimeZoomManual = 1;
constexpr int32_t kTimeZoomAuto = 2;

// A time-zoom radio button: its command, its data id and the set-up values it stands for.
struct TTimeOption
{
    const char* command;
    const char* dataId;
    int32_t mode;
    // Goes to autoTimeLevel or manualTimeLevel depending on mode; rows of the fixed mode leave it
    // at 0 and it is not read.
    int32_t level;
    // Read for the fixed mode only. AnswerData compares it with the stored value exactly, so a
    // stored value outside the table lights no button.
    float fixed;
};

constexpr TTimeOption kTimeOptions[] = {
    {"SET_TIME_AUTO_25", "TIME_AUTO_25", kTimeZoomAuto, 0, 0.0f},
    {"SET_TIME_AUTO_50", "TIME_AUTO_50", kTimeZoomAuto, 1, 0.0f},
    {"SET_TIME_AUTO_100", "TIME_AUTO_100", kTimeZoomAuto, 2, 0.0f},
    {"SET_TIME_MANUAL_25", "TIME_MANUAL_25", kTimeZoomManual, 7, 0.0f},
    {"SET_TIME_MANUAL_50", "TIME_MANUAL_50", kTimeZoomManual, 8, 0.0f},
    {"SET_TIME_MANUAL_75", "TIME_MANUAL_75", kTimeZoomManual, 9, 0.0f},
    {"SET_TIME_FIXED_25", "TIME_FIXED_25", kTimeZoomFixed, 0, 25.0f},
    {"SET_TIME_FIXED_50", "TIME_FIXED_50", kTimeZoomFixed, 0, 50.0f},
    {"SET_TIME_FIXED_75", "TIME_FIXED_75", kTimeZoomFixed, 0, 75.0f},
    {"SET_TIME_FIXED_100", "TIME_FIXED_100", kTimeZoomFixed, 0, 100.0f},
    {"SET_TIME_FIXED_200", "TIME_FIXED_200", kTimeZoomFixed, 0, 200.0f},
};

// A check box: the set-up switch it sets to its value.
struct TSwitchOption
{
    const char* command;
    const char* dataId;
    // A pointer to member, so one loop in ApplyOption and one in AnswerData serve every check box;
    // a new box needs only a new row.
    uint8_t CSetup::TProfile::*field;
};

constexpr TSwitchOption kSwitchOptions[] = {
    {"SET_TIME_OUTS", "TIME_OUTS", &CSetup::TProfile::timeoutsAllowed},
    {"SET_AFFECT_WEATHER", "AFFECT_WEATHER", &CSetup::TProfile::affectWeather},
    {"SET_AFFECT_SUPPLIES", "AFFECT_SUPPLIES", &CSetup::TProfile::suppliesUsed},
    {"SET_FOG_OF_WAR", "FOG_OF_WAR", &CSetup::TProfile::enemyFog},
};

// A radio button of a choice kept in one set-up field.
struct TChoiceOption
{
    const char* command;
    const char* dataId;
    // Rows naming the same field form one radio group: the stored number selects at most one of
    // them, provided their values differ.
    int32_t CSetup::TProfile::*field;
    int32_t value;
};

constexpr TChoiceOption kChoiceOptions[] = {
    {"SET_PLAYERFACTION_ALLIES", "PLAYERFACTION_ALLIES", &CSetup::TProfile::localSide, 0},
    {"SET_PLAYERFACTION_AXIS", "PLAYERFACTION_AXIS", &CSetup::TProfile::localSide, 1},
    {"SET_DIFFICULTY_EASY", "DIFFICULTY_EASY", &CSetup::TProfile::difficulty, 0},
    {"SET_DIFFICULTY_MEDIUM", "DIFFICULTY_MEDIUM", &CSetup::TProfile::difficulty, 1},
    {"SET_DIFFICULTY_HARD", "DIFFICULTY_HARD", &CSetup::TProfile::difficulty, 2},
};

// The position in this array is the number kept in serverChoice, so the commands and the data ids
// below must stay in the same order.
constexpr const char* kServerCommands[] = {"SET_SERVER1", "SET_SERVER2"};
constexpr const char* kServerDataIds[] = {"USE_SERVER1", "USE_SERVER2"};

// Must follow the order of the BATTLECOL values, because OnCommand passes the matching index to
// SortBattleList as the column.
constexpr const char* kSortCommands[BATTLECOL_COUNT] = {"SORT_NAME", "SORT_SIZE", "SORT_FAVOURITE", "SORT_ONLINE",
                                                        "SORT_AUTHOR"};

// Which items each game type shows (single player, creating, joining).
struct TBlockShown
{
    const char* item;
    // Indexed by game type: 0 single player, 1 creating, 2 joining.
    bool shown[3];
};

constexpr TBlockShown kBlocksShown[] = {
    {"___DIFFICULTY_BLOCK", {true, false, false}},      {"___TIMEBLOCK_SINGLEPLAYER", {true, false, false}},
    {"___TIMEBLOCK_MULTIPLAYER", {false, true, false}}, {"___TIMEBLOCK_UNAVAILABLE", {false, false, true}},
    {"___TIMEOUT_LABEL", {false, true, false}},         {"___TIMEOUT_CHECKBOX", {false, true, false}},
    {"___SERVERS_BLOCK", {false, true, true}},          {"___GAMENAME_BLOCK", {false, true, false}},
    {"___PASSWORD_BLOCK", {false, true, false}},        {"___BACKGROUND_CREATE", {false, true, false}},
    {"___BACKGROUND_JOIN", {false, false, true}},
};

bool Is(const char* a, const char* b)
{
    return std::strcmp(a, b) == 0;
}

// A name longer than the set-up's buffer is cut to fit and still terminated; without a set-up
// nothing happens.
void CopyBattleName(const std::string& name)
{
    if (g_pSetup)
        std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", name.c_str());
}

// Marks the request as answered along with the value. A request that no branch of AnswerData
// recognises keeps its answered flag as it came.
void Answer(TItfMsgData& data, bool flag)
{
    data.data.value.i = flag ? 1 : 0;
    data.data.answered = 1;
}
} // namespace

// Saves the favourites only if Exit has not already done so. The session's listener is cleared
// only while it is still this mode, so a listener registered by another mode stays in place.
CModeBattleSelection::~CModeBattleSelection()
{
    if (!m_favouritesWritten)
        WriteFavourites();
    if (g_pNetSession && g_pNetSession->Listener() == Id())
        g_pNetSession->SetListener(-1);
}

// The order matters: the list must exist before the favourites are marked in it, and the marks
// must be set before the columns are filled, since the favourite images are drawn from them. If
// the screen fails to open, its code is returned and no list is built.
int CModeBattleSelection::Init()
{
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    SetDefaultCursor();
    if (g_pSetup)
    {
        // A game nobody named yet is listed under its creator's nick.
        m_gameName = g_pSetup->net.gameName[0] ? g_pSetup->net.gameName : g_pSetup->profile.displayName;
        if (m_gameName.empty())
            m_gameName = kDefaultGameName;
    }
    ShowBlocksForGameType();
    BuildBattleList();
    ReadFavourites();
    FillBattleColumns();
    return 0;
}

void CModeBattleSelection::Exit()
{
    WriteFavourites();
}

bool CModeBattleSelection::Joining() const
{
    return m_manager.GameType() == 2;
}

// An item that FindElem does not return is switched by name through an activate or deactivate
// command instead.
void CModeBattleSelection::ShowItem(const char* name, bool show)
{
    if (CItfElem* elem = Screen().FindElem(name))
        elem->SetVisible(show);
    else
        Screen().SendCommand(show ? ITFCMD_ACTIVATE : ITFCMD_DEACTIVATE, name);
}

void CModeBattleSelection::ShowBlocksForGameType()
{
    const int32_t type = m_manager.GameType();
    // Game types other than 1 and 2 use the single-player column, which also keeps the index
    // inside shown.
    const size_t column = type == 1 || type == 2 ? static_cast<size_t>(type) : 0;
    for (const TBlockShown& block : kBlocksShown)
        ShowItem(block.item, block.shown[column]);
}

void CModeBattleSelection::BuildBattleList()
{
    // The build works with a set-up of its own, so the player's g_pSetup is not handed to it.
    CSetup scratch;
    m_battles.Build(Joining(), scratch);
    for (const std::string& skipped : m_battles.Skipped())
        std::fprintf(stderr, "Battle left out of the list: %s\n", skipped.c_str());
    // From here on WriteFavourites may write the file, even if some battles were skipped.
    m_listBuilt = 1;
}

void CModeBattleSelection::ReadFavourites()
{
    m_battles.MarkNames(ReadFavouritesFile(kFavouritesPath));
}

void CModeBattleSelection::WriteFavourites()
{
    // A list never built knows no marks: writing it would wipe the player's file.
    if (!m_listBuilt)
        return;
    if (WriteFavouritesFile(m_battles.MarkedNames(), kFavouritesPath) != 0)
        std::fprintf(stderr, "The favourite battles could not be written to %s\n", kFavouritesPath);
    // Set after a failed write too: the failure is logged once and the destructor does not try
    // again.
    m_favouritesWritten = 1;
}

// Gives null for a column out of range, an element that is not on the screen, or one that is not a
// list; callers check for it and go on with the other columns.
CIE_List* CModeBattleSelection::ColumnList(int32_t column) const
{
    if (column < 0 || column >= BATTLECOL_COUNT)
        return nullptr;
    return dynamic_cast<CIE_List*>(Screen().FindElem(kColumnLists[column]));
}

// Every battle adds one row to each list present, an empty one where there is nothing to show. Row
// numbers therefore agree between the lists and m_battles, which OnListClick and SortBattleList
// depend on.
void CModeBattleSelection::FillBattleColumns()
{
    CIE_List* lists[BATTLECOL_COUNT];
    for (int32_t c = 0; c < BATTLECOL_COUNT; ++c)
        lists[c] = ColumnList(c);
    for (CIE_List* list : lists)
        if (list)
            list->Clear();
    const char* blank = TranslateString(MakeNameKey("BLANK"), nullptr);
    for (int32_t row = 0; row < m_battles.Count(); ++row)
    {
        const TBattleEntry& entry = m_battles.Entry(row);
        // The "any battle" row stands for no single battle, so it gets a name but no size,
        // favourite image, online mark or author.
        const bool any = m_battles.IsAnyBattle(row);
        if (lists[BATTLECOL_NAME])
            lists[BATTLECOL_NAME]->AddItem(entry.shownName.c_str());
        if (lists[BATTLECOL_SIZE])
            lists[BATTLECOL_SIZE]->AddItem(any ? "" : entry.sizeText);
        if (lists[BATTLECOL_FAVOURITE])
            lists[BATTLECOL_FAVOURITE]->AddImageRow(any                       ? kImageNone
                                                    : m_battles.IsMarked(row) ? kImageMarked
                                                                              : kImageUnmarked);
        if (lists[BATTLECOL_ONLINE])
            lists[BATTLECOL_ONLINE]->AddItem(any ? "" : (entry.online ? "X" : (blank ? blank : "")));
        if (lists[BATTLECOL_AUTHOR])
            lists[BATTLECOL_AUTHOR]->AddItem(any ? "" : entry.author.c_str());
    }
    for (CIE_List* list : lists)
        if (list)
            list->RecountRows();
}

void CModeBattleSelection::SortBattleList(int32_t column)
{
    CIE_List* lists[BATTLECOL_COUNT];
    for (int32_t c = 0; c < BATTLECOL_COUNT; ++c)
        lists[c] = ColumnList(c);
    // Each exchange made by the sort is repeated in all the lists, so the rows stay matched
    // without refilling them. The selection survives because it is a file name, not a row number.
    m_battles.Sort(column,
                   [&lists](int32_t a, int32_t b)
                   {
                       for (CIE_List* list : lists)
                           if (list)
                               list->SwapRows(a, b);
                   });
    for (CIE_List* list : lists)
        if (list)
            list->RecountRows();
}

void TScrollPulse::Advance(uint32_t ms)
{
    // Added in 64 bits so that a very long frame cannot wrap the sum.
    const uint64_t total = uint64_t{phase} + ms;
    // Only an odd number of completed ramps turns the direction. From phase 0, a frame of two and
    // a half ramps turns twice, so the direction stays and the phase ends at half a ramp.
    if ((total / kRamp) % 2 != 0)
        falling = !falling;
    phase = static_cast<uint32_t>(total % kRamp);
}

// The value does not jump at a turn: a rise ends close to kTop, and the fall then starts at phase
// 0 with kTop - 0. Halfway through either ramp it is half of kTop.
float TScrollPulse::Value() const
{
    const float rise = static_cast<float>(phase) * kTop / static_cast<float>(kRamp);
    return falling ? kTop - rise : rise;
}

void CModeBattleSelection::Update()
{
    const int32_t ms = m_manager.FrameMilliseconds();
    // The check comes before the cast because a negative time would become a huge unsigned one: -1
    // would turn into 4294967295.
    if (ms > 0)
        m_pulse.Advance(static_cast<uint32_t>(ms));
    // The name column speaks for all columns, as they hold the same number of rows. A scroll
    // button pulses only while there are rows in its direction, and has a fade of 0 otherwise.
    const CIE_List* names = ColumnList(BATTLECOL_NAME);
    const float pulse = m_pulse.Value();
    if (CItfElem* up = Screen().FindElem("___SCROLLBAR_BUTTON_UP"))
        up->SetFade(names && names->RowsAbove() > 0 ? pulse : 0.0f);
    if (CItfElem* down = Screen().FindElem("___SCROLLBAR_BUTTON_DOWN"))
        down->SetFade(names && names->RowsBelow() > 0 ? pulse : 0.0f);
}

// Whatever is not an interface message is tried as a network event; OnNetEvent ignores kinds it
// does not know.
void CModeBattleSelection::ProcessMessage(TNodeMsg& msg)
{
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

void CModeBattleSelection::OnCommand(TItfMsgData& data)
{
    const int32_t command = data.command;
    const char* name = ItfCommandName(command);
    if (command == ITFCMD_OK)
    {
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        // OK closes the panel in any state, but only after an error does it also leave for the
        // main menu. After the "select a battle" notice the player stays here.
        if (m_state == BATTLESEL_ERROR)
            m_manager.ChangeMode(MODE_MAIN_MENU);
        return;
    }
    // Once a start is under way or has failed, CONTINUE, BACK and list clicks no longer act, so a
    // second start cannot be launched over the first. Sorting and the options below work in every
    // state.
    if (m_state == BATTLESEL_IDLE)
    {
        if (Is(name, "CONTINUE"))
        {
            if (!m_selected.empty())
                StartSelectedBattle();
            else if (g_pMsgPanel)
                g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_SELECT_BATTLE", MSGPANEL_INFORMATION);
            return;
        }
        if (Is(name, "BACK"))
        {
            m_manager.ChangeMode(MODE_MAIN_MENU);
            return;
        }
        if (command == ITFCMD_LISTITEM_CLICK || command == ITFCMD_LISTITEM_DOUBLECLICK)
        {
            OnListClick(data, command == ITFCMD_LISTITEM_DOUBLECLICK);
            return;
        }
    }
    for (int32_t column = 0; column < BATTLECOL_COUNT; ++column)
        if (Is(name, kSortCommands[column]))
        {
            SortBattleList(column);
            return;
        }
    ApplyOption(name, data);
}

void CModeBattleSelection::OnListClick(const TItfMsgData& data, bool twice)
{
    const int32_t row = data.value;
    if (row < 0 || row >= m_battles.Count())
        return;
    // Kept by file name because a later sort gives the battle another row.
    m_selected = m_battles.Entry(row).fileName;
    // Only a single click in the favourite column changes the mark; a double click there starts
    // the battle and leaves the mark alone.
    if (!twice && data.listId == BATTLECOL_FAVOURITE && !m_battles.IsAnyBattle(row))
    {
        const bool marked = !m_battles.IsMarked(row);
        m_battles.SetMarked(row, marked);
        if (CIE_List* favourites = ColumnList(BATTLECOL_FAVOURITE))
            favourites->SetImageOfRow(row, marked ? kImageMarked : kImageUnmarked);
    }
    if (twice)
        StartSelectedBattle();
}

// Returns whether the command was recognised, including a radio button's report of being turned
// off, which changes nothing. Password, game name and server work without a set-up; the remaining
// options need one.
bool CModeBattleSelection::ApplyOption(const char* command, const TItfMsgData& data)
{
    // Radio buttons report being turned off too: only the one turned on sets its value.
    const bool on = data.data.value.i != 0;
    if (Is(command, "SET_GAME_PASSWORD"))
    {
        // Missing text counts as empty, since a string must not be built from a null pointer.
        m_password = data.data.value.text ? data.data.value.text : "";
        return true;
    }
    if (Is(command, "SET_GAME_NAME"))
    {
        m_gameName = data.data.value.text ? data.data.value.text : "";
        // Also stored in the set-up, where Init looks first for the name. The set-up's copy may be
        // cut to its buffer, while m_gameName keeps the full text.
        if (g_pSetup)
            std::snprintf(g_pSetup->net.gameName, sizeof g_pSetup->net.gameName, "%s", m_gameName.c_str());
        return true;
    }
    for (size_t i = 0; i < 2; ++i)
        if (Is(command, kServerCommands[i]))
        {
            if (on && g_pNetClient)
                g_pNetClient->serverChoice = static_cast<int32_t>(i);
            return true;
        }
    if (!g_pSetup)
        return false;
    CSetup::TProfile& profile = g_pSetup->profile;
    for (const TSwitchOption& option : kSwitchOptions)
        if (Is(command, option.command))
        {
            // Unlike a radio button, a check box stores both reports, on and off.
            profile.*option.field = on ? 1 : 0;
            return true;
        }
    for (const TChoiceOption& option : kChoiceOptions)
        if (Is(command, option.command))
        {
            if (on)
                profile.*option.field = option.value;
            return true;
        }
    for (const TTimeOption& option : kTimeOptions)
        if (Is(command, option.command))
        {
            if (!on)
                return true;
            // Only the chosen mode's own value is written. SET_TIME_MANUAL_50 sets the mode to 1
            // and manualTimeLevel to 8, leaving autoTimeLevel and fixedTimeZoom as they were.
            profile.timeZoomMode = option.mode;
            if (option.mode == kTimeZoomAuto)
                profile.autoTimeLevel = option.level;
            else if (option.mode == kTimeZoomManual)
                profile.manualTimeLevel = option.level;
            else
                profile.fixedTimeZoom = option.fixed;
            return true;
        }
    return false;
}

// Searches by file name each time, as sorting moves the rows. Null means that no listed battle has
// the selected name.
const TBattleEntry* CModeBattleSelection::SelectedEntry() const
{
    for (int32_t row = 0; row < m_battles.Count(); ++row)
        if (m_battles.Entry(row).fileName == m_selected)
            return &m_battles.Entry(row);
    return nullptr;
}

void CModeBattleSelection::AnswerData(TItfMsgData& data) const
{
    const char* name = DataIdName(data.data.dataId);
    if (Is(name, "BATTLE_INTRO_TEXT"))
    {
        const TBattleEntry* entry = SelectedEntry();
        // Hands out a pointer into the list's entry, not a copy, so the entry must stay unchanged
        // while the text is in use.
        data.data.value.text = entry ? entry->introText.c_str() : "";
        data.data.answered = 1;
        return;
    }
    for (size_t i = 0; i < 2; ++i)
        if (Is(name, kServerDataIds[i]))
        {
            Answer(data, g_pNetClient && g_pNetClient->serverChoice == static_cast<int32_t>(i));
            return;
        }
    if (!g_pSetup)
        return;
    const CSetup::TProfile& profile = g_pSetup->profile;
    for (const TSwitchOption& option : kSwitchOptions)
        if (Is(name, option.dataId))
        {
            Answer(data, profile.*option.field != 0);
            return;
        }
    for (const TChoiceOption& option : kChoiceOptions)
        if (Is(name, option.dataId))
        {
            Answer(data, profile.*option.field == option.value);
            return;
        }
    for (const TTimeOption& option : kTimeOptions)
        if (Is(name, option.dataId))
        {
            // Mode and value must both match. With the automatic mode at level 1 only TIME_AUTO_50
            // is lit, whatever the manual and fixed values still hold.
            bool chosen = profile.timeZoomMode == option.mode;
            if (option.mode == kTimeZoomAuto)
                chosen = chosen && profile.autoTimeLevel == option.level;
            else if (option.mode == kTimeZoomManual)
                chosen = chosen && profile.manualTimeLevel == option.level;
            else
                chosen = chosen && profile.fixedTimeZoom == option.fixed;
            Answer(data, chosen);
            return;
        }
}

// A local game goes straight to the briefing. An online one only begins connecting here: the next
// step is taken in OnConnected when the session reports the connection.
void CModeBattleSelection::StartSelectedBattle()
{
    CopyBattleName(m_selected);
    if (g_pNetClient)
        g_pNetClient->Stop();
    if (m_manager.GameType() != 1 && m_manager.GameType() != 2)
    {
        // Without a network client there is nothing to start, and the briefing opens directly.
        if (!g_pNetClient || g_pNetClient->StartLocal() == 0)
            m_manager.ChangeMode(MODE_BATTLEINTRO);
        else
            std::fprintf(stderr, "The local game could not start\n");
        return;
    }
    // Set before the connection is started, because OnConnected ignores the event in any other
    // state.
    m_state = BATTLESEL_CONNECTING;
    if (g_pMsgPanel)
        g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_CONNECTING_SEVER", MSGPANEL_PROGRESS);
    if (g_pNetClient && g_pNetClient->StartOnline() != 0 && !g_pNetSession)
    {
        ShowStartFailure();
        return;
    }
    if (g_pNetSession)
    {
        // Makes this mode the receiver of the session's events; the destructor gives the role up
        // again.
        g_pNetSession->SetListener(Id());
        g_pNetSession->SetPeriodicPing(true);
    }
}

// Builds the message a server that was not found would send, so this failure gets the window of
// the matching network error, and OK then leads to the main menu.
void CModeBattleSelection::ShowStartFailure()
{
    TNodeMsg failure;
    failure.kind = MSG_NEV_SERVER_NOT_FOUND;
    m_errorKind = ShowNetErrorWindow(failure, true);
    m_state = BATTLESEL_ERROR;
}

void CModeBattleSelection::OnConnected()
{
    CNetSession* session = g_pNetSession;
    // A connected event that is repeated or comes after an error is dropped, so it cannot create a
    // second game.
    if (!session || m_state != BATTLESEL_CONNECTING)
        return;
    if (m_manager.GameType() == 1)
    {
        // The pre-game room shows the game under the name it was created with.
        if (g_pSetup)
            std::snprintf(g_pSetup->net.gameName, sizeof g_pSetup->net.gameName, "%s", m_gameName.c_str());
        // The battle file's checksum travels with its name.
        session->SendCreateGame(m_gameName, m_selected, m_password, 1, BattleFileChecksum(m_selected));
        if (g_pMsgPanel)
            g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_CREATING_GAME", MSGPANEL_PROGRESS);
        // The pre-game room opens only when the server's MSG_NEV_GAME_CREATED arrives in this
        // state.
        m_state = BATTLESEL_CREATING;
    }
    else
    {
        CopyBattleName(m_selected);
        m_manager.ChangeMode(MODE_GAME_SELECTION);
    }
    session->SetConnected(true);
    // A ping still waiting for its reply is not doubled.
    if (!session->PingOutstanding())
        session->SendPing();
}

void CModeBattleSelection::OnNetEvent(const TNodeMsg& msg)
{
    if (msg.kind == MSG_NEV_CONNECTED)
    {
        OnConnected();
        return;
    }
    if (msg.kind == MSG_NEV_GAME_CREATED)
    {
        if (m_state == BATTLESEL_CREATING)
            m_manager.ChangeMode(MODE_PREGAME_ROOM);
        return;
    }
    const int32_t kind = NetErrorKind(msg.kind);
    if (kind == NETERR_NONE)
        return;
    // A connection lost behind an error window leaves that window (it says why) in place.
    if (!(kind == NETERR_CONNECTION_LOST && m_state == BATTLESEL_ERROR))
        ShowNetErrorWindow(msg, true);
    // Recorded even when the earlier window stays, so m_errorKind holds the latest error and may
    // differ from the one shown.
    m_errorKind = kind;
    m_state = BATTLESEL_ERROR;
}
