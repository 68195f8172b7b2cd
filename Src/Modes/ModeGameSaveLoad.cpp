// The game mode's save/load screen: the saved games shown in its list, the load of the chosen
// one once it passed the check, and the save under a typed name. A name that would leave
// SAVED_GAMES/ or not fit the name buffer saves nothing: the screen stays open and a message
// window tells the player why.
#include "Modes/ModeGame.h"

#include "Base/Application.h"
#include "Game/Game.h"
#include "Game/SaveStream.h"
#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "Modes/SaveGameName.h"
#include "Modes/SavedGameList.h"

#include <cstdio>

namespace
{
constexpr const char* kEditItem = "__EDIT_TEXT";
constexpr const char* kCaptionItem = "___EDIT_TEXT_CAPTION";
// The command the name field reports the typed name with.
const int32_t kSetSaveGameName = FindItfCommand("SET_SAVEGAME_NAME");

// Shows or hides the typed name's field and its caption.
void ShowNameEntry(const CItfScreenRef& screen, bool show)
{
    const int32_t command = show ? ITFCMD_ACTIVATE : ITFCMD_DISABLE;
    screen.SendCommand(command, kCaptionItem);
    screen.SendCommand(command, kEditItem);
}

// The field takes the keyboard so that the player types the name at once.
void FocusNameEntry(const CItfScreenRef& screen)
{
    if (!screen.Get())
        return;
    TItfMsgData focus = MakeItfCommand(ITFCMD_SET_FOCUS, kEditItem);
    focus.value = 1;
    SendNodeMessage(screen.Get()->Id(), MSGSC_INTERFACE, MSG_INTERFACE, -1, &focus);
}
} // namespace

void CModeGame::OpenSaveLoadWindow()
{
    // The pause image stands while the keys are enabled; every other window holds them.
    const bool windowShown = WindowShown() && !m_keysEnabled;
    if (NetworkGame() || windowShown || m_popupState != GAMEPOPUP_NONE || !HasBattle())
        return;
    if (!m_saveLoadScreen.Get() && m_saveLoadScreen.Acquire(kSaveLoadScreen) != 0)
    {
        ReportAppError(m_saveLoadScreen.LastError());
        return;
    }
    m_pausedBeforePopup = m_game->Paused() ? 1 : 0;
    if (m_keysEnabled)
    {
        m_game->SetPaused(true);
        CloseWindow();
    }
    m_keysEnabled = 0;
    m_popupState = GAMEPOPUP_SAVELOAD;
    m_saveLoadScreen.Show(Id());
    ShowNameEntry(m_saveLoadScreen, false);
    m_textEntryActive = 0;
    FillSavedGameList(m_saveLoadScreen, m_savedGames);
    m_selectedGame = -1;
    m_listShown = 1;
}

void CModeGame::HandleSaveLoadMessage(TNodeMsg& msg)
{
    const int32_t command = ItfCommand(msg);
    if (command < 0)
        return;
    const auto& data = *static_cast<const TItfMsgData*>(msg.data);
    if (command == kSetSaveGameName)
    {
        const char* typed = data.data.value.text;
        std::snprintf(m_nameBuffer, sizeof m_nameBuffer, "%s", typed ? typed : "");
        std::string file;
        const ESaveNameCheck check = MakeSaveGameName(typed, file);
        if (check == SAVENAME_OK)
        {
            RequestSave(file);
            m_popupState = GAMEPOPUP_NONE;
        }
        else if (const char* why = SaveNameRefusalKey(check))
            ShowWindow(why, MSGPANEL_INFORMATION, CMsgPanel::kFont);
        m_textEntryActive = 0;
        ShowNameEntry(m_saveLoadScreen, false);
        return;
    }
    switch (command)
    {
    case ITFCMD_LISTITEM_CLICK:
        m_selectedGame = data.value;
        break;
    case ITFCMD_LISTITEM_DOUBLECLICK:
        m_selectedGame = data.value;
        [[fallthrough]];
    case ITFCMD_LOAD:
    {
        // Nothing chosen: the screen stays open for a choice.
        if (m_selectedGame < 0 || m_selectedGame >= static_cast<int32_t>(m_savedGames.size()))
            break;
        const std::string name = m_savedGames[static_cast<size_t>(m_selectedGame)]->name;
        if (CheckSavedGame(name.c_str()) != 0)
        {
            ShowWindow("MSGWIN_SAVEFILE_LOAD_ERROR", MSGPANEL_INFORMATION, CMsgPanel::kFont);
            m_questionState = GAMEQ_LOAD_ERROR;
        }
        else
            RequestLoad(name);
        m_popupState = GAMEPOPUP_NONE;
        m_saveLoadScreen.Hide();
        break;
    }
    case ITFCMD_SAVE:
        ShowNameEntry(m_saveLoadScreen, true);
        FocusNameEntry(m_saveLoadScreen);
        m_textEntryActive = 1;
        break;
    case ITFCMD_CANCEL_TEXT_ENTRY:
        ShowNameEntry(m_saveLoadScreen, false);
        m_textEntryActive = 0;
        break;
    case ITFCMD_OK:
        // The window that told why a name was refused: the screen stays for another name.
        CloseWindow();
        break;
    case ITFCMD_CANCEL:
        if (m_textEntryActive)
            break;
        m_game->SetPaused(m_pausedBeforePopup != 0);
        m_popupState = GAMEPOPUP_NONE;
        m_keysEnabled = 1;
        ShowPauseImageWhenPaused();
        break;
    default:
        break;
    }
}

int32_t CModeGame::CheckSavedGame(const char* name)
{
    CSaveStream stream;
    std::string error;
    return CheckSavedGameFile(name, stream, error);
}
