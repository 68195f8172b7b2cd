// The load-game screen (mode 10): the screen "Game_LoadGame" lists the saved games of
// SAVED_GAMES/; a click selects one, LOAD or a double click loads it. A saved game that passes
// the check (its header reads and its battle file is there) becomes the pending load of the game
// mode, started on a local session; one that fails shows the load error's window and the screen
// stays. BACK returns to the main menu.
#pragma once

#include "Modes/Mode.h"
#include "Modes/ModeGame.h"

#include <cstdint>
#include <memory>
#include <vector>

class CModeManager;

class CModeLoadGame final : public CMode
{
public:
    explicit CModeLoadGame(CModeManager& manager) : m_manager(manager) {}
    // Shows the screen and fills its list; the screen's error code when it cannot be shown.
    int Init() override;
    // The screen's interface commands.
    void ProcessMessage(TNodeMsg& msg) override;

    static constexpr const char* kScreenName = "Game_LoadGame";

    const std::vector<std::unique_ptr<TSavedGameEntry>>& SavedGames() const { return m_savedGames; }
    // The selected entry's index; -1 for none.
    int32_t Selected() const { return m_selected; }

private:
    // Loads the selected saved game, or shows why it cannot be loaded; nothing without a selection.
    void LoadSelected();

    CModeManager& m_manager;
    std::vector<std::unique_ptr<TSavedGameEntry>> m_savedGames;
    int32_t m_selected = -1;
};
