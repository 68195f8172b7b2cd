/*
 * Runs the online game list as a state machine around m_state: a games request leads to a list, a
 * chosen row to a battle file check, then perhaps a password, then the join request. Session
 * events and screen commands both enter through ProcessMessage, and the state decides which of
 * them count. m_selected indexes m_games, so the list rows, the games and the selection are
 * replaced together. The password field can report its text while it loses focus or is hidden, so
 * code that closes its window leaves STATE_PASSWORD first.
 */
#include "Modes/ModeGameSelection.h"

#include "Base/Checksum.h"
#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "Interface/IE_EditText.h"
#include "Interface/IE_List.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "Modes/NetErrorWindow.h"
#include "Net/NetClient.h"
#include "Net/NetMsg.h"
#include "Net/NetQuickStart.h"
#include "Net/NetSession.h"

#include <cstdio>
#include <cstring>

namespace
{
constexpr const char* kBattleFolder = "DATA/WORLD/";

// The commands of the two screens and of the message window.
enum ESelectionCommand : int32_t
{
    SELCMD_NONE,
    SELCMD_CLICK,
    SELCMD_DOUBLECLICK,
    SELCMD_JOIN,
    SELCMD_BACK,
    SELCMD_APPLY,
    SELCMD_PASSWORD,
    SELCMD_CANCEL,
    SELCMD_OK,
};

// Ties a command's name to the action HandleCommand switches on. Two names may lead to related
// actions: LISTITEM_DOUBLECLICK selects a row and then falls into the same join as CONTINUE.
struct TSelectionCommand
{
    const char* command;
    ESelectionCommand action;
};

constexpr TSelectionCommand kSelectionCommands[] = {
    {"LISTITEM_CLICK", SELCMD_CLICK}, {"LISTITEM_DOUBLECLICK", SELCMD_DOUBLECLICK},
    {"CONTINUE", SELCMD_JOIN},        {"BACK", SELCMD_BACK},
    {"APPLY", SELCMD_APPLY},          {"SET_GAME_PASSWORD", SELCMD_PASSWORD},
    {"CANCEL", SELCMD_CANCEL},        {"OK", SELCMD_OK},
};

// Translates the numeric command to its name and searches the table for an exact match. A command
// that is not listed gives SELCMD_NONE, which HandleCommand ignores.
ESelectionCommand SelectionAction(int32_t command)
{
    const char* name = ItfCommandName(command);
    for (const TSelectionCommand& entry : kSelectionCommands)
        if (std::strcmp(entry.command, name) == 0)
            return entry.action;
    return SELCMD_NONE;
}

// Copies text into a set-up field, cut to the field's size.
template <size_t N> void CopyToField(char (&field)[N], const std::string& text)
{
    // At most N - 1 characters are kept and the field is always terminated: a field of 8 turns
    // "ABCDEFGHIJ" into "ABCDEFG".
    std::snprintf(field, N, "%s", text.c_str());
}
} // namespace

std::string FormatGameLine(const TListedGame& game)
{
    char line[1200];
    // A line longer than the buffer is cut, never overrun. With 1 player of 2 places the line ends
    // in "NumPlayers: 1 / 2".
    std::snprintf(line, sizeof line, "Game: %s    BattleFile: %s    PlayerCreator: %s   NumPlayers: %d / %d",
                  game.name.c_str(), game.battle.c_str(), game.creator.c_str(), static_cast<int>(game.players),
                  static_cast<int>(game.places));
    return line;
}

CModeGameSelection::~CModeGameSelection()
{
    // Hiding a focused password field reports its text: this mode must still be whole to hear it.
    m_state = STATE_MESSAGE;
    // The state set above makes the SELCMD_PASSWORD branch drop the reported text, so closing the
    // mode cannot start a join.
    m_passwordScreen.Release();
    // The listener is cleared only while it is still this mode, so one registered since by someone
    // else is kept.
    if (g_pNetSession && g_pNetSession->Listener() == Id())
        g_pNetSession->SetListener(-1);
}

int CModeGameSelection::Init()
{
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    if (const int32_t result = m_passwordScreen.Acquire(kPasswordScreenName); result != 0)
        return result;
    m_list = dynamic_cast<CIE_List*>(Screen().FindElem(kGamesListItem));
    m_passwordEdit = dynamic_cast<CIE_EditText*>(m_passwordScreen.FindElem(kPasswordEditItem));
    // The other methods use both pointers without a null check and rely on this test; nothing has
    // been requested yet when it fails.
    if (!m_list || !m_passwordEdit)
        return 1;
    SetDefaultCursor();
    RequestGames();
    m_refreshMs = kRefreshMs;
    if (g_pMsgPanel)
        g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_RETRIEVING_GAMES", MSGPANEL_PROGRESS);
    // In this state Update sends no further requests; the first list received moves the mode to
    // STATE_LIST and starts the countdown.
    m_state = STATE_RETRIEVING;
    return 0;
}

void CModeGameSelection::RequestGames()
{
    if (!g_pNetSession)
        return;
    g_pNetSession->SendRequestGames(g_pSetup ? g_pSetup->dev.battleFile : "");
    g_pNetSession->SetListener(Id());
    g_pNetSession->SetPeriodicPing(true);
}

void CModeGameSelection::Update()
{
    if (m_state != STATE_LIST)
        return;
    // The countdown stands still outside STATE_LIST and goes on from its old value afterwards.
    // With frames of 16 ms, 4000 is used up on the 250th frame, which sends the request.
    m_refreshMs -= m_manager.FrameMilliseconds();
    if (m_refreshMs > 0)
        return;
    // The full period is set again instead of adding to the remainder, so one very long frame
    // causes a single request, not several.
    m_refreshMs = kRefreshMs;
    RequestGames();
}

void CModeGameSelection::ProcessMessage(TNodeMsg& msg)
{
    switch (msg.kind)
    {
    case MSG_NEV_RECEIVED_GAME_LIST:
        // A list that arrives while a game is being joined, a password typed or a window read
        // waits for the next refresh: it would pull the selection from under them.
        if (msg.data && (m_state == STATE_RETRIEVING || m_state == STATE_LIST))
            FillGameList(*static_cast<const TNM_GamesList*>(msg.data));
        return;
    case MSG_NEV_JOINED_TO_GAME:
        m_manager.ChangeMode(MODE_PREGAME_ROOM);
        return;
    default:
        break;
    }
    if (NetErrorKind(msg.kind) != NETERR_NONE)
    {
        // Remembered before the state changes, because the window may be closed only after
        // STATE_PASSWORD has been left.
        const bool passwordOpen = m_state == STATE_PASSWORD;
        m_state = STATE_MESSAGE;
        m_returnState = kReturnToMainMenu;
        if (passwordOpen)
            ClosePasswordWindow();
        ShowNetErrorWindow(msg, false);
        return;
    }
    const int32_t command = ItfCommand(msg);
    if (command >= 0)
        HandleCommand(command, *static_cast<const TItfMsgData*>(msg.data));
}

void CModeGameSelection::HandleCommand(int32_t command, const TItfMsgData& data)
{
    switch (SelectionAction(command))
    {
    case SELCMD_CLICK:
        // With three games the values 0 to 2 select a row; -1 or 3 leaves the selection as it was.
        if (data.value >= 0 && data.value < static_cast<int32_t>(m_games.size()))
            m_selected = data.value;
        break;
    case SELCMD_DOUBLECLICK:
        // The double-clicked row is the one joined.
        if (data.value >= 0 && data.value < static_cast<int32_t>(m_games.size()))
            m_selected = data.value;
        [[fallthrough]];
    case SELCMD_JOIN:
        if (m_state == STATE_LIST && SelectedGame())
            TryJoinSelected();
        break;
    case SELCMD_BACK:
        if (g_pNetClient && g_pNetClient->Started())
            g_pNetClient->Stop();
        m_manager.ChangeMode(MODE_BATTLESELECTION);
        break;
    case SELCMD_APPLY:
        if (m_state != STATE_PASSWORD)
            break;
        // A focused field reports its text as it lets the keys go; an unfocused one is read here.
        if (m_passwordEdit->Focused())
            m_passwordEdit->SetFocus(false, true);
        else
            SubmitPassword(m_passwordEdit->Editor() ? m_passwordEdit->Editor()->Text() : "");
        break;
    case SELCMD_PASSWORD:
        if (m_state == STATE_PASSWORD)
            SubmitPassword(data.data.value.text);
        break;
    case SELCMD_CANCEL:
        if (m_state != STATE_PASSWORD)
            break;
        m_state = STATE_LIST;
        ClosePasswordWindow();
        ShowGameListButtons(true);
        break;
    case SELCMD_OK:
        if (m_state != STATE_MESSAGE)
            break;
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        if (m_returnState == kReturnToMainMenu)
        {
            m_manager.ChangeMode(MODE_MAIN_MENU);
            break;
        }
        // The list may have been hidden by the password window, as after a wrong password, so it
        // is shown again before the earlier state returns.
        ShowGameListButtons(true);
        m_state = m_returnState;
        break;
    case SELCMD_NONE:
        break;
    }
}

void CModeGameSelection::FillGameList(const TNM_GamesList& list)
{
    m_games.clear();
    m_list->Clear();
    for (const TGameListEntry& entry : list.games)
    {
        TListedGame game;
        game.name = entry.name;
        game.password = entry.shortText;
        game.battle = entry.battle;
        game.creator = entry.creator;
        game.players = entry.b;
        game.places = entry.c;
        game.id = entry.a;
        game.checksum = entry.d;
        const int32_t row = m_list->AddItem(FormatGameLine(game).c_str());
        // The row's id is the index the game is about to get in m_games, so it is taken before
        // push_back: the first game has 0.
        m_list->SetRowId(row, static_cast<uint32_t>(m_games.size()));
        m_games.push_back(std::move(game));
    }
    // Rows added to a shown list show and take clicks once it lays them out.
    m_list->RecountRows();
    // The old index could point at a different game in the new list, so each refresh drops the
    // selection.
    m_selected = -1;
    if (g_pMsgPanel)
        g_pMsgPanel->Close();
    m_state = STATE_LIST;
}

const TListedGame* CModeGameSelection::SelectedGame() const
{
    if (m_selected < 0 || m_selected >= static_cast<int32_t>(m_games.size()))
        return nullptr;
    return &m_games[static_cast<size_t>(m_selected)];
}

bool CModeGameSelection::IsGameBattleFileValid() const
{
    const TListedGame* game = SelectedGame();
    // The name comes from the network: only a file of the battle folder itself is ever opened.
    if (!game || !IsPlainFileName(game->battle))
        return false;
    {
        // A missing file sums to nothing, which must not pass for a match.
        TDataFile file;
        if (OpenDataFileInDir(file, kBattleFolder, game->battle) != 0)
            return false;
    }
    return BattleFileChecksum(game->battle) == game->checksum;
}

void CModeGameSelection::TryJoinSelected()
{
    // Checked at the moment of joining, not when the list is filled, so a battle file changed in
    // between is judged as it is now.
    if (!IsGameBattleFileValid())
    {
        ShowMessage("MSGWIN_DIFFERENT_BATTLEFILE", STATE_LIST);
        return;
    }
    if (!SelectedGame()->password.empty())
        OpenPasswordWindow();
    else
        JoinSelectedGame();
}

void CModeGameSelection::ShowGameListButtons(bool show)
{
    m_list->SetVisible(show);
    const int32_t command = show ? ITFCMD_ACTIVATE : ITFCMD_DISABLE;
    Screen().SendCommand(command, kBackButton);
    Screen().SendCommand(command, kContinueButton);
}

void CModeGameSelection::OpenPasswordWindow()
{
    m_state = STATE_PASSWORD;
    ShowGameListButtons(false);
    m_passwordScreen.Show(Id());
    if (m_passwordEdit->Editor())
        m_passwordEdit->Editor()->SetText("");
    m_passwordEdit->SetFocus(true, false);
}

void CModeGameSelection::ClosePasswordWindow()
{
    // The caller left the password state first: the report of a focused field is not heard again.
    m_passwordScreen.Hide();
}

void CModeGameSelection::SubmitPassword(const char* text)
{
    m_password = text ? text : "";
    const TListedGame* game = SelectedGame();
    const bool matches = game && m_password == game->password;
    // Set before closing, so that a second report from the hidden field is ignored. Both outcomes
    // then replace it: STATE_JOINING on a match, STATE_MESSAGE otherwise.
    m_state = STATE_LIST;
    ClosePasswordWindow();
    if (matches)
        JoinSelectedGame();
    else
        ShowMessage("MSGWIN_WRONG_PASSWORD", STATE_LIST);
}

void CModeGameSelection::JoinSelectedGame()
{
    const TListedGame* game = SelectedGame();
    if (!game)
        return;
    if (g_pSetup)
    {
        CopyToField(g_pSetup->dev.battleFile, game->battle);
        CopyToField(g_pSetup->net.gameName, game->name);
    }
    if (g_pNetSession)
        g_pNetSession->SendWantToJoinGame(game->id);
    // Outside STATE_LIST no refresh runs, arriving lists are ignored and another double click
    // cannot send a second join. MSG_NEV_JOINED_TO_GAME or a network error takes the mode on from
    // here.
    m_state = STATE_JOINING;
    if (g_pMsgPanel)
        g_pMsgPanel->Show(CMsgPanel::kFont, "MSGWIN_JOINING_GAME", MSGPANEL_PROGRESS);
}

void CModeGameSelection::ShowMessage(const char* key, int32_t returnState)
{
    if (g_pMsgPanel)
        g_pMsgPanel->Show(CMsgPanel::kFont, key, MSGPANEL_INFORMATION);
    m_state = STATE_MESSAGE;
    m_returnState = returnState;
}
