/*
 * Runs the lobby of an online game between joining it and its briefing. Session events, widget
 * commands and data requests enter through ProcessMessage, which updates the room state, passes
 * requests on to the session or answers from it. Update derives the start button from the creator
 * role, the room state and the last player count, and refreshes the pings on a timer. Init opens
 * the screen first, since the widgets are looked up in it.
 */
#include "Modes/ModePreGameRoom.h"

#include "Base/NameTables.h"
#include "Base/Setup.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "Net/NetClient.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace
{
// The commands of the screen and of the message window.
enum ERoomCommand : int32_t
{
    ROOMCMD_NONE,
    ROOMCMD_DELAY,
    ROOMCMD_TOGGLE_FACTION,
    ROOMCMD_START,
    ROOMCMD_BACK,
    ROOMCMD_OK,
};

struct TRoomCommand
{
    const char* command;
    ERoomCommand action;
};

constexpr TRoomCommand kRoomCommands[] = {
    {"SET_MULTIPLAYER_DELAY", ROOMCMD_DELAY},
    {"TOGGLE_FACTION", ROOMCMD_TOGGLE_FACTION},
    {"CONTINUE", ROOMCMD_START},
    {"BACK", ROOMCMD_BACK},
    {"OK", ROOMCMD_OK},
};

// Turns the command number into its name and looks for an exact match; a name not in the table
// gives ROOMCMD_NONE, which HandleCommand ignores.
ERoomCommand RoomAction(int32_t command)
{
    const char* name = ItfCommandName(command);
    for (const TRoomCommand& entry : kRoomCommands)
        if (std::strcmp(entry.command, name) == 0)
            return entry.action;
    return ROOMCMD_NONE;
}

// Game type 1 is the creator of an online game; a joiner has 2 and a local replay 0.
bool IsCreator(const CModeManager& manager)
{
    return manager.GameType() == 1;
}
} // namespace

std::string CModePreGameRoom::PlayerLineText(const char* name, int32_t side)
{
    const char* sideName = side == SIDE_ALLIES || side == SIDE_AXIS ? SideDisplayName(side) : kInvalidName;
    return std::string(name ? name : "") + "   " + sideName;
}

CModePreGameRoom::~CModePreGameRoom()
{
    // Another mode may have become the listener by now, so the session is released only while it
    // still names this one.
    if (g_pNetSession && g_pNetSession->Listener() == Id())
        g_pNetSession->SetListener(-1);
}

int CModePreGameRoom::Init()
{
    m_orderDelay = kDefaultOrderDelay;
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    SetDefaultCursor();
    if (g_pNetSession)
    {
        g_pNetSession->SetListener(Id());
        g_pNetSession->SetOrderDelay(m_orderDelay);
        // The room's ping labels follow a ping a second.
        g_pNetSession->SetPeriodicPing(true, kPingRefreshSeconds);
    }
    BuildPlayerLines();
    if (!IsCreator(m_manager))
        for (const char* item : kDelayItems)
            // The label, value and slider each take a different command for hiding: they are
            // switched off directly.
            if (CItfElem* elem = Screen().FindElem(item))
                elem->SetVisible(false);
    m_startButton = Screen().FindElem(kStartButton);
    if (!m_startButton)
        return 1;
    // The room may have filled before this screen came up: the first count does not wait for a change.
    CountPlayers();
    // m_startShown begins at 1, so this call passes the no-change test and really sends the
    // disable command.
    ShowStartButton(false);
    return 0;
}

TVisual2DPtr<CV2D_Text> CModePreGameRoom::NewText() const
{
    if (!g_pDrawBlockMgr)
        return TVisual2DPtr<CV2D_Text>(nullptr, TVisual2DDeleter{nullptr});
    TVisual2DPtr<CV2D_Text> text(g_pDrawBlockMgr->CreateText(kLineFont, kLineLayer, nullptr),
                                 TVisual2DDeleter{g_pDrawBlockMgr});
    if (text)
        text->SetColor(kLineColour);
    return text;
}

// Discards the old lines and makes new ones from the session, line i for player i, the pairing
// RefreshPings relies on. Without a session the list ends up empty.
void CModePreGameRoom::BuildPlayerLines()
{
    m_lines.clear();
    const int32_t count = g_pNetSession ? g_pNetSession->PlayerCount() : 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const TNetPlayer& player = g_pNetSession->Player(i);
        TPlayerLine line{NewText(), NewText()};
        // A text that cannot be made ends the build. The lines already added stay, so there may be
        // fewer lines than players.
        if (!line.player || !line.ping)
            return;
        line.player->SetText(PlayerLineText(player.name.c_str(), static_cast<int32_t>(player.slot)).c_str());
        // The third player, i = 2, stands at 325 + 20 * 2 = 365.
        line.player->SetPosition(kNameLeft, kLinesTop + kLineStep * i);
        m_lines.push_back(std::move(line));
    }
    // The new labels are filled at the next update.
    m_pingRefreshAt = m_manager.TotalSeconds();
}

void CModePreGameRoom::CountPlayers()
{
    // Only an exact match counts, and only while waiting: once the start is sent or the room has
    // ended, a new count gives 0.
    m_allPlayersIn =
        m_roomState == ROOM_WAITING && g_pNetSession && g_pNetSession->PlayerCount() == g_pNetSession->PlayersNeeded()
            ? 1
            : 0;
}

void CModePreGameRoom::ShowStartButton(bool show)
{
    // Update calls this each time it runs, so the command goes out only when the wanted state
    // differs from the last one sent.
    if ((m_startShown != 0) == show)
        return;
    m_startShown = show ? 1 : 0;
    // The button and its caption share the name.
    Screen().SendCommand(show ? ITFCMD_ACTIVATE : ITFCMD_DISABLE, kStartButton);
}

void CModePreGameRoom::Update()
{
    if (!m_pingSent && g_pNetSession)
    {
        g_pNetSession->SendPing();
        m_pingSent = 1;
    }
    // Sending the start does not hide the button by itself, but a lost connection or a terminated
    // game does at the next update.
    const bool roomOpen = m_roomState == ROOM_WAITING || m_roomState == ROOM_START_SENT;
    ShowStartButton(IsCreator(m_manager) && roomOpen && m_allPlayersIn);
    if (g_pNetSession && m_manager.TotalSeconds() >= m_pingRefreshAt)
    {
        RefreshPings();
        m_pingRefreshAt = m_manager.TotalSeconds() + kPingRefreshSeconds;
    }
}

// Needs a session, which Update checks before calling. The smaller of the two counts keeps the
// index valid in both lists when they differ.
void CModePreGameRoom::RefreshPings()
{
    const int32_t count = std::min(g_pNetSession->PlayerCount(), static_cast<int32_t>(m_lines.size()));
    for (int32_t i = 0; i < count; ++i)
    {
        CV2D_Text& ping = *m_lines[static_cast<size_t>(i)].ping;
        const std::string before = ping.Text();
        ping.SetTextF(kPingFormat, static_cast<int>(g_pNetSession->Player(i).ping));
        // Placed after the text is set, since the width depends on it: a reading 50 pixels wide
        // starts at 605 - 50 = 555.
        ping.SetPosition(kPingRight - ping.Bounds().w, kLinesTop + kLineStep * i);
        // The mode log (when kept) tells each label's new reading, as the player sees it change.
        if (ping.Text() != before)
            m_manager.LogLine("ping", g_pNetSession->Player(i).name + " " + ping.Text());
    }
}

void CModePreGameRoom::ProcessMessage(TNodeMsg& msg)
{
    switch (msg.kind)
    {
    case MSG_NEV_PLAYERS_CHANGED:
        CountPlayers();
        BuildPlayerLines();
        return;
    case MSG_NEV_GAME_STARTED:
        if (g_pNetSession)
            g_pNetSession->SetStartTimer(kStartTimerSeconds);
        m_manager.ChangeMode(MODE_BATTLEINTRO);
        return;
    case MSG_NEV_CONNECTION_LOST:
        m_roomState = ROOM_CONNECTION_LOST;
        if (g_pMsgPanel)
            g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_CONNECTION_LOST", MSGPANEL_INFORMATION);
        return;
    case MSG_NEV_GAME_TERMINATED:
        m_roomState = ROOM_GAME_TERMINATED;
        if (g_pMsgPanel)
            g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_GAME_TERMINATED", MSGPANEL_INFORMATION);
        return;
    case MSG_INTERFACE:
        break;
    default:
        return;
    }
    // Only MSG_INTERFACE gets this far. A data request is filled in place; otherwise the message
    // is tried as a command.
    if (TItfMsgData* request = ItfDataRequest(msg))
        AnswerData(*request);
    else if (TItfMsgData* command = ItfCommandData(msg))
        HandleCommand(command->command, *command);
}

// Without a session or set-up a known id is still answered, with empty text or zero, while an
// unknown id returns early and stays unanswered. PLAYERS_LEFT stops at 0, so 3 players where 2 are
// needed gives 0.
void CModePreGameRoom::AnswerData(TItfMsgData& data) const
{
    const char* name = DataIdName(data.data.dataId);
    if (std::strcmp(name, "GAME_NAME") == 0)
        data.data.value.text = g_pSetup ? g_pSetup->net.gameName : "";
    else if (std::strcmp(name, "BATTLE_FILE") == 0)
        data.data.value.text = g_pNetSession ? g_pNetSession->BattleFile().c_str() : "";
    else if (std::strcmp(name, "PING") == 0)
        data.data.value.f = g_pNetSession ? static_cast<float>(g_pNetSession->LocalPing()) : 0.0f;
    else if (std::strcmp(name, "PLAYERS_LEFT") == 0)
        data.data.value.i =
            g_pNetSession ? std::max(0, g_pNetSession->PlayersNeeded() - g_pNetSession->PlayerCount()) : 0;
    else if (std::strcmp(name, "DELAY") == 0)
        data.data.value.i = m_orderDelay;
    else
        return;
    data.data.answered = 1;
}

void CModePreGameRoom::HandleCommand(int32_t command, const TItfMsgData& data)
{
    switch (RoomAction(command))
    {
    case ROOMCMD_DELAY:
        SetOrderDelay(data.data.value.i);
        break;
    case ROOMCMD_TOGGLE_FACTION:
        SwapSides();
        break;
    case ROOMCMD_START:
        StartGame();
        break;
    case ROOMCMD_BACK:
        if (g_pNetClient && g_pNetClient->Started())
            g_pNetClient->Stop();
        m_manager.ChangeMode(MODE_BATTLESELECTION);
        break;
    case ROOMCMD_OK:
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        m_manager.ChangeMode(MODE_MAIN_MENU);
        break;
    case ROOMCMD_NONE:
        break;
    }
}

void CModePreGameRoom::SetOrderDelay(int32_t turns)
{
    // With 4 in the session, a value of 9 becomes what DELAY answers while the session keeps 4.
    m_orderDelay = turns;
    // Only a delay the game can play reaches the session, and so the start message.
    if (g_pNetSession && turns >= kMinOrderDelay && turns <= kMaxOrderDelay)
        g_pNetSession->SetOrderDelay(turns);
}

// Only asks for the swap: the local side is not changed here. The message names the local player
// and the side opposite the present one, and its ownership passes to the session.
void CModePreGameRoom::SwapSides() const
{
    if (!g_pNetSession)
        return;
    auto msg = std::make_unique<TNM_SetPlayerGameData>();
    msg->first = static_cast<uint32_t>(g_pNetSession->LocalPlayer());
    msg->second = static_cast<uint32_t>(GetOtherSide(g_pNetSession->LocalSide()));
    g_pNetSession->SendMsg(std::move(msg));
}

void CModePreGameRoom::StartGame()
{
    // Only the creator starts, once, and only a full room.
    if (!IsCreator(m_manager) || m_roomState != ROOM_WAITING || !m_allPlayersIn || !g_pNetSession)
        return;
    // Set before sending, so another press finds the room no longer waiting and returns above.
    m_roomState = ROOM_START_SENT;
    // Hands the delay over again ahead of the start message; if it is out of range, the session's
    // last accepted value stands.
    SetOrderDelay(m_orderDelay);
    g_pNetSession->SendStartGame();
}
