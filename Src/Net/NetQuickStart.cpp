#include "Net/NetQuickStart.h"

#include "Base/Node.h"
#include "Base/Setup.h"
#include "Net/NetMsg.h"
#include "Net/NetSession.h"

#include <cctype>
#include <cstdio>

namespace
{
// The name a game started without the menus has.
constexpr const char* kGameName = "Game";
// Every battle of the server's list.
constexpr const char* kAnyBattle = "ANYBATTLE*";

enum EQuickStep : int32_t
{
    QUICK_CONNECTING = 0,
    QUICK_CREATE_ASKED = 1,
    QUICK_LIST_ASKED = 2,
    QUICK_JOIN_ASKED = 3,
    QUICK_NEW_GAME_JOIN_ASKED = 4,
    QUICK_GAME_CREATED = 5,
    QUICK_IN_ROOM = 6,
};
} // namespace

void CNetQuickStart::Fail(const char* why)
{
    if (m_error.empty())
        m_error = why;
}

void CNetQuickStart::OnNetEvent(CNetSession& session, int32_t kind, const void* data)
{
    switch (kind)
    {
    case MSG_NEV_CONNECTED:
        if (m_options.create)
        {
            session.SendCreateGame(kGameName, m_options.battle, "", m_options.playersNeeded, m_options.battleCheck);
            m_step = QUICK_CREATE_ASKED;
            break;
        }
        // The server then tells this player of every game created from now on.
        session.SendMsg(std::make_unique<TNetMsg>(NETMSG_SKIP_MENUS));
        session.SendRequestGames(kAnyBattle);
        m_step = QUICK_LIST_ASKED;
        break;
    case MSG_NEV_RECEIVED_GAME_LIST:
    {
        const auto* list = static_cast<const TNM_GamesList*>(data);
        // A list pushed while a join is already asked for changes nothing.
        if (m_options.create || !list || list->games.empty() || m_step == QUICK_JOIN_ASKED ||
            m_step >= QUICK_GAME_CREATED)
            break;
        const TGameListEntry& game = list->games.front();
        // The server's text becomes a file name under the battles' folder: only a plain name.
        if (!IsPlainFileName(game.battle))
        {
            Fail("the listed game's battle is not a plain file name");
            break;
        }
        m_options.battle = game.battle;
        // The game's start is recorded with its battle: the set-up names it from now on.
        if (g_pSetup)
        {
            std::snprintf(g_pSetup->dev.battleFile, sizeof g_pSetup->dev.battleFile, "%s", game.battle.c_str());
            std::snprintf(g_pSetup->battleText, sizeof g_pSetup->battleText, "%s", game.battle.c_str());
        }
        session.SendWantToJoinGame(game.a);
        m_step = QUICK_JOIN_ASKED;
        break;
    }
    case MSG_NEV_GAME_CREATED:
        m_step = QUICK_GAME_CREATED;
        break;
    case MSG_NEV_JOINED_TO_GAME:
        m_step = QUICK_IN_ROOM;
        break;
    case MSG_NEV_PLAYERS_CHANGED:
        if (m_step == QUICK_GAME_CREATED && session.PlayerCount() == static_cast<int32_t>(m_options.playersNeeded))
        {
            m_step = QUICK_IN_ROOM;
            session.SendStartGame();
        }
        break;
    case MSG_NEV_GAME_STARTED:
        m_started = true;
        break;
    case MSG_NEV_WRONG_VERSION:
        Fail("the server runs another version of the game or its data");
        break;
    case MSG_NEV_PLAYER_REJECTED:
        // The game filled or went before the join arrived: wait for the next one announced.
        if (!m_options.create)
            m_step = QUICK_LIST_ASKED;
        break;
    case MSG_NEV_SERVER_NOT_FOUND:
        Fail("the game server cannot be reached");
        break;
    case MSG_NEV_CONNECTION_LOST:
        Fail("the connection to the game server was lost");
        break;
    case MSG_NEV_GAME_TERMINATED:
        Fail("the game's creator left");
        break;
    default:
        break;
    }
}

bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}
