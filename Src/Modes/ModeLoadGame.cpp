/*
 * Keeps the saved games shown on the screen and the index of the chosen one. Init fills the list
 * once the screen is open, ProcessMessage stores the clicked row, and LoadSelected checks it
 * before passing the entry's name to StartSavedGame.
 */
#include "Modes/ModeLoadGame.h"

#include "Interface/ItfEvent.h"
#include "Interface/ItfNames.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeManager.h"
#include "Modes/SavedGameList.h"
#include "Net/NetClient.h"

int CModeLoadGame::Init()
{
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    FillSavedGameList(Screen(), m_savedGames);
    m_selected = -1;
    SetDefaultCursor();
    return 0;
}

void CModeLoadGame::ProcessMessage(TNodeMsg& msg)
{
    const int32_t command = ItfCommand(msg);
    // A negative command ends the call before msg.data is cast and read.
    if (command < 0)
        return;
    const auto& data = *static_cast<const TItfMsgData*>(msg.data);
    switch (command)
    {
    case ITFCMD_LISTITEM_CLICK:
        m_selected = data.value;
        break;
    case ITFCMD_LISTITEM_DOUBLECLICK:
        // Stored first, because LoadSelected works from m_selected alone.
        m_selected = data.value;
        LoadSelected();
        break;
    case ITFCMD_LOAD:
        LoadSelected();
        break;
    case ITFCMD_OK:
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        break;
    default:
        if (command == FindItfCommand("BACK"))
            m_manager.ChangeMode(MODE_MAIN_MENU);
        break;
    }
}

void CModeLoadGame::LoadSelected()
{
    // With three games listed, 0 to 2 pass; -1 and 3 do nothing.
    if (m_selected < 0 || m_selected >= static_cast<int32_t>(m_savedGames.size()))
        return;
    StartSavedGame(m_manager, m_savedGames[static_cast<size_t>(m_selected)]->name);
}
