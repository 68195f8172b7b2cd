// The way into an online game without the menus: the creator asks for the game and starts it once
// the second player is in; the joiner asks for the list (and the announcements), joins the first
// game and takes its battle, and tries again after a refused join; every way of not reaching a
// game fails with a reason.
#include "Net/NetQuickStart.h"

#include "Base/Node.h"
#include "Net/NetSession.h"

#include "CallbackTransport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// The checksum of the battle file the creator asks for.
constexpr uint32_t kBattleCheck = 0x5EA5u;
// What the session sent: each message's id, and the game asked for or joined.
struct TSent
{
    std::vector<uint32_t> ids;
    std::string createdBattle;
    uint32_t createdPlayers = 0, createdCheck = 0;
    uint32_t joinedGame = 0;
};

// Keeps what the session sent in `sent`.
void Record(TSent& sent, const TNetMsg& msg)
{
    sent.ids.push_back(msg.id);
    if (const auto* create = dynamic_cast<const TNM_CreateGame*>(&msg))
    {
        sent.createdBattle = create->battle;
        sent.createdPlayers = create->setting1;
        sent.createdCheck = create->setting2;
    }
    if (const auto* join = dynamic_cast<const TNM_WantToJoinGame*>(&msg))
        sent.joinedGame = join->value;
}

class NetQuickStartFixture : public testing::Test
{
protected:
    NetQuickStartFixture()
        : m_session(m_settings,
                    std::make_unique<CCallbackTransport>([this](const TNetMsg& msg) { Record(m_sent, msg); }))
    {
        m_session.SetConnected(true);
    }

    CNetQuickStart Start(bool create, uint32_t playersNeeded = 2)
    {
        CNetQuickStart::TOptions options;
        options.create = create;
        options.playersNeeded = playersNeeded;
        options.battle = "01_FirstLight.BAT";
        options.battleCheck = kBattleCheck;
        return CNetQuickStart(options);
    }

    // The room now holds `count` players.
    void PlayersIn(CNetQuickStart& quick, uint32_t count)
    {
        auto players = std::make_unique<TNM_NotifPlayersGameData>();
        players->players.resize(count);
        m_session.DispatchMsg(std::move(players));
        quick.OnNetEvent(m_session, MSG_NEV_PLAYERS_CHANGED, nullptr);
    }

    void Listed(CNetQuickStart& quick, std::vector<TGameListEntry> games)
    {
        TNM_GamesList list;
        list.games = std::move(games);
        quick.OnNetEvent(m_session, MSG_NEV_RECEIVED_GAME_LIST, &list);
    }

    static TGameListEntry Game(uint32_t id, const char* battle)
    {
        TGameListEntry game;
        game.name = "Game";
        game.battle = battle;
        game.a = id;
        game.b = 1;
        return game;
    }

    TNetSettings m_settings;
    TSent m_sent;
    CNetSession m_session;
};

TEST_F(NetQuickStartFixture, TheCreatorAsksForItsBattleAndStartsOnceTheSecondPlayerIsIn)
{
    CNetQuickStart quick = Start(true);
    quick.OnNetEvent(m_session, MSG_NEV_CONNECTED, nullptr);
    EXPECT_EQ(quick.Step(), 1);
    ASSERT_EQ(m_sent.ids, std::vector<uint32_t>{NETMSG_CREATE_GAME});
    EXPECT_EQ(m_sent.createdBattle, "01_FirstLight.BAT");
    EXPECT_EQ(m_sent.createdPlayers, 2u);
    EXPECT_EQ(m_sent.createdCheck, kBattleCheck);

    // The server answers a create with the room first, then the game's id.
    quick.OnNetEvent(m_session, MSG_NEV_JOINED_TO_GAME, nullptr);
    quick.OnNetEvent(m_session, MSG_NEV_GAME_CREATED, nullptr);
    EXPECT_EQ(quick.Step(), 5);
    PlayersIn(quick, 1);
    EXPECT_EQ(m_sent.ids.size(), 1u) << "started alone";
    PlayersIn(quick, 2);
    EXPECT_EQ(quick.Step(), 6);
    EXPECT_EQ(m_sent.ids.back(), NETMSG_START_GAME);
    // A second change of the room starts nothing more.
    PlayersIn(quick, 2);
    EXPECT_EQ(m_sent.ids.size(), 2u);
    EXPECT_FALSE(quick.GameStarted());
    quick.OnNetEvent(m_session, MSG_NEV_GAME_STARTED, nullptr);
    EXPECT_TRUE(quick.GameStarted());
    EXPECT_FALSE(quick.Failed());
}

TEST_F(NetQuickStartFixture, TheCreatorAsksForTheRoomItNeedsAndWaitsUntilItIsFull)
{
    CNetQuickStart quick = Start(true, 3);
    quick.OnNetEvent(m_session, MSG_NEV_CONNECTED, nullptr);
    EXPECT_EQ(m_sent.createdPlayers, 3u);
    quick.OnNetEvent(m_session, MSG_NEV_JOINED_TO_GAME, nullptr);
    quick.OnNetEvent(m_session, MSG_NEV_GAME_CREATED, nullptr);
    PlayersIn(quick, 2);
    EXPECT_EQ(m_sent.ids.size(), 1u) << "started with a player missing";
    EXPECT_EQ(quick.Step(), 5);
    PlayersIn(quick, 3);
    EXPECT_EQ(m_sent.ids.back(), NETMSG_START_GAME);
    EXPECT_EQ(quick.Step(), 6);
}

TEST_F(NetQuickStartFixture, TheJoinerWaitsForAGameJoinsTheFirstAndPlaysItsBattle)
{
    CNetQuickStart quick = Start(false);
    quick.OnNetEvent(m_session, MSG_NEV_CONNECTED, nullptr);
    EXPECT_EQ(quick.Step(), 2);
    EXPECT_EQ(m_sent.ids, (std::vector<uint32_t>{NETMSG_SKIP_MENUS, NETMSG_REQUEST_GAMES}));
    // An empty list: the joiner waits for a game to be announced.
    Listed(quick, {});
    EXPECT_EQ(m_sent.ids.size(), 2u);
    Listed(quick, {Game(7, "02_River.BAT"), Game(9, "01_FirstLight.BAT")});
    EXPECT_EQ(quick.Step(), 3);
    EXPECT_EQ(m_sent.ids.back(), NETMSG_WANT_TO_JOIN_GAME);
    EXPECT_EQ(m_sent.joinedGame, 7u);
    EXPECT_EQ(quick.Battle(), "02_River.BAT");
    // A list pushed while the join is on its way asks for nothing more.
    Listed(quick, {Game(11, "03_Hills.BAT")});
    EXPECT_EQ(m_sent.ids.size(), 3u);
    quick.OnNetEvent(m_session, MSG_NEV_JOINED_TO_GAME, nullptr);
    EXPECT_EQ(quick.Step(), 6);
    PlayersIn(quick, 2);
    EXPECT_EQ(m_sent.ids.size(), 3u) << "only the creator starts the game";
    quick.OnNetEvent(m_session, MSG_NEV_GAME_STARTED, nullptr);
    EXPECT_TRUE(quick.GameStarted());
}

TEST_F(NetQuickStartFixture, ARefusedJoinWaitsForTheNextGameAnnounced)
{
    CNetQuickStart quick = Start(false);
    quick.OnNetEvent(m_session, MSG_NEV_CONNECTED, nullptr);
    Listed(quick, {Game(7, "01_FirstLight.BAT")});
    quick.OnNetEvent(m_session, MSG_NEV_PLAYER_REJECTED, nullptr);
    EXPECT_EQ(quick.Step(), 2);
    EXPECT_FALSE(quick.Failed());
    Listed(quick, {Game(8, "01_FirstLight.BAT")});
    EXPECT_EQ(m_sent.joinedGame, 8u);
}

TEST_F(NetQuickStartFixture, AListedBattleThatIsNoPlainFileNameIsNeverJoined)
{
    for (const char* battle : {"../SETUP/SetupDev.DTB", "WORLD/01_FirstLight.BAT", "..\\x.BAT", "a..BAT", ""})
    {
        SCOPED_TRACE(battle);
        m_sent.ids.clear();
        CNetQuickStart quick = Start(false);
        quick.OnNetEvent(m_session, MSG_NEV_CONNECTED, nullptr);
        Listed(quick, {Game(7, battle)});
        EXPECT_TRUE(quick.Failed());
        EXPECT_EQ(quick.Battle(), "01_FirstLight.BAT");
        EXPECT_EQ(m_sent.ids, (std::vector<uint32_t>{NETMSG_SKIP_MENUS, NETMSG_REQUEST_GAMES}));
    }
}

TEST_F(NetQuickStartFixture, EveryWayOfMissingTheGameFailsWithItsReason)
{
    const struct
    {
        int32_t kind;
        const char* reason;
    } cases[] = {
        {MSG_NEV_WRONG_VERSION, "another version"},
        {MSG_NEV_SERVER_NOT_FOUND, "cannot be reached"},
        {MSG_NEV_CONNECTION_LOST, "was lost"},
        {MSG_NEV_GAME_TERMINATED, "creator left"},
    };
    for (const auto& c : cases)
    {
        CNetQuickStart quick = Start(false);
        quick.OnNetEvent(m_session, MSG_NEV_CONNECTED, nullptr);
        quick.OnNetEvent(m_session, c.kind, nullptr);
        EXPECT_TRUE(quick.Failed()) << c.kind;
        EXPECT_NE(quick.Error().find(c.reason), std::string::npos) << quick.Error();
        EXPECT_FALSE(quick.GameStarted());
    }
}
} // namespace
