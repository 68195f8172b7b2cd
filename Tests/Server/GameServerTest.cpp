// The game server's logic against scripted clients: connecting, the rooms, the lockstep turns,
// the synchronisation checks, the relays, leaving and bad clients.
#include "Net/TurnSenders.h"
#include "ScriptedClients.h"

#include <algorithm>

namespace
{
using IdList = std::vector<uint32_t>;

// The client is connected without a login so that it can send version "1.0" itself. The answer has
// to be queued before the close, or the player would never learn that the server runs "1.1".
TEST_F(CServerTest, AWrongVersionIsToldTheServersVersionAndDropped)
{
    const uint32_t id = server.Connect(now);
    TNM_NotifPlayerData data;
    data.nick = "Old";
    data.version = "1.0";
    Send(id, data);
    const auto answer = Only<TNM_WrongGameVersionWInfo>(id);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->info, "1.1");
    EXPECT_TRUE(link.closed.contains(id));
    EXPECT_EQ(server.ClientCount(), 0u);
}

// The creator gets four messages in a fixed order: the joined room, the created room's number, its
// own place and side, then the player list. The number must agree in the entry, in GAME_CREATED
// and in the log.
TEST_F(CServerTest, CreatingARoomTellsTheCreatorItsRoomPlaceAndPlayers)
{
    const uint32_t anna = Login("Anna", 1);
    TNM_CreateGame create;
    create.name = "Dawn";
    create.battle = kBattle;
    create.shortText = "secret";
    create.setting2 = 4242;
    Send(anna, create);
    const auto got = link.Take(anna);
    ASSERT_EQ(got.size(), 4u);
    // Each id is asserted before the message is cast to its type, since the static_cast itself
    // checks nothing.
    ASSERT_EQ(got[0]->id, NETMSG_JOINED_TO_GAME);
    const TGameListEntry& entry = static_cast<const TNM_JoinedToGame&>(*got[0]).game;
    EXPECT_EQ(entry.name, "Dawn");
    EXPECT_EQ(entry.battle, kBattle);
    EXPECT_EQ(entry.creator, "Anna");
    EXPECT_EQ(entry.shortText, "secret");
    EXPECT_EQ(entry.b, 1u);
    EXPECT_EQ(entry.c, 2u);
    EXPECT_EQ(entry.d, 4242u);
    ASSERT_EQ(got[1]->id, NETMSG_GAME_CREATED);
    EXPECT_EQ(static_cast<const TNM_GameCreated&>(*got[1]).value, entry.a);
    ASSERT_EQ(got[2]->id, NETMSG_SET_PLAYER_GAME_DATA);
    // The creator sits in place 0 and keeps side 1, the side it logged in with. Place and side are
    // separate numbers.
    EXPECT_EQ(static_cast<const TNM_SetPlayerGameData&>(*got[2]).first, 0u);
    EXPECT_EQ(static_cast<const TNM_SetPlayerGameData&>(*got[2]).second, 1u);
    ASSERT_EQ(got[3]->id, NETMSG_NOTIF_PLAYERS_GAME_DATA);
    const auto& players = static_cast<const TNM_NotifPlayersGameData&>(*got[3]).players;
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0].name, "Anna");
    EXPECT_EQ(players[0].slot, 1u);
    EXPECT_TRUE(Logged("room " + std::to_string(entry.a) + " created by client " + std::to_string(anna) +
                       ": \"Dawn\" on \"" + kBattle + "\""));
}

TEST_F(CServerTest, TheListIsFilteredByBattleAndAnyBattleListsEveryOpenGameAndTheNoPasswordOneOnlyOpenOnes)
{
    // Exactly twenty characters, so a password cut short on its way through the create request or
    // the list would show in the comparison below.
    const std::string password = "twenty-characters-pw";
    const uint32_t first = Create(Login("Anna"), kBattle);
    const uint32_t second = Create(Login("Carl"), "02_River.BAT", password);
    const uint32_t viewer = Login("Dora");
    struct TCase
    {
        const char* filter;
        IdList rooms;
    };
    // Rooms are expected in the order they were created. The two ANYBATTLE words are filters of
    // their own, not battle names: the first returns both rooms, the second leaves out Carl's
    // because it has a password.
    const TCase cases[] = {
        {kBattle, {first}},  {"02_river.bat", {second}}, // battle names are compared without regard to case
        {"03_None.BAT", {}}, {"ANYBATTLE", {first, second}}, {"ANYBATTLE_NOPASSWORD", {first}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.filter);
        TNM_RequestGames request;
        request.filter2 = c.filter;
        Send(viewer, request);
        const auto list = Only<TNM_GamesList>(viewer);
        ASSERT_TRUE(list);
        IdList rooms;
        for (const TGameListEntry& game : list->games)
        {
            rooms.push_back(game.a);
            // The password comes through the create request and the list whole.
            EXPECT_EQ(game.shortText, game.a == second ? password : std::string());
        }
        EXPECT_EQ(rooms, c.rooms);
    }
}

// Anna holds side 0, so Bert gets side 1 although he asked for 0. He takes place 1 and gets three
// messages, with no GAME_CREATED among them; Anna is sent only the new player list, as her own
// place did not change.
TEST_F(CServerTest, AJoinerIsSeatedOnTheFreeSideAndTheRoomIsTold)
{
    const uint32_t anna = Login("Anna", 0);
    const uint32_t room = Create(anna);
    const uint32_t bert = Login("Bert", 0); // asks for the creator's side
    Join(bert, room);
    const auto got = link.Take(bert);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_EQ(got[0]->id, NETMSG_JOINED_TO_GAME);
    EXPECT_EQ(static_cast<const TNM_JoinedToGame&>(*got[0]).game.a, room);
    EXPECT_EQ(static_cast<const TNM_JoinedToGame&>(*got[0]).game.b, 2u);
    ASSERT_EQ(got[1]->id, NETMSG_SET_PLAYER_GAME_DATA);
    EXPECT_EQ(static_cast<const TNM_SetPlayerGameData&>(*got[1]).first, 1u);
    EXPECT_EQ(static_cast<const TNM_SetPlayerGameData&>(*got[1]).second, 1u);
    EXPECT_EQ(got[2]->id, NETMSG_NOTIF_PLAYERS_GAME_DATA);
    const auto players = Only<TNM_NotifPlayersGameData>(anna);
    ASSERT_TRUE(players);
    ASSERT_EQ(players->players.size(), 2u);
    EXPECT_EQ(players->players[0].name, "Anna");
    EXPECT_EQ(players->players[1].name, "Bert");
    EXPECT_EQ(players->players[1].slot, 1u);
}

// A refusal costs the late player nothing but the answer, and the room must not notice it. A full
// or started room and an unknown number all give PLAYER_REJECTED; only differing data gives
// WRONG_VERSION.
TEST_F(CServerTest, AJoinThatCannotBeIsRefused)
{
    struct TCase
    {
        const char* name;
        bool full, started, unknown;
        uint32_t checksum;
        uint32_t answer;
    };
    // The started case also needs the full flag, because a room with one player does not start.
    const TCase cases[] = {
        {"full room", true, false, false, kDataChecksum, NETMSG_PLAYER_REJECTED},
        {"started game", true, true, false, kDataChecksum, NETMSG_PLAYER_REJECTED},
        {"unknown room", false, false, true, kDataChecksum, NETMSG_PLAYER_REJECTED},
        {"other data", false, false, false, kDataChecksum + 1, NETMSG_WRONG_VERSION},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const uint32_t creator = Login("Anna");
        const uint32_t room = Create(creator);
        if (c.full)
        {
            Join(Login("Bert"), room);
            // The creator's messages about Bert's join are thrown away here, and those about the
            // start further down, so that anything found at the end could only come from the late
            // player's attempt.
            link.Take(creator);
        }
        if (c.started)
        {
            Send(creator, TNM_StartGame());
            link.Take(creator);
        }
        // The checksum is given at login but only judged at the join: a client with other data
        // still reaches the lobby.
        const uint32_t late = Login("Late", 0, c.checksum);
        // Rooms of the earlier cases stay open on the same server, so the unknown number is set
        // far above the newest one instead of just beside it.
        Join(late, c.unknown ? room + 100 : room);
        EXPECT_EQ(Ids(late), IdList{c.answer});
        EXPECT_EQ(Ids(creator), IdList{}) << "the room heard of a player it never got";
        EXPECT_FALSE(link.closed.contains(late)) << "a refused player stays in the lobby";
    }
}

// With two players and two sides, taking the other's side has to move both, or they would share
// one. Bert goes from 1 to 0 and Anna from 0 to 1.
TEST_F(CServerTest, ASideTakenByTheOtherPlayerIsSwapped)
{
    const uint32_t anna = Login("Anna", 0);
    const uint32_t room = Create(anna);
    const uint32_t bert = Login("Bert", 1);
    Join(bert, room);
    link.Take(anna);
    link.Take(bert);
    TNM_SetPlayerGameData side;
    side.first = 1;
    side.second = 0;
    Send(bert, side);
    for (uint32_t client : {anna, bert})
    {
        const auto got = link.Take(client);
        ASSERT_EQ(got.size(), 2u);
        ASSERT_EQ(got[0]->id, NETMSG_SET_PLAYER_GAME_DATA);
        // This message is personal: each client reads its own place and its own new side from it.
        // The list that follows is the same for both.
        const auto& place = static_cast<const TNM_SetPlayerGameData&>(*got[0]);
        EXPECT_EQ(place.first, client == anna ? 0u : 1u);
        EXPECT_EQ(place.second, client == anna ? 1u : 0u);
        ASSERT_EQ(got[1]->id, NETMSG_NOTIF_PLAYERS_GAME_DATA);
        const auto& players = static_cast<const TNM_NotifPlayersGameData&>(*got[1]).players;
        ASSERT_EQ(players.size(), 2u);
        EXPECT_EQ(players[0].slot, 1u);
        EXPECT_EQ(players[1].slot, 0u);
    }
}

// Sides are 0 for the Allies and 1 for the Axis. A larger number is replaced by 0 at login, but in
// the room the request is ignored: no message goes out and the sender stays connected.
TEST_F(CServerTest, ASideBeyondTheAxisIsNeverGiven)
{
    // Asked for at login, the side is the Allies'; asked for in the room, nothing changes.
    const uint32_t anna = Login("Anna", 7);
    const uint32_t room = Create(anna);
    const uint32_t bert = Login("Bert", 1);
    Join(bert, room);
    link.Take(anna);
    link.Take(bert);
    TNM_SetPlayerGameData side;
    side.first = 1;
    // The largest 32-bit value would turn into -1 if it were read as signed, so it also checks
    // that the upper bound holds for it.
    side.second = 0xFFFFFFFFu;
    Send(bert, side);
    EXPECT_EQ(Ids(anna), IdList{}) << "the room heard of a side nobody may hold";
    EXPECT_EQ(Ids(bert), IdList{});
    EXPECT_FALSE(link.closed.contains(bert));
    // A fair wish still swaps: Anna, seated as the Allies, takes Bert's Axis.
    side.second = 0;
    Send(bert, side);
    const auto got = link.Take(anna);
    ASSERT_EQ(got.size(), 2u);
    ASSERT_EQ(got[0]->id, NETMSG_SET_PLAYER_GAME_DATA);
    EXPECT_EQ(static_cast<const TNM_SetPlayerGameData&>(*got[0]).second, 1u);
}

// The same start message is sent three times: by the creator alone, by the joiner, and by the
// creator with both players in. Only the last takes effect, and both players then receive its
// order delay and settings unchanged.
TEST_F(CServerTest, OnlyTheCreatorStartsAndOnlyWithBothPlayersIn)
{
    const uint32_t anna = Login("Anna");
    const uint32_t room = Create(anna);
    TNM_StartGame start;
    start.orderDelay = 4;
    start.settings.option2 = 1;
    start.settings.setting5 = 12;
    start.settings.setting6 = 0.75f;
    Send(anna, start);
    EXPECT_EQ(Ids(anna), IdList{}) << "a room of one does not start";
    const uint32_t bert = Login("Bert");
    Join(bert, room);
    link.Take(anna);
    link.Take(bert);
    Send(bert, start);
    EXPECT_EQ(Ids(anna), IdList{}) << "the joiner cannot start";
    Send(anna, start);
    for (uint32_t client : {anna, bert})
    {
        const auto started = Only<TNM_GameStarted>(client);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->orderDelay, 4u);
        EXPECT_EQ(started->settings, start.settings);
    }
    EXPECT_TRUE(Logged("room " + std::to_string(room) + " started"));
}

// A turn is held back until both bundles are in, then one merged bundle goes to both. The order of
// arrival must not matter, since both machines have to carry out the same orders in the same
// sequence: the creator's bytes come first even though the joiner sent first.
TEST_F(CServerTest, BothGetOneBundleAfterBothGaveTheTurnCreatorsOrdersFirst)
{
    uint32_t anna = 0, bert = 0, room = 0;
    StartGame(anna, bert, room);
    // The joiner is first: nothing goes out yet. Its ping word claims all the orders for the
    // creator, on the joiner's side: the server's word replaces it.
    TNM_GameOrders joiners;
    joiners.turn = 5;
    joiners.bundle.count = 1;
    joiners.bundle.bytes = {0xB1, 0xB2};
    joiners.ping = PackTurnSenders(3, 1, 1);
    Send(bert, joiners);
    EXPECT_EQ(Ids(anna), IdList{});
    EXPECT_EQ(Ids(bert), IdList{});
    // Two orders in three bytes: count and byte length are independent, so the merged bundle has 2
    // + 1 = 3 orders in 3 + 2 = 5 bytes.
    Orders(anna, 5, {0xA1, 0xA2, 0xA3}, 2);
    for (uint32_t client : {anna, bert})
    {
        const auto merged = Only<TNM_GameOrders>(client);
        ASSERT_TRUE(merged);
        EXPECT_EQ(merged->turn, 5u);
        EXPECT_EQ(merged->bundle.count, 3u);
        EXPECT_EQ(merged->bundle.bytes, (std::vector<uint8_t>{0xA1, 0xA2, 0xA3, 0xB1, 0xB2}));
        // The senders: the creator's two orders first, the creator on side 0, the joiner on 1.
        const std::optional<TTurnSenders> senders = UnpackTurnSenders(merged->ping, merged->bundle.count);
        // The merged ping word is unpacked against the merged count of 3. A first count of 2
        // leaves the third order to the joiner.
        ASSERT_TRUE(senders);
        EXPECT_EQ(senders->firstCount, 2u);
        EXPECT_EQ(senders->sides[0], 0);
        EXPECT_EQ(senders->sides[1], 1);
    }
    // A player ahead by several turns gets each turn as soon as the other gives it.
    Orders(anna, 6);
    // Turns 6 and 7 of the creator wait on the server together. The joiner's turn 6 must release
    // only the sixth, and its turn 7 the next.
    Orders(anna, 7);
    Orders(bert, 6);
    const auto sixth = Only<TNM_GameOrders>(bert);
    ASSERT_TRUE(sixth);
    EXPECT_EQ(sixth->turn, 6u);
    Orders(bert, 7);
    EXPECT_EQ(Only<TNM_GameOrders>(bert)->turn, 7u);
}

// Each player's turns must rise by exactly one, and a bundle may take at most half of the space,
// because two of them are joined in one message. Whoever breaks either rule is dropped, and the
// opponent is told the leaver's place, here 0 for the creator.
TEST_F(CServerTest, OrdersOutOfTurnOrderOrTooLargeDropTheirSender)
{
    struct TCase
    {
        const char* name;
        uint32_t secondTurn;
        size_t bytes;
    };
    const TCase cases[] = {
        {"a turn skipped", 7, 0},
        {"a turn repeated", 5, 0},
        {"more than half a frame", 6, kMaxBundleBytes / 2 + 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t anna = 0, bert = 0, room = 0;
        StartGame(anna, bert, room);
        // A valid turn 5 comes first, so turn 6 is due. Then 7 skips one, 5 repeats one, and the
        // third case names the right turn and fails on its size alone.
        Orders(anna, 5);
        Orders(anna, c.secondTurn, std::vector<uint8_t>(c.bytes, 0));
        EXPECT_TRUE(link.closed.contains(anna));
        EXPECT_FALSE(link.closed.contains(bert));
        const auto gone = Only<TNM_OpponentDisconnected>(bert);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->value, 0u);
    }
}

// The room's first turn is the start's (the order delay's empty turns, then the next): a first
// bundle naming any other drops its sender alone, and the other player's turns go on.
TEST_F(CServerTest, TheFirstTurnIsFixedByTheStartAndAFirstBundleNamingAnotherDropsItsSender)
{
    struct TCase
    {
        const char* what;
        bool joinerSends;
        uint32_t turn;
    };
    // Turn 5 is the first one due, after the four empty turns of the order delay. The numbers 4
    // and 6 test both neighbours, and 9999 shows that a far turn is not taken as a new starting
    // point.
    const TCase cases[] = {
        {"the joiner's first bundle far ahead", true, 9999},
        {"the joiner's first bundle one early", true, 4},
        {"the joiner's first bundle one late", true, 6},
        {"the creator's first bundle far ahead", false, 9999},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint32_t anna = 0, bert = 0, room = 0;
        StartGame(anna, bert, room);
        const uint32_t rogue = c.joinerSends ? bert : anna, other = c.joinerSends ? anna : bert;
        Orders(rogue, c.turn);
        EXPECT_TRUE(link.closed.contains(rogue));
        EXPECT_TRUE(Logged("client " + std::to_string(rogue) + " dropped: orders of turn " + std::to_string(c.turn) +
                           " when turn 5 was due"));
        const auto gone = Only<TNM_OpponentDisconnected>(other);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->value, c.joinerSends ? 1u : 0u);
        // The remaining player sends two turns in a row with no partner to answer them; both must
        // be accepted, not only the one already due.
        Orders(other, 5);
        Orders(other, 6);
        EXPECT_FALSE(link.closed.contains(other));
        // Closed clients and log lines are kept across cases, so they are cleared to let the next
        // case judge only its own.
        link.closed.clear();
        log.clear();
    }
}

// The wait starts with the first bundle of a turn, and the player whose bundle is lacking is the
// one reported. Anna gave turn 5, so the reports name place 1, Bert.
TEST_F(CServerTest, APlayerBehindIsReportedLaggingAndCaughtUp)
{
    uint32_t anna = 0, bert = 0, room = 0;
    StartGame(anna, bert, room);
    Orders(anna, 5);
    struct TStep
    {
        double at;
        IdList states; // lag states told to both, for the joiner
    };
    // State 1 is told at half a second and state 2 at two seconds. The times just before each
    // limit expect nothing, and 3.0 shows that a state already told is not repeated.
    const TStep steps[] = {{0.4, {}}, {0.5, {1}}, {1.9, {}}, {2.0, {2}}, {3.0, {}}};
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.at);
        now = step.at;
        server.Update(now);
        for (uint32_t client : {anna, bert})
        {
            IdList states;
            for (const auto& msg : link.Take(client))
            {
                ASSERT_EQ(msg->id, NETMSG_PLAYER_LAGGING);
                const auto& lagging = static_cast<const TNM_PlayerLagging&>(*msg);
                EXPECT_EQ(lagging.first, 1u);
                states.push_back(lagging.second);
            }
            EXPECT_EQ(states, step.states);
        }
    }
    Orders(bert, 5);
    for (uint32_t client : {anna, bert})
    {
        // Bert's bundle completes the turn, so the merged orders go out first and the lag message
        // that ends the report follows.
        EXPECT_EQ(Ids(client), (IdList{NETMSG_GAME_ORDERS, NETMSG_PLAYER_LAGGING}));
    }
    server.Update(now + 0.1);
    EXPECT_EQ(Ids(anna), IdList{});
    // The told state was 0: the next wait is measured from the next turn's first bundle.
    Orders(bert, 6);
    // Bert gave turn 6 at 3.0, so at 3.6 Anna has been missing for 0.6 seconds, past the first
    // limit but short of the second. Place 0 with state 1 shows that the roles turn round and the
    // wait began afresh.
    now += 0.6;
    server.Update(now);
    const auto lagging = Only<TNM_PlayerLagging>(anna);
    ASSERT_TRUE(lagging);
    EXPECT_EQ(lagging->first, 0u);
    EXPECT_EQ(lagging->second, 1u);
}

// Each player reports a checksum or a set of records per turn, and the server compares the two
// reports once both are there. The first difference is sent to both players with its turn; later
// ones are still compared but no longer announced.
TEST_F(CServerTest, SyncChecksAreComparedPerTurnAndADifferenceIsToldOnce)
{
    uint32_t anna = 0, bert = 0, room = 0;
    StartGame(anna, bert, room);
    const std::string roomText = "room " + std::to_string(room);
    auto simple = [&](uint32_t client, uint32_t turn, uint32_t checksum)
    {
        TNM_CheckSynqSimple check;
        check.first = turn;
        check.second = checksum;
        Send(client, check);
    };
    auto full = [&](uint32_t client, uint32_t turn, float x)
    {
        TNM_CheckSynq check;
        check.turn = turn;
        check.records.resize(3);
        // Just one coordinate in the last of three records is varied, so a comparison that looked
        // only at the count or the first record would miss the difference.
        check.records[2].position[0] = x;
        Send(client, check);
    };
    // Anna reports two turns before Bert reports any. The server has to keep both and match them
    // by turn number, not with the latest report.
    simple(anna, 1, 100);
    simple(anna, 2, 200);
    simple(bert, 1, 100);
    simple(bert, 2, 200);
    full(anna, 3, 1.0f);
    full(bert, 3, 1.0f);
    for (const char* turn : {"1", "2", "3"})
        EXPECT_TRUE(Logged(roomText + " turn " + turn + " compared")) << turn;
    EXPECT_EQ(Ids(anna), IdList{});

    // Bert reports 1.0 and Anna 1.5 for turn 4, which breaks the sync there. Turn 5 differs too, 1
    // against 2, but it only gets its log line, so the value told below stays 4.
    full(bert, 4, 1.0f);
    full(anna, 4, 1.5f);
    simple(anna, 5, 1);
    simple(bert, 5, 2);
    EXPECT_TRUE(Logged(roomText + " sync lost at turn 4"));
    EXPECT_FALSE(Logged(roomText + " sync lost at turn 5"));
    EXPECT_TRUE(Logged(roomText + " turn 5 compared"));
    for (uint32_t client : {anna, bert})
    {
        const auto lost = Only<TNM_SyncLost>(client);
        ASSERT_TRUE(lost);
        EXPECT_EQ(lost->value, 4u);
    }
}

// Chat, ping notices and readiness go to the other player only; a deployment change and a
// surrender also come back to their sender. A client outside the room receives none of them.
TEST_F(CServerTest, MessagesAreRelayedToTheOthersOrTheWholeRoom)
{
    struct TCase
    {
        uint32_t id;
        bool toSender;
    };
    const TCase cases[] = {
        {NETMSG_CHAT, false},
        {NETMSG_NOTIFY_PING, false},
        {NETMSG_PLAYER_READY, false},
        {NETMSG_INIT_DEPLOY_CHANGE, true},
        {NETMSG_OPPONENT_SURRENDERED, true},
    };
    const uint32_t anna = Login("Anna");
    const uint32_t room = Create(anna);
    const uint32_t bert = Login("Bert");
    Join(bert, room);
    const uint32_t outsider = Login("Olga");
    link.Take(anna);
    link.Take(bert);
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.id);
        // The message is created from its id with default contents, which is enough here because
        // only the routing is checked.
        Send(bert, *CreateNetMsg(c.id));
        EXPECT_EQ(Ids(anna), IdList{c.id});
        EXPECT_EQ(Ids(bert), c.toSender ? IdList{c.id} : IdList{});
        EXPECT_EQ(Ids(outsider), IdList{});
    }
    // A chat line and a ping notice that claim the creator's place and name carry the sender's.
    TNM_Chat chat;
    chat.playerIndex = 0;
    chat.nick = "Anna";
    chat.text = "hello";
    Send(bert, chat);
    const auto heard = Only<TNM_Chat>(anna);
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->playerIndex, 1u);
    EXPECT_EQ(heard->nick, "Bert");
    EXPECT_EQ(heard->text, "hello");
    TNM_NotifyPing ping;
    // The claimed place 0 is overwritten with Bert's place 1, while the ping value 999 passes
    // unchanged.
    ping.first = 0;
    ping.second = 999;
    Send(bert, ping);
    const auto told = Only<TNM_NotifyPing>(anna);
    ASSERT_TRUE(told);
    EXPECT_EQ(told->first, 1u);
    EXPECT_EQ(told->second, 999u);
}

// The briefing's readiness: each player's is passed to the other under its own place, and the
// all-ready that starts the battle goes out only from the creator once both were ready after the
// start; any other is refused and reaches nobody.
TEST_F(CServerTest, AllPlayersReadyGoesOutOnlyFromTheCreatorAfterBothWereReady)
{
    const uint32_t anna = Login("Anna");
    const uint32_t room = Create(anna);
    const uint32_t bert = Login("Bert", 1);
    Join(bert, room);
    link.Take(anna);
    link.Take(bert);
    // Readiness and all-ready share one message type and differ only in the id, so one helper
    // builds both. The value is the place the sender claims, which need not be its own.
    auto send = [&](uint32_t client, uint32_t id, uint32_t value)
    {
        TNM_PlayerReady msg(id);
        msg.value = value;
        Send(client, msg);
    };
    // Readiness in the room before the start counts for nothing.
    send(anna, NETMSG_PLAYER_READY, 0);
    send(bert, NETMSG_PLAYER_READY, 1);
    TNM_StartGame start;
    start.orderDelay = 4;
    Send(anna, start);
    link.Take(anna);
    link.Take(bert);
    struct TStep
    {
        const char* what;
        uint32_t from, id, value;
        IdList toAnna, toBert;
        std::vector<uint32_t> values; // the value each received message carries, Anna's first
    };
    // The steps build on each other, so their order matters. Bert's readiness claims place 0 and
    // arrives as 1; the creator's all-ready is still refused until Anna's own readiness is in. The
    // last one is sent with 5 and reaches both players as 0, the creator's place.
    const TStep steps[] = {
        {"the joiner's all-ready", bert, NETMSG_ALL_PLAYERS_READY, 0, {}, {}, {}},
        {"the creator's all-ready before anyone is ready", anna, NETMSG_ALL_PLAYERS_READY, 0, {}, {}, {}},
        {"the joiner's readiness under the creator's place",
         bert,
         NETMSG_PLAYER_READY,
         0,
         {NETMSG_PLAYER_READY},
         {},
         {1}},
        {"the creator's all-ready before its own readiness", anna, NETMSG_ALL_PLAYERS_READY, 0, {}, {}, {}},
        {"the joiner's all-ready once it is ready", bert, NETMSG_ALL_PLAYERS_READY, 1, {}, {}, {}},
        {"the creator's readiness", anna, NETMSG_PLAYER_READY, 0, {}, {NETMSG_PLAYER_READY}, {0}},
        {"the joiner's all-ready once both are ready", bert, NETMSG_ALL_PLAYERS_READY, 1, {}, {}, {}},
        {"the creator's all-ready",
         anna,
         NETMSG_ALL_PLAYERS_READY,
         5,
         {NETMSG_ALL_PLAYERS_READY},
         {NETMSG_ALL_PLAYERS_READY},
         {0, 0}},
    };
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.what);
        send(step.from, step.id, step.value);
        std::vector<uint32_t> values;
        IdList ids[2];
        // Anna's messages are taken before Bert's, which fixes the order of the collected values
        // to match the table.
        for (int i = 0; i < 2; ++i)
            for (const auto& msg : link.Take(i == 0 ? anna : bert))
            {
                ids[i].push_back(msg->id);
                values.push_back(static_cast<const TNM_PlayerReady&>(*msg).value);
            }
        EXPECT_EQ(ids[0], step.toAnna);
        EXPECT_EQ(ids[1], step.toBert);
        EXPECT_EQ(values, step.values);
        // A refused all-ready is logged and ignored; unlike orders out of turn, it does not cost
        // the sender its connection.
        EXPECT_TRUE(link.closed.empty());
    }
    EXPECT_TRUE(Logged("client " + std::to_string(bert) +
                       " refused all players ready: only the creator says all players are ready"));
    EXPECT_TRUE(
        Logged("client " + std::to_string(anna) + " refused all players ready: not every player said it is ready"));
}

// What a player has relayed is charged to it: a flood drops the flooder, never the one it floods,
// while a steady talker within the refill rate talks on for as long as it likes.
TEST_F(CServerTest, ARelayFloodDropsItsSenderAndTheOtherPlaysOn)
{
    TNM_Chat line;
    line.nick = "Bert"; // as the server passes it on
    line.text = std::string(500, 'x');
    // The size of the whole frame counts, not just the text. The nickname is already the one the
    // server puts in, so the frame sent and the frame relayed are equally long.
    const double lineBytes = static_cast<double>(Frame(line).size());
    struct TCase
    {
        const char* what;
        double secondsApart;
        bool dropped;
    };
    // With no time between lines the allowance only shrinks. In the second case each gap refills
    // 1.1 times a line's size, so the same amount of chat never uses it up.
    const TCase cases[] = {
        {"four times the allowance at once", 0.0, true},
        {"four times the allowance within the refill rate", lineBytes / CGameServer::kRelayBytesPerSecond * 1.1, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        uint32_t anna = 0, bert = 0, room = 0;
        StartGame(anna, bert, room);
        size_t received = 0;
        // Four times the burst of 262144 bytes, in lines of a little over 500 bytes, comes to
        // about two thousand lines. The loop stops early once the sender is dropped.
        const int lines = static_cast<int>(4.0 * CGameServer::kRelayBurstBytes / lineBytes);
        for (int i = 0; i < lines && !link.closed.contains(bert); ++i)
        {
            now += c.secondsApart;
            Send(bert, line);
            // Only chat is counted, because Anna's messages also include the notice that Bert was
            // disconnected.
            for (const auto& msg : link.Take(anna))
                received += msg->id == NETMSG_CHAT ? 1 : 0;
        }
        EXPECT_EQ(link.closed.contains(bert), c.dropped);
        EXPECT_FALSE(link.closed.contains(anna));
        if (c.dropped)
        {
            // These two bounds pin the limit to a single line: everything received fits in the
            // burst, and one more line would have gone over it. Dropping the sender too early
            // fails the second check, too late the first.
            EXPECT_LE(static_cast<double>(received) * lineBytes, CGameServer::kRelayBurstBytes);
            EXPECT_GT(static_cast<double>(received + 1) * lineBytes, CGameServer::kRelayBurstBytes);
            EXPECT_TRUE(Logged("client " + std::to_string(bert) + " dropped: more than 262144 bytes relayed at once"));
        }
        else
        {
            EXPECT_EQ(received, static_cast<size_t>(lines));
        }
        // The flooded player's game goes on: its turn is taken, and it is told the other left.
        Orders(anna, 5);
        EXPECT_FALSE(link.closed.contains(anna));
        link.closed.clear();
        log.clear();
    }
}

TEST_F(CServerTest, PingsAreAnsweredAndEndOfBattleIsLogged)
{
    const uint32_t anna = Login("Anna");
    SendPlain(anna, NETMSG_PING);
    EXPECT_EQ(Ids(anna), IdList{NETMSG_PING_ANSWER});
    TNM_EndBattleInfo end;
    end.result = 2;
    end.turnCount = 400;
    // The value lies close to the largest float. Converting it straight to an integer type would
    // be undefined behaviour in C++, so writing the log line must cope with it.
    end.scores[0] = 3.0e38f; // a score no integer holds is logged all the same
    end.scores[1] = 12.0f;
    Send(anna, end);
    EXPECT_EQ(Ids(anna), IdList{});
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::string& l) { return l.find("end of battle") != std::string::npos; }));
}

// What the player left behind hears depends on whether the battle has started and on who leaves.
// In the lobby a leaving joiner only shortens the player list, while a leaving creator ends the
// room; in a started game either one counts as a disconnected opponent.
TEST_F(CServerTest, LeavingTellsTheOneLeftBehind)
{
    struct TCase
    {
        const char* name;
        bool started;
        bool creatorLeaves;
        IdList told; // what the other player gets
    };
    const TCase cases[] = {
        {"joiner leaves the lobby", false, false, {NETMSG_NOTIF_PLAYERS_GAME_DATA}},
        {"creator leaves the lobby", false, true, {NETMSG_GAME_TERMINATED}},
        {"joiner leaves the game", true, false, {NETMSG_OPPONENT_DISCONNECTED}},
        {"creator leaves the game", true, true, {NETMSG_OPPONENT_DISCONNECTED}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t anna = 0, bert = 0, room = 0;
        if (c.started)
            StartGame(anna, bert, room);
        else
        {
            anna = Login("Anna");
            room = Create(anna);
            bert = Login("Bert");
            Join(bert, room);
            link.Take(anna);
            link.Take(bert);
        }
        const uint32_t leaver = c.creatorLeaves ? anna : bert;
        const uint32_t stayer = c.creatorLeaves ? bert : anna;
        server.Disconnect(leaver);
        const auto got = link.Take(stayer);
        IdList ids;
        for (const auto& msg : got)
            ids.push_back(msg->id);
        EXPECT_EQ(ids, c.told);
        // The disconnect notice carries the place of the one who left, 0 for the creator and 1 for
        // the joiner, not that of the receiver.
        if (ids == IdList{NETMSG_OPPONENT_DISCONNECTED})
            EXPECT_EQ(static_cast<const TNM_OneValue&>(*got[0]).value, c.creatorLeaves ? 0u : 1u);
        if (ids == IdList{NETMSG_NOTIF_PLAYERS_GAME_DATA})
            EXPECT_EQ(static_cast<const TNM_NotifPlayersGameData&>(*got[0]).players.size(), 1u);
        // Without its creator the lobby room is gone; the joiner may create a room of its own.
        if (c.creatorLeaves && !c.started)
            Create(stayer);
        // The last player leaves as well, so each case ends with an empty room. That makes the
        // totals below exact: no rooms remain, and just the two started cases of the four count as
        // ended games.
        server.Disconnect(stayer);
    }
    EXPECT_EQ(server.RoomCount(), 0u);
    EXPECT_EQ(server.GamesEnded(), 2u) << "each started game ends when its last player leaves";
}

TEST_F(CServerTest, ABadClientIsDroppedAloneAndTheGameGoesOn)
{
    struct TCase
    {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // A frame begins with a two-byte little-endian length that counts the four-byte id and the
    // payload, but not itself. Length 2 is too short for the id, length 4 is an id alone, and
    // length 6 leaves two bytes of payload, too few for message 17. The last frame is well formed
    // but goes in the wrong direction.
    const TCase cases[] = {
        {"a frame shorter than its id", {0x02, 0x00, 0x11, 0x00}},
        {"an id without a message", {0x04, 0x00, 16, 0, 0, 0}},
        {"a payload shorter than its message", {0x06, 0x00, 17, 0, 0, 0, 0x01, 0x00}},
        {"a message only the server sends", Frame(TNetMsg(NETMSG_CONNECTED))},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        uint32_t anna = 0, bert = 0, room = 0;
        StartGame(anna, bert, room);
        const uint32_t watcher = Login("Walt");
        // The raw bytes go straight to Receive, since these frames could not come from a message
        // object.
        server.Receive(bert, c.bytes.data(), c.bytes.size(), now);
        EXPECT_TRUE(link.closed.contains(bert));
        EXPECT_FALSE(link.closed.contains(anna));
        EXPECT_FALSE(link.closed.contains(watcher));
        EXPECT_EQ(Ids(anna), IdList{NETMSG_OPPONENT_DISCONNECTED});
        // The watcher sits outside the room; an answered ping shows that the server still serves
        // clients who had no part in the failure.
        SendPlain(watcher, NETMSG_PING);
        EXPECT_EQ(Ids(watcher), IdList{NETMSG_PING_ANSWER});
    }
}

// A ping is answered before login but does not count as one: the create request after it still
// drops the client, and no room may be left behind.
TEST_F(CServerTest, NothingButPlayerDataOrAPingComesFirst)
{
    const uint32_t id = server.Connect(now);
    SendPlain(id, NETMSG_PING);
    EXPECT_EQ(Ids(id), IdList{NETMSG_PING_ANSWER});
    Send(id, TNM_CreateGame());
    EXPECT_TRUE(link.closed.contains(id));
    EXPECT_EQ(server.RoomCount(), 0u);
}

// The shortcut message gets no answer of its own, as no game exists yet. After that each new room
// sends the client the complete list, first one entry and then two, whatever the battle; a client
// that did not send it hears nothing.
TEST_F(CServerTest, AClientThatSentTheShortcutGetsAListWheneverAGameIsCreated)
{
    const uint32_t shortcut = Login("Skip");
    const uint32_t plain = Login("Pia");
    SendPlain(shortcut, NETMSG_SKIP_MENUS);
    EXPECT_EQ(Ids(shortcut), IdList{});
    const uint32_t first = Create(Login("Anna"));
    const auto list = Only<TNM_GamesList>(shortcut);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->games.size(), 1u);
    EXPECT_EQ(list->games[0].a, first);
    Create(Login("Carl"), "02_River.BAT");
    const auto second = Only<TNM_GamesList>(shortcut);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->games.size(), 2u);
    EXPECT_EQ(Ids(plain), IdList{});
}

TEST_F(CServerTest, AQuietClientIsPingedAndDroppedAfterThirtySecondsOfSilence)
{
    const uint32_t quiet = Login("Quiet");
    const uint32_t waiting = Login("Wait"); // sends nothing but answers pings
    struct TStep
    {
        double at;
        bool quietPinged, waitingPinged;
    };
    // Ten seconds of silence bring one ping, and only hearing from the client allows another. The
    // waiting client answers at 10 and is pinged again at 20; the quiet one gets no second ping,
    // and its silence runs on from the login.
    const TStep steps[] = {
        {9.9, false, false}, {10.0, true, true}, {19.9, false, false}, {20.0, false, true}, {29.9, false, false}};
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.at);
        now = step.at;
        server.Update(now);
        EXPECT_EQ(Ids(quiet), step.quietPinged ? IdList{NETMSG_PING} : IdList{});
        EXPECT_EQ(Ids(waiting), step.waitingPinged ? IdList{NETMSG_PING} : IdList{});
        if (step.waitingPinged)
            SendPlain(waiting, NETMSG_PING_ANSWER);
    }
    EXPECT_TRUE(link.closed.empty());
    now = 30.0;
    server.Update(now);
    // At 30 seconds the quiet client is the only one closed: the other answered at 20 and has been
    // silent for just ten seconds.
    EXPECT_EQ(link.closed, std::set<uint32_t>{quiet});
    EXPECT_EQ(server.ClientCount(), 1u);
    EXPECT_TRUE(Logged("client " + std::to_string(quiet) + " dropped: silent for 30 s"));
}

// The longer limit belongs to each player, not to the room. It ends for a player with that
// player's own first orders, so Anna and Bert are under different limits at the same time.
TEST_F(CServerTest, PlayersLoadingTheirStartedBattleHaveFiveMinutesOfSilenceUntilTheirFirstOrders)
{
    uint32_t anna = 0, bert = 0, room = 0;
    StartGame(anna, bert, room);
    // Both load the battle and answer nothing; Anna is done after a minute and sends her first turn.
    now = 60.0;
    // Both have been silent for 60 seconds, twice the usual limit, and this update must still drop
    // neither.
    server.Update(now);
    Orders(anna, 5);
    now = 60.0 + CGameServer::kSilenceSeconds - 0.1;
    server.Update(now);
    EXPECT_TRUE(link.closed.empty()) << "Bert is still loading";
    // Once playing, Anna is held to the usual silence again; Bert still loads.
    now = 60.0 + CGameServer::kSilenceSeconds;
    // Anna's silence counts from her orders at 60, so it reaches 30 seconds at 90. Bert has then
    // been silent for 90 seconds and stays, as his limit is 300.
    server.Update(now);
    EXPECT_EQ(link.closed, std::set<uint32_t>{anna});
    EXPECT_TRUE(Logged("client " + std::to_string(anna) + " dropped: silent for 30 s"));
    now = CGameServer::kLoadingSeconds - 0.1;
    server.Update(now);
    EXPECT_EQ(link.closed.size(), 1u);
    // Bert's time counts from the start of the test, not from Anna's orders or her drop. With him
    // the last player goes, which is why the room is logged as ended.
    now = CGameServer::kLoadingSeconds;
    server.Update(now);
    EXPECT_TRUE(link.closed.contains(bert));
    EXPECT_TRUE(Logged("client " + std::to_string(bert) + " dropped: silent for 300 s"));
    EXPECT_TRUE(Logged("room " + std::to_string(room) + " ended"));
}
} // namespace
