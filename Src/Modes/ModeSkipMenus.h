// The skip-menus mode (mode 9): a start without menus that goes straight into a battle. With the
// recorder replaying, the local session plays the recording at once. Otherwise it starts the
// online client and goes into the game the server starts: as the set-up's CREATE_GAME says, it
// creates a game on the set-up's battle and starts it once the room holds the set-up's NUM_PLAYERS
// (two or more), or joins the first game the server lists (or announces). Until then it shows the
// players in the room as debug lines and pings the server like the other network screens. A start
// that cannot reach a game (wrong version, no server, lost connection, a server that stops
// answering its pings, fewer than two players asked for) says why and ends the program
// unsuccessfully. Quitting a battle started this way ends the program.
#pragma once

#include "Modes/Mode.h"
#include "Net/NetQuickStart.h"

#include <memory>

class CModeManager;

class CModeSkipMenus final : public CMode
{
public:
    explicit CModeSkipMenus(CModeManager& manager) : m_manager(manager) {}
    ~CModeSkipMenus() override;
    // Starts the replay or the online client; 1 when the client does not start.
    int Init() override;
    // The network events lead to the game (see CNetQuickStart).
    void ProcessMessage(TNodeMsg& msg) override;
    // While online and waiting with a window, the frame waits a little for the network instead of
    // spinning.
    void Update() override;
    // "Players left: N" and a "Player:" line per player of the room.
    void Render() override;

private:
    CModeManager& m_manager;
    std::unique_ptr<CNetQuickStart> m_quick;
    bool m_errorShown = false;
};
