// The main menu (mode 0): the screen "Game_MainMenu", the hub from which every other screen is
// reached. Entering it plays the music "WAR" when none plays, stops any network session, shows
// the version and build at the bottom right and dims the quick start when there is no saved
// game. The screen's commands set the game type and switch modes (the quick start has the game
// mode load the first saved game the load screen lists, the one written last); EXIT and BACK end
// the program.
#pragma once

#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"
#include "Modes/Mode.h"

#include <cstdint>
#include <string>

class CModeManager;

class CModeMainMenu final : public CMode
{
public:
    explicit CModeMainMenu(CModeManager& manager) : m_manager(manager) {}
    // Music, listeners, the screen, the version text and the quick start; 1 when the screen
    // lacks the quick start item, the screen's error code when it cannot be shown.
    int Init() override;
    // The menu's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_MainMenu";
    static constexpr const char* kQuickStartItem = "__QUICKSTART";
    static constexpr const char* kVersionFormat = "Version %s Build %d";
    static constexpr int32_t kVersionFont = 2;
    static constexpr int32_t kVersionLayer = 100;
    static constexpr uint32_t kVersionColour = 0xC8C8C8C8u;

    // The file of the saved game the quick start loads, the first the load screen lists; empty
    // without saved games.
    const std::string& QuickStartGame() const { return m_quickStartGame; }
    const CV2D_Text* VersionText() const { return m_version.get(); }

private:
    void ShowVersion();
    // Dims and disables the quick start without saved games, else keeps the first listed; false
    // when the screen has no quick start item.
    bool SetUpQuickStart();
    // Multiplayer as the creating (1) or joining (2) player: the battle selection once the
    // player's data was entered, else the player-name screen first.
    void PlayMultiplayer(int32_t gameType);
    // The quick start: the first listed saved game loaded by the game mode on a local session, or the
    // load error's window when it cannot be loaded.
    void LoadQuickStartGame();

    CModeManager& m_manager;
    TVisual2DPtr<CV2D_Text> m_version;
    std::string m_quickStartGame;
};
