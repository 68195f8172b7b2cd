/*
 * Turns the main menu's commands into requests to the mode manager. Init prepares the music,
 * screen, connection, version text and quick start; after that ProcessMessage looks each command
 * up by name in kMenuCommands and acts on the result. The quick-start file is chosen during Init
 * and kept in m_quickStartGame, where an empty name means there is nothing to load.
 */
#include "Modes/ModeMainMenu.h"

#include "Base/NameKey.h"
#include "Base/Setup.h"
#include "Game/Game.h"
#include "Graphics/Visual2D.h"
#include "Interface/ItfElem.h"
#include "Interface/ItfNames.h"
#include "Interface/ItfScreen.h"
#include "Interface/MsgPanel.h"
#include "Modes/ModeGame.h"
#include "Modes/ModeManager.h"
#include "Net/NetClient.h"
#include "Sound/SoundMgr.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// What the menu's commands do.
enum EMenuAction : int32_t
{
    MENU_SINGLEPLAYER,
    MENU_MULTIPLAYER_CREATING,
    MENU_MULTIPLAYER_JOINING,
    MENU_SETTINGS,
    MENU_LOADGAME,
    MENU_QUICKLOADGAME,
    MENU_BATTLE_EDITOR,
    MENU_PLAYER_SETUP,
    MENU_CREDITS,
    MENU_QUIT,
    MENU_CLOSE_MESSAGE,
};

struct TMenuCommand
{
    const char* command;
    EMenuAction action;
};

// Searched by exact name, and several names may share an action, as EXIT and BACK do. A new action
// needs a row here and a case in ProcessMessage.
constexpr TMenuCommand kMenuCommands[] = {
    {"PLAY_SINGLEPLAYER", MENU_SINGLEPLAYER},
    {"PLAY_MULTIPLAYER_CREATING", MENU_MULTIPLAYER_CREATING},
    {"PLAY_MULTIPLAYER_JOINING", MENU_MULTIPLAYER_JOINING},
    {"GO_SETTINGS", MENU_SETTINGS},
    {"GO_LOADGAME", MENU_LOADGAME},
    {"GO_QUICKLOADGAME", MENU_QUICKLOADGAME},
    {"GO_BATTLE_EDITOR", MENU_BATTLE_EDITOR},
    {"GO_PLAYER_SETUP", MENU_PLAYER_SETUP},
    {"GO_CREDITS", MENU_CREDITS},
    {"EXIT", MENU_QUIT},
    {"BACK", MENU_QUIT},
    {"OK", MENU_CLOSE_MESSAGE},
};

// The action of a command id; false for a command the menu ignores.
bool FindMenuAction(int32_t command, EMenuAction& action)
{
    // The comparison needs a real string, so this counts on ItfCommandName giving one for any id
    // that ProcessMessage passes on.
    const char* name = ItfCommandName(command);
    for (const TMenuCommand& entry : kMenuCommands)
        if (std::strcmp(entry.command, name) == 0)
        {
            action = entry.action;
            return true;
        }
    return false;
}

// The file (".DAT" included) of the first saved game the load screens list; empty without saved
// games.
std::string FirstListedSavedGame()
{
    std::vector<std::string> rows, files;
    ListSavedGames(rows, &files);
    return files.empty() ? std::string() : files.front();
}
} // namespace

int CModeMainMenu::Init()
{
    // An index of 0 or more means a track is already playing; it is left alone, so returning to
    // the menu does not restart the music.
    if (g_pSoundMgr && g_pMusicState && g_pMusicState->index < 0)
        g_pSoundMgr->PlayMusic(MakeNameKey("WAR"), *g_pMusicState);
    ListenToKeys();
    if (const int32_t result = OpenScreen(kScreenName); result != 0)
        return result;
    // Every multiplayer path starts from a fresh connection.
    if (g_pNetClient && g_pNetClient->Started())
        g_pNetClient->Stop();
    ShowVersion();
    SetDefaultCursor();
    // Needs the open screen, since it searches it for the item; the 1 makes the manager treat the
    // menu as a mode that could not start.
    return SetUpQuickStart() ? 0 : 1;
}

void CModeMainMenu::ShowVersion()
{
    if (!g_pDrawBlockMgr)
        return;
    // The deleter keeps the manager that made the text, so that manager must outlive this mode.
    m_version = TVisual2DPtr<CV2D_Text>(g_pDrawBlockMgr->CreateText(kVersionFont, kVersionLayer, nullptr),
                                        TVisual2DDeleter{g_pDrawBlockMgr});
    const char* version = g_pSetup ? g_pSetup->dev.version : "-.-";
    // The text is set before its bounds are read below, because the width depends on it.
    m_version->SetTextF(kVersionFormat, version, static_cast<int>(m_manager.BuildNumber()));
    m_version->SetColor(kVersionColour);
    const TPointI screen = ItfScreenSize();
    // 140 pixels from the right edge, or further left when a long build number would run off it.
    const int32_t width = m_version->Bounds().w;
    // On a screen 1024 wide, a 100-pixel text starts at min(884, 920) = 884 and a 200-pixel one at
    // min(884, 820) = 820, which leaves 4 pixels free.
    m_version->SetPosition(std::min(screen.x - 140, screen.x - width - 4), screen.y - 10);
}

bool CModeMainMenu::SetUpQuickStart()
{
    CItfElem* quickStart = Screen().FindElem(kQuickStartItem);
    if (!quickStart)
        return false;
    m_quickStartGame = FirstListedSavedGame();
    if (m_quickStartGame.empty())
    {
        // Left in view but dimmed, and its button no longer sends its command.
        Screen().SendCommand(ITFCMD_DEACTIVATE, kQuickStartItem);
        quickStart->SetFade(0.5f);
    }
    return true;
}

void CModeMainMenu::PlayMultiplayer(int32_t gameType)
{
    // The chosen game type is not remembered on the way to the name screen: that screen returns to
    // the main menu, where the player picks multiplayer again.
    if (g_pSetup && g_pSetup->profile.playerNameEntered)
    {
        m_manager.SetGameType(gameType);
        m_manager.ChangeMode(MODE_BATTLESELECTION);
    }
    else
        m_manager.ChangeMode(MODE_INPUTPLAYERNAME);
}

void CModeMainMenu::LoadQuickStartGame()
{
    StartSavedGame(m_manager, m_quickStartGame);
}

void CModeMainMenu::ProcessMessage(TNodeMsg& msg)
{
    // This starting value is not acted on: FindMenuAction either overwrites it or the function
    // returns.
    EMenuAction action = MENU_QUIT;
    if (!FindMenuAction(ItfCommand(msg), action))
        return;
    switch (action)
    {
    case MENU_SINGLEPLAYER:
        // Set before ChangeMode, which may construct the next mode at once rather than at the next
        // frame.
        m_manager.SetGameType(0);
        m_manager.ChangeMode(MODE_BATTLESELECTION);
        break;
    case MENU_MULTIPLAYER_CREATING:
        PlayMultiplayer(1);
        break;
    case MENU_MULTIPLAYER_JOINING:
        PlayMultiplayer(2);
        break;
    case MENU_SETTINGS:
        m_manager.ChangeMode(MODE_SETTINGS_MENU);
        break;
    case MENU_LOADGAME:
        m_manager.ChangeMode(MODE_LOADGAME);
        break;
    case MENU_QUICKLOADGAME:
        // Holds even if the command arrives while the item is deactivated.
        if (!m_quickStartGame.empty())
            LoadQuickStartGame();
        break;
    case MENU_BATTLE_EDITOR:
        m_manager.ChangeMode(MODE_BATTLE_EDITOR);
        break;
    case MENU_PLAYER_SETUP:
        m_manager.ChangeMode(MODE_INPUTPLAYERNAME);
        break;
    case MENU_CREDITS:
        m_manager.ChangeMode(MODE_CREDITS);
        break;
    case MENU_QUIT:
        m_manager.RequestQuit();
        break;
    case MENU_CLOSE_MESSAGE:
        if (g_pMsgPanel)
            g_pMsgPanel->Close();
        break;
    }
}
