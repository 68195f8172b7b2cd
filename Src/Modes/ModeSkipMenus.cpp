#include "Modes/ModeSkipMenus.h"

#include "Base/Application.h"
#include "Base/Checksum.h"
#include "Base/NameTables.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Modes/ModeManager.h"
#include "Net/NetClient.h"
#include "Platform/MessageBox.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace
{
// The debug lines of the room: from this pixel down, a line each.
constexpr int32_t kLinesX = 10;
constexpr int32_t kLinesY = 60;
constexpr int32_t kLineStep = 20;
constexpr uint32_t kLineColour = 0xFFFFFFFFu;
// The longest a waiting frame waits for the network (it returns as soon as the network has news).
constexpr int32_t kNetWaitMs = 100;
// Fewer players than this make no online game.
constexpr int32_t kFewestPlayers = 2;
} // namespace

CModeSkipMenus::~CModeSkipMenus()
{
    if (g_pNetSession && g_pNetSession->Listener() == Id())
        g_pNetSession->SetListener(-1);
}

int CModeSkipMenus::Init()
{
    if (!g_pNetClient || !g_pSetup)
        return 1;
    if (g_pSetup->net.recorderMode == RECORDER_REPLAYING)
    {
        if (!g_pNetClient->Started() && g_pNetClient->StartLocal() != 0)
            return 1;
        m_manager.LogLine("replay", g_pNetClient->ReplayLine());
        m_manager.SetGameType(0);
        m_manager.ChangeMode(MODE_GAME);
        return 0;
    }
    CNetQuickStart::TOptions options;
    options.create = g_pSetup->net.createGame != 0;
    options.battle = g_pSetup->dev.battleFile;
    options.battleCheck = BattleFileChecksum(options.battle);
    // The creator starts its game once the room holds the set-up's number of players.
    if (options.create && g_pSetup->net.numPlayers < kFewestPlayers)
    {
        ReportAppFailure("No online game: the set-up's NUM_PLAYERS is " + std::to_string(g_pSetup->net.numPlayers) +
                         ", and an online game needs " + std::to_string(kFewestPlayers) + " players or more");
        m_manager.RequestQuit();
        return 0;
    }
    options.playersNeeded = static_cast<uint32_t>(std::max(g_pSetup->net.numPlayers, kFewestPlayers));
    m_quick = std::make_unique<CNetQuickStart>(options);
    g_pNetClient->serverChoice = 0;
    if (g_pNetClient->StartOnline() != 0)
        return 1;
    if (g_pNetSession)
    {
        g_pNetSession->SetListener(Id());
        // A server that stops answering ends the start like a lost connection.
        g_pNetSession->SetPeriodicPing(true);
    }
    return 0;
}

void CModeSkipMenus::ProcessMessage(TNodeMsg& msg)
{
    if (!m_quick || !g_pNetSession)
        return;
    m_quick->OnNetEvent(*g_pNetSession, msg.kind, msg.data);
    if (m_quick->Failed() && !m_errorShown)
    {
        m_errorShown = true;
        ReportAppFailure("No online game: " + m_quick->Error());
        m_manager.RequestQuit();
        return;
    }
    if (!m_quick->GameStarted())
        return;
    // The joiner plays the joined game's battle on the side the server gave it.
    std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", m_quick->Battle().c_str());
    g_pSetup->profile.localSide = g_pNetClient->settings.localSide;
    g_pSetup->battle.online = 1;
    m_manager.SetGameType(m_quick->Creator() ? 1 : 2);
    m_manager.ChangeMode(MODE_GAME);
}

void CModeSkipMenus::Update()
{
    // A headless run's frames already keep to real time while online; a wait on top of that would
    // let its frame clock, on which the ping's time-out is counted, fall behind.
    if (m_quick && !m_quick->GameStarted() && !m_quick->Failed() && !Platform::IsHeadless())
        PumpWindowMessages(kNetWaitMs);
}

void CModeSkipMenus::Render()
{
    if (!g_pDebugDrawMgr || !g_pNetSession)
        return;
    const int32_t count = g_pNetSession->PlayerCount();
    const int32_t needed = m_quick ? static_cast<int32_t>(m_quick->PlayersNeeded()) : kFewestPlayers;
    g_pDebugDrawMgr->DebugText(kLinesX, kLinesY, kLineColour, "Players left: %d", std::max(needed - count, 0));
    for (int32_t i = 0; i < count; ++i)
    {
        const TNetPlayer& player = g_pNetSession->Player(i);
        g_pDebugDrawMgr->DebugText(kLinesX, kLinesY + kLineStep * (i + 1), kLineColour, "Player: %s %s",
                                   player.name.c_str(), g_SideNames.Name(static_cast<int32_t>(player.slot)));
    }
}
