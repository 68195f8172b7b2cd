/*
 * Feeds messages to a network session and checks what it queues, remembers, sends and reports. The
 * fixture builds online sessions on a fake transport that logs the ids sent; received messages are
 * framed to bytes first, so framing and decoding run along with the handling. Events come back
 * through a listener node, which needs the global node registry to be in place. The settings are
 * shared by reference: a game start received by the session shows up in the fixture's copy. Local
 * games run through the client instead, whose sent orders loop back into its own queue. Time is
 * passed in as a number, so time-outs need no waiting.
 */
#include "Net/NetSession.h"
#include "Base/ByteBuffer.h"
#include "Base/Node.h"
#include "Base/Setup.h"
#include "Game/GameWorld.h"
#include "Net/NetClient.h"
#include "Net/NetFrame.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
// Records the network events it is told, and of each briefing message the player it names or
// the unit it moves.
class CListener final : public CNode
{
public:
    // The type behind msg->data depends on the kind, so the data is read as a network message only
    // for the two briefing kinds, and only when it is not null. The chat probe further down reads
    // a chat message's data as a different type.
    void ReceiveMessage(TNodeMsg* msg) override
    {
        kinds.push_back(msg->kind);
        const auto* net = static_cast<const TNetMsg*>(msg->data);
        if (msg->kind == MSG_NEV_PLAYER_READY && net)
            briefing.push_back(static_cast<const TNM_PlayerReady&>(*net).value);
        else if (msg->kind == MSG_NEV_INIT_DEPLOY_CHANGE && net)
        {
            const auto& words = static_cast<const TNM_PassThrough&>(*net).words;
            // A deployment message without words is noted as 0 instead of reading past the end;
            // the listener test below sends one made with no words filled in.
            briefing.push_back(words.empty() ? 0u : words[0]);
        }
    }
    std::vector<int32_t> kinds;
    // One value per briefing message, both kinds mixed in order of arrival, so a test can check
    // the order across kinds and not just within one.
    std::vector<uint32_t> briefing;
};

// An online connection that keeps what was sent.
class CFakeTransport final : public CNetTransport
{
public:
    explicit CFakeTransport(std::vector<uint32_t>& sent) : m_sent(sent) {}
    void Send(const TNetMsg& msg) override { m_sent.push_back(msg.id); }
    bool Broken() const override { return broken; }
    bool broken = false;

private:
    // A reference, because the session owns the transport while the log belongs to the fixture:
    // the ids can still be read after a session has gone, and two sessions in one test add to the
    // same log.
    std::vector<uint32_t>& m_sent;
};

// Copies just the bytes up to the write position, which is the frame itself, so the result no
// longer depends on the buffer.
std::vector<uint8_t> FrameOf(const TNetMsg& msg)
{
    CByteBuffer out;
    WriteNetFrame(msg, out);
    return std::vector<uint8_t>(out.Data(), out.Data() + out.WritePosition());
}

class NetSessionFixture : public testing::Test
{
protected:
    // The registry pointer is set before the listener is made, because the listener is a node and
    // the sessions address it by its node id.
    NetSessionFixture()
    {
        g_pNodeRegistry = &m_registry;
        m_listener = std::make_unique<CListener>();
    }
    ~NetSessionFixture() override
    {
        // Freed by hand while the registry pointer is still set. Left to member destruction, the
        // listener would go after this body had already cleared the pointer.
        m_listener.reset();
        g_pNodeRegistry = nullptr;
    }

    // An online session whose listener is m_listener.
    std::unique_ptr<CNetSession> Online()
    {
        auto transport = std::make_unique<CFakeTransport>(sent);
        m_transport = transport.get();
        auto session = std::make_unique<CNetSession>(settings, std::move(transport));
        session->SetConnected(true);
        session->SetListener(m_listener->Id());
        return session;
    }

    // Hands the session one whole frame in one call. The session works on what it decodes from the
    // bytes, not on the caller's object, so a test may change and resend the same message.
    // Handling is finished on return, so results can be checked at once.
    void Receive(CNetSession& session, const TNetMsg& msg)
    {
        const std::vector<uint8_t> frame = FrameOf(msg);
        session.OnBytesReceived(frame.data(), frame.size());
    }

    std::vector<int32_t>& Heard() { return m_listener->kinds; }

    CNodeRegistry m_registry;
    std::unique_ptr<CListener> m_listener;
    // Read by the session and also written by it. A test that needs another recorder mode sets it
    // here before calling Online().
    TNetSettings settings;
    std::vector<uint32_t> sent;
    CFakeTransport* m_transport = nullptr;
};

TEST_F(NetSessionFixture, LocalGameLoopsEachTicksOrdersBackForTheNextTurn)
{
    CNetClient client;
    settings.localSide = 1;
    client.settings = settings;
    ASSERT_EQ(client.StartLocal(), 0);
    ASSERT_NE(client.Session(), nullptr);
    EXPECT_TRUE(client.IsLocalGame());
    // A local start queues one empty bundle, for turn 1. Without it the first tick would have no
    // turn to take, since orders sent at tick 1 come back as turn 2.
    EXPECT_EQ(client.Session()->QueuedTurns(), 1);
    EXPECT_EQ(client.Session()->LocalPlayer(), 0);
    EXPECT_EQ(client.settings.localSide, 1);
    EXPECT_TRUE(client.TurnReady());

    // Tick 1 takes the empty opening bundle and sends its orders for turn 2.
    std::unique_ptr<TTurnOrders> first = client.PopTurnOrders(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->turn, 1u);
    EXPECT_TRUE(first->orders.empty());
    // The queue is empty once the opening bundle is taken; sending this tick's orders, even an
    // empty list, is what makes the next turn ready.
    EXPECT_FALSE(client.TurnReady());
    TOrderList pending;
    pending.push_back(NewCmdMove(3, 10, 20, 0, 1));
    EXPECT_EQ(client.SendTurnOrders(pending, 1), 1u);
    EXPECT_EQ(client.Session()->QueuedTurns(), 1);

    // The session read the looped-back bundle: what comes out are orders, not bytes.
    std::unique_ptr<TTurnOrders> second = client.PopTurnOrders(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->turn, 2u);
    ASSERT_EQ(second->orders.size(), 1u);
    const auto& move = static_cast<const TOD_Command&>(*second->orders[0]);
    EXPECT_EQ(move.entity, 3u);
    EXPECT_EQ(move.position[1], 20.0f);
    EXPECT_EQ(move.byRoad, 1);
}

// Nothing is popped here, so the queue only grows. The opening bundle and the sends of ticks 1 to
// 9 make ten, which is still accepted; the send of tick 10 is the eleventh and is refused.
TEST_F(NetSessionFixture, AnEleventhBundleClosesTheConnectionInsteadOfOverrunning)
{
    CNetClient client;
    client.StartLocal();
    client.Session()->SetListener(m_listener->Id());
    TOrderList none;
    for (uint32_t tick = 1; tick < 10; ++tick)
        client.SendTurnOrders(none, tick);
    EXPECT_EQ(client.Session()->QueuedTurns(), 10);
    EXPECT_FALSE(client.Session()->Dropped());

    client.SendTurnOrders(none, 10);
    EXPECT_EQ(client.Session()->QueuedTurns(), 10);
    EXPECT_TRUE(client.Session()->Dropped());
    // Ten bundles are still queued, yet no turn is ready: a dropped session stops handing out
    // turns whatever its queue holds.
    EXPECT_FALSE(client.TurnReady());
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_CONNECTION_LOST}));
    // The drop only marks the session, which is why it can still be questioned above. The client
    // lets go of it in its next update, so a session pointer must not be kept across Update().
    client.Update(1.0f);
    EXPECT_EQ(client.Session(), nullptr);
    EXPECT_FALSE(client.Started());
}

TEST_F(NetSessionFixture, ADamagedBundleNeverReachesTheQueue)
{
    auto session = Online();
    TNM_GameOrders bad;
    bad.turn = 5;
    bad.bundle.count = 1;
    TOrderList orders;
    orders.push_back(NewCmd(3, CMD_STOP));
    // The order is encoded properly and one byte is changed afterwards, so the frame around it
    // stays well formed and the refusal has to come from reading the orders back.
    EncodeOrderBundle(orders, 0, kMaxBundleBytes, bad.bundle);
    bad.bundle.bytes[20] = 40; // a command code outside the table
    Receive(*session, bad);
    EXPECT_EQ(session->QueuedTurns(), 0);
    EXPECT_TRUE(session->Dropped());
    EXPECT_FALSE(session->Connected());
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_CONNECTION_LOST}));

    // A damaged frame in the stream does the same.
    auto other = Online();
    // A frame with no payload: the two-byte length 4 covers just the four-byte id, here 29, low
    // byte first.
    const uint8_t unknown[] = {4, 0, 29, 0, 0, 0};
    other->OnBytesReceived(unknown, sizeof unknown);
    EXPECT_TRUE(other->Dropped());
}

TEST_F(NetSessionFixture, OnlineStartQueuesOneEmptyBundlePerTurnOfDelay)
{
    auto session = Online();
    TNM_GameStarted start;
    start.orderDelay = 4;
    start.settings = {1, 1, 0, 5, 6, 2.0f, 7};
    Receive(*session, start);
    EXPECT_EQ(session->OrderDelay(), 4);
    // Compares the fixture's own settings, which shows that the session stores the received battle
    // options through its reference.
    EXPECT_EQ(settings.battle, start.settings);
    EXPECT_TRUE(session->GameRunning());
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_GAME_STARTED}));
    // Asserted rather than expected, because the loop below dereferences each popped turn and
    // needs four of them to be there.
    ASSERT_EQ(session->QueuedTurns(), 4);
    for (uint32_t turn = 1; turn <= 4; ++turn)
        EXPECT_EQ(session->PopTurnOrders()->turn, turn);

    // A delay longer than the queue could never be played.
    auto other = Online();
    // The queue holds ten bundles, so a delay of 11 is one too many. The start is refused as a
    // whole: the connection drops and not even the first bundles are queued.
    start.orderDelay = 11;
    Receive(*other, start);
    EXPECT_TRUE(other->Dropped());
    EXPECT_EQ(other->QueuedTurns(), 0);
}

TEST_F(NetSessionFixture, ServerMessagesReachTheListener)
{
    struct TCase
    {
        std::function<std::unique_ptr<TNetMsg>()> make;
        int32_t kind;
    };
    // No game has started in these sessions, so the ready and deployment messages go straight to
    // the listener instead of being kept for a briefing. The three wrong-version messages are
    // meant to arrive as the same event.
    const TCase cases[] = {
        {[] { return CreateNetMsg(NETMSG_GAME_CREATED); }, MSG_NEV_GAME_CREATED},
        {[] { return CreateNetMsg(NETMSG_GAMES_LIST); }, MSG_NEV_RECEIVED_GAME_LIST},
        {[] { return CreateNetMsg(NETMSG_JOINED_TO_GAME); }, MSG_NEV_JOINED_TO_GAME},
        {[] { return CreateNetMsg(NETMSG_CHAT); }, MSG_NEV_CHAT},
        {[] { return CreateNetMsg(NETMSG_CONNECTED); }, MSG_NEV_CONNECTED},
        {[] { return CreateNetMsg(NETMSG_PLAYER_REJECTED); }, MSG_NEV_PLAYER_REJECTED},
        {[] { return CreateNetMsg(NETMSG_DBSERVER_OFFLINE); }, MSG_NEV_DBSERVER_OFFLINE},
        {[] { return CreateNetMsg(NETMSG_WRONG_VERSION); }, MSG_NEV_WRONG_VERSION},
        {[] { return CreateNetMsg(NETMSG_WRONG_VERSION_INFO); }, MSG_NEV_WRONG_VERSION},
        {[] { return CreateNetMsg(NETMSG_WRONG_VERSION_PLAIN); }, MSG_NEV_WRONG_VERSION},
        {[] { return CreateNetMsg(NETMSG_GAME_TERMINATED); }, MSG_NEV_GAME_TERMINATED},
        {[] { return CreateNetMsg(NETMSG_PLAYER_READY); }, MSG_NEV_PLAYER_READY},
        {[] { return CreateNetMsg(NETMSG_ALL_PLAYERS_READY); }, MSG_NEV_ALL_PLAYERS_READY},
        {[] { return CreateNetMsg(NETMSG_INIT_DEPLOY_CHANGE); }, MSG_NEV_INIT_DEPLOY_CHANGE},
        {[] { return CreateNetMsg(NETMSG_NOTIF_PLAYERS_GAME_DATA); }, MSG_NEV_PLAYERS_CHANGED},
        {[]
         {
             auto m = std::make_unique<TNM_OpponentSurrendered>();
             // Names player 1, who is not the local player of a fresh session. The end of this
             // test seats the local player as 1, and the same message is then left unreported.
             m->value = 1;
             return m;
         },
         MSG_NEV_PLAYER_SURRENDERED},
        {[]
         {
             auto m = std::make_unique<TNM_OpponentDisconnected>();
             m->value = 1;
             return m;
         },
         MSG_NEV_OPPONENT_DISCONNECTED},
    };
    for (const TCase& c : cases)
    {
        auto session = Online();
        Heard().clear();
        Receive(*session, *c.make());
        // Comparing the whole list also catches a message that is reported twice or brings a
        // second event with it.
        EXPECT_EQ(Heard(), (std::vector<int32_t>{c.kind})) << c.kind;
        EXPECT_FALSE(session->Dropped());
    }

    // The local player's own surrender is not news.
    auto session = Online();
    TNM_SetPlayerGameData me;
    me.first = 1;
    Receive(*session, me);
    // Cleared after the seating, so that whatever that message reported does not count against the
    // surrender.
    Heard().clear();
    TNM_OpponentSurrendered own;
    own.value = 1;
    Receive(*session, own);
    EXPECT_TRUE(Heard().empty());
}

// The other player's readiness and deployment changes can come before this player's briefing
// opened; the briefing hears them when it opens, in order and once, and nothing of another game
// or of a battle already begun.
TEST_F(NetSessionFixture, BriefingMessagesComingBeforeTheBriefingOpensWaitForIt)
{
    const auto ready = [](uint32_t player)
    {
        // The same message type serves both the ready and the all-players-ready ids, so the id has
        // to be given when it is made.
        TNM_PlayerReady msg(NETMSG_PLAYER_READY);
        msg.value = player;
        return msg;
    };
    const auto change = [](uint32_t unit)
    {
        std::unique_ptr<TNetMsg> msg = CreateNetMsg(NETMSG_INIT_DEPLOY_CHANGE);
        // The first word is the one the listener notes, so a unit number passed here can be
        // recognised in the briefing list.
        static_cast<TNM_PassThrough&>(*msg).words = {unit, 0, 1, 105000, 218000};
        return msg;
    };
    TNM_GameStarted start;
    start.orderDelay = 4;

    auto session = Online();
    // Said in the room, before the game started (the server counts no readiness then): the room
    // hears it, and nothing is kept.
    Receive(*session, ready(1));
    Receive(*session, *change(3));
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_PLAYER_READY, MSG_NEV_INIT_DEPLOY_CHANGE}));
    EXPECT_EQ(session->KeptBriefingMessages(), 0u);
    Heard().clear();
    m_listener->briefing.clear();
    Receive(*session, start);
    // Said while this player's battle was loading.
    Receive(*session, *change(9));
    // A ready message between two deployment changes: the expected 9, 1, 13 holds only if both
    // kinds wait in one common order.
    Receive(*session, ready(1));
    Receive(*session, *change(13));
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_GAME_STARTED}));
    EXPECT_EQ(session->KeptBriefingMessages(), 3u);

    Heard().clear();
    EXPECT_EQ(session->OpenBriefing(), 3u);
    EXPECT_EQ(Heard(),
              (std::vector<int32_t>{MSG_NEV_INIT_DEPLOY_CHANGE, MSG_NEV_PLAYER_READY, MSG_NEV_INIT_DEPLOY_CHANGE}));
    EXPECT_EQ(m_listener->briefing, (std::vector<uint32_t>{9, 1, 13}));
    EXPECT_EQ(session->KeptBriefingMessages(), 0u);
    // Open, the briefing hears what comes live, and nothing twice.
    Receive(*session, *change(8));
    // Opening again delivers nothing, because the change of unit 8 went straight to the listener
    // and was not kept as well. The list grows by one entry, from three to four.
    EXPECT_EQ(session->OpenBriefing(), 0u);
    EXPECT_EQ(m_listener->briefing, (std::vector<uint32_t>{9, 1, 13, 8}));

    // Closed again, the messages wait; all players ready starts the battle and they are gone.
    session->CloseBriefing();
    Receive(*session, *change(5));
    Receive(*session, ready(1));
    EXPECT_EQ(session->KeptBriefingMessages(), 2u);
    Heard().clear();
    // The two kept messages are discarded, not delivered: the listener hears the battle's start
    // alone, and its briefing list stays at four entries.
    Receive(*session, TNM_PlayerReady(NETMSG_ALL_PLAYERS_READY));
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_ALL_PLAYERS_READY}));
    EXPECT_EQ(session->KeptBriefingMessages(), 0u);
    EXPECT_EQ(session->OpenBriefing(), 0u);
    EXPECT_EQ(m_listener->briefing.size(), 4u);
    // In the battle nothing is kept for a briefing.
    session->CloseBriefing();
    Receive(*session, ready(1));
    EXPECT_EQ(session->KeptBriefingMessages(), 0u);
    // The fifth entry is the ready message just received. Once the battle has begun a closed
    // briefing no longer holds messages back, so it reaches the listener directly.
    EXPECT_EQ(m_listener->briefing, (std::vector<uint32_t>{9, 1, 13, 8, 1}));
    EXPECT_FALSE(session->Dropped());
}

TEST_F(NetSessionFixture, AFloodOfBriefingMessagesBeforeTheBriefingOpensIsKeptOnlyToItsBound)
{
    auto session = Online();
    TNM_GameStarted start;
    start.orderDelay = 4;
    Receive(*session, start);
    TNM_PlayerReady ready(NETMSG_PLAYER_READY);
    // The loop runs one past the bound, with values from 0 up to the bound itself. The last
    // message is the one thrown away, so the newest value kept is the bound minus one; the earlier
    // ones are not pushed out.
    for (size_t i = 0; i <= CNetSession::kMaxKeptBriefingMessages; ++i)
    {
        ready.value = static_cast<uint32_t>(i);
        Receive(*session, ready);
    }
    EXPECT_EQ(session->KeptBriefingMessages(), CNetSession::kMaxKeptBriefingMessages);
    // Too many messages are noted in the error text but do not cost the player the connection.
    EXPECT_FALSE(session->Dropped());
    EXPECT_NE(session->LastError().find("briefing messages before the briefing opened"), std::string::npos)
        << session->LastError();
    EXPECT_EQ(session->OpenBriefing(), CNetSession::kMaxKeptBriefingMessages);
    ASSERT_EQ(m_listener->briefing.size(), CNetSession::kMaxKeptBriefingMessages);
    EXPECT_EQ(m_listener->briefing.back(), CNetSession::kMaxKeptBriefingMessages - 1);
}

TEST_F(NetSessionFixture, PlayerIndicesFromTheServerStayInsideTheRecords)
{
    auto session = Online();
    TNM_NotifPlayersGameData players;
    // Too many players and too long a name at once: the list of 20 is cut to the player limit, and
    // the 40 letters of a name to 32.
    players.players.resize(20, TPlayerSlot{1, std::string(40, 'p')});
    Receive(*session, players);
    EXPECT_EQ(session->PlayerCount(), CNetSession::kMaxPlayers);
    EXPECT_EQ(session->Player(15).name, std::string(32, 'p'));

    TNM_PlayerLagging lag;
    // Index 99 lies outside the player records and has to be ignored without a drop. The same
    // message with index 3 is then taken, which shows that only the index was at fault.
    lag.first = 99;
    lag.second = 2;
    Receive(*session, lag);
    lag.first = 3;
    Receive(*session, lag);
    EXPECT_EQ(session->Player(3).lagShown, 1);
    EXPECT_EQ(session->Player(3).lagColour, 0xFFFF0000u);
    TNM_NotifyPing ping;
    // As a signed number this is -1, which would slip past a check against the upper limit alone.
    ping.first = 0xFFFFFFFFu;
    ping.second = 80;
    Receive(*session, ping);
    EXPECT_FALSE(session->Dropped());
}

// A server that seats the player on a side nobody plays, or lists such a side, is not heard: the
// player keeps its place and side, and the connection stays.
TEST_F(NetSessionFixture, SidesBeyondThoseThatPlayAreRefused)
{
    // The session writes the local side into the global set-up, so the test puts its own there and
    // restores the earlier one at the end, after the session is gone.
    CSetup setup;
    CSetup* previous = g_pSetup;
    g_pSetup = &setup;
    auto session = Online();
    TNM_SetPlayerGameData seat;
    seat.first = 1;
    seat.second = 1;
    Receive(*session, seat);
    ASSERT_EQ(session->LocalPlayer(), 1);
    ASSERT_EQ(setup.profile.localSide, 1);
    struct TCase
    {
        const char* what;
        uint32_t player, side;
    };
    // Three cases pair a valid player with a bad side, the last a bad player with a valid side.
    // The valid player is 0 while the seat held is 1, so a message taken by half would show as a
    // changed player.
    const TCase seats[] = {
        {"side 7", 0, 7}, {"the neutral side", 0, 2}, {"side -1", 0, 0xFFFFFFFFu}, {"player 16", 16, 0}};
    for (const TCase& c : seats)
    {
        seat.first = c.player;
        seat.second = c.side;
        Receive(*session, seat);
        EXPECT_EQ(session->LocalPlayer(), 1) << c.what;
        EXPECT_EQ(setup.profile.localSide, 1) << c.what;
        EXPECT_EQ(session->LocalSide(), 1) << c.what;
        EXPECT_NE(session->LastError().find("refused player"), std::string::npos) << c.what;
    }
    TNM_NotifPlayersGameData players;
    // One bad entry refuses the whole list: the count stays 0 although the first entry is fine.
    // With the second entry's side corrected to 1, both are taken.
    players.players = {{0, "Ada"}, {7, "Bob"}};
    Receive(*session, players);
    EXPECT_EQ(session->PlayerCount(), 0) << "a list with side 7 is not taken";
    players.players[1].slot = 1;
    Receive(*session, players);
    EXPECT_EQ(session->PlayerCount(), 2);
    EXPECT_FALSE(session->Dropped());
    session.reset();
    g_pSetup = previous;
}

TEST_F(NetSessionFixture, PingsAreAnsweredAndTimeOut)
{
    auto session = Online();
    Receive(*session, TNetMsg(NETMSG_PING));
    EXPECT_EQ(sent, (std::vector<uint32_t>{NETMSG_PING_ANSWER}));

    // In a room and before the game, the measured round trip is reported.
    TNM_JoinedToGame joined;
    joined.game.b = 2;
    Receive(*session, joined);
    session->SendPing();
    EXPECT_TRUE(session->PingOutstanding());
    Receive(*session, TNetMsg(NETMSG_PING_ANSWER));
    EXPECT_FALSE(session->PingOutstanding());
    EXPECT_EQ(sent.back(), static_cast<uint32_t>(NETMSG_NOTIFY_PING));

    // Update takes the current time, not the time elapsed. The ping goes out at 10, so 39 is 29
    // seconds later and still within the limit, while 40.5 is 30.5 seconds later and beyond it.
    session->Update(10.0f);
    session->SendPing();
    Heard().clear();
    session->Update(39.0f);
    EXPECT_FALSE(session->Dropped());
    session->Update(40.5f);
    EXPECT_TRUE(session->Dropped());
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_CONNECTION_LOST}));
}

// The screens switch the periodic ping on: a ping goes out whenever the interval has passed
// since the last one and none is outstanding, so a server that falls silent without closing the
// connection ends the session within the time-out and one interval. A local game never pings.
TEST_F(NetSessionFixture, APeriodicPingFindsASilentServerAndALocalGameNeverPings)
{
    auto session = Online();
    session->SetPeriodicPing(true, 5.0f);
    // The first periodic ping does not wait for a full interval: it goes out at time 1 although
    // the interval is 5. The next is due at 6, so nothing is sent at 5.5.
    session->Update(1.0f);
    EXPECT_EQ(sent, (std::vector<uint32_t>{NETMSG_PING}));
    Receive(*session, TNetMsg(NETMSG_PING_ANSWER));
    session->Update(5.5f);
    // The answer itself sends nothing here, because the round trip is reported only from within a
    // room and this session has joined none.
    EXPECT_EQ(sent.size(), 1u) << "the interval runs from the last ping";
    session->Update(6.0f);
    EXPECT_EQ(sent, (std::vector<uint32_t>{NETMSG_PING, NETMSG_PING}));
    Heard().clear();
    session->Update(35.0f);
    EXPECT_EQ(sent.size(), 2u) << "no second ping while one is outstanding";
    EXPECT_FALSE(session->Dropped());
    // The ping of time 6 is 30.5 seconds old by now; at 35 it was 29 seconds old and the session
    // still waited.
    session->Update(36.5f);
    EXPECT_TRUE(session->Dropped());
    EXPECT_EQ(Heard(), (std::vector<int32_t>{MSG_NEV_CONNECTION_LOST}));

    // A session without a transport is a local one. Both updates lie far beyond the interval of 1,
    // and the second beyond the time-out as well, yet no ping is started and so none can expire.
    CNetSession local(settings, nullptr);
    local.SetConnected(true);
    local.SetPeriodicPing(true, 1.0f);
    local.Update(100.0f);
    EXPECT_FALSE(local.PingOutstanding());
    local.Update(200.0f);
    EXPECT_FALSE(local.Dropped());
}

TEST_F(NetSessionFixture, ReplayingSendsNothing)
{
    settings.recorderMode = RECORDER_REPLAYING;
    auto session = Online();
    session->SendPing();
    session->SendChat("hello");
    CNetClient client;
    client.settings.recorderMode = RECORDER_REPLAYING;
    client.StartLocal();
    TOrderList pending;
    pending.push_back(NewCmd(1, CMD_STOP));
    client.SendTurnOrders(pending, 1);
    EXPECT_TRUE(sent.empty());
    // Just the opening bundle: had the stop order been looped back as in a normal local game,
    // there would be two.
    EXPECT_EQ(client.Session()->QueuedTurns(), 1);
}
} // namespace

namespace
{
// Copies the chat lines it hears as the chat window would.
class CChatProbe final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (msg->kind != MSG_NEV_CHAT || !msg->data)
            return;
        // Valid only because the kind was checked first; the notice belongs to the sender, so its
        // text is copied into a line at once.
        const auto& notice = *static_cast<const TItfChatNotice*>(msg->data);
        lines.push_back(std::to_string(notice.playerIndex) + " " + notice.name + ": " + notice.text);
    }
    std::vector<std::string> lines;
};

TEST_F(NetSessionFixture, AChatLineReachesTheChatReceiverBesideTheListener)
{
    auto session = Online();
    // Creating a session makes it the global chat channel, and destroying it clears the pointer
    // again, as the last check shows.
    EXPECT_EQ(g_pItfChatChannel, session.get());
    CChatProbe window;
    session->SetChatReceiver(window.Id());
    TNM_Chat chat;
    chat.playerIndex = 1;
    chat.nick = "Anna";
    chat.text = "hello";
    Receive(*session, chat);
    EXPECT_EQ(Heard(), std::vector<int32_t>{MSG_NEV_CHAT});
    EXPECT_EQ(window.lines, std::vector<std::string>{"1 Anna: hello"});

    // The id -1 stands for no receiver. The second chat line is still received by the session but
    // no longer reaches the window, which keeps its one line.
    session->SetChatReceiver(-1);
    Receive(*session, chat);
    EXPECT_EQ(window.lines.size(), 1u);
    session.reset();
    EXPECT_EQ(g_pItfChatChannel, nullptr);
}

TEST_F(NetSessionFixture, ASenderBeyondThePlayerRecordsHasNoSide)
{
    auto session = Online();
    // A record nobody has filled yet gives side 2, the neutral one. Index 15 is the last record;
    // from 16 on the answer is -1, which keeps an unknown sender apart from a neutral one.
    EXPECT_EQ(session->PlayerSide(0), 2);
    EXPECT_EQ(session->PlayerSide(15), 2);
    EXPECT_EQ(session->PlayerSide(16), -1);
    EXPECT_EQ(session->PlayerSide(0xFFFFFFFFu), -1);
}
} // namespace

TEST_F(NetSessionFixture, ALostSynchronisationHasTheRunningWorldWriteWhatItsHistoriesHold)
{
    TestSupport::CTempFolder folder;
    // The histories are written to a relative OUTPUT folder, so the working folder is moved into
    // the temporary one before the loss is received.
    TestSupport::CScopedWorkingFolder working(folder.Path());
    CSetup setup;
    // The world is not handed to the session. It only has to exist, with its histories filled,
    // when the message arrives.
    CGameWorld world(setup);
    world.unitPositions = std::make_unique<CUnitPositionHistory>(16, 64);
    world.shotHistory = std::make_unique<CShotHistory>(16);
    for (uint32_t tick = 1; tick <= 4; ++tick)
        world.unitPositions->Record(tick, 7, "1st Bn", {100.0f, 200.0f, 0.0f}, 0.0f);
    world.shotHistory->Record(2, 7, "1st Bn", 3.0f, 0.5f, 400);
    std::unique_ptr<CNetSession> session = Online();
    TNM_SyncLost lost;
    // The turn at which synchronisation was lost also ends the position dump: ticks 1 to 4 are
    // recorded, but the file must hold tick 2 and not tick 3.
    lost.value = 2;
    Receive(*session, lost);
    EXPECT_TRUE(session->SyncLost());
    EXPECT_EQ(session->SyncLostTurn(), 2);
    const std::string positions = TestSupport::ReadFile(folder.Path() + "/OUTPUT/UnitPositions.txt");
    // Searching backwards from position 0 can only match at the very start, so this is a test of
    // the file's beginning. Tick 0 has a heading with nothing under it, since recording began at
    // tick 1.
    EXPECT_EQ(positions.rfind("-----------Tick: 0 -------------\r\n-----------Tick: 1 -------------\r\n0 1st Bn", 0),
              0u)
        << positions;
    EXPECT_NE(positions.find("-----------Tick: 2 "), std::string::npos);
    EXPECT_EQ(positions.find("-----------Tick: 3 "), std::string::npos);
    EXPECT_EQ(TestSupport::ReadFile(folder.Path() + "/OUTPUT/Shots.txt"),
              "Tick: 2  Unit: 0 1st Bn  Casualties: 3.000000   Effect: 0.500000   Units: 400\r\n");
}
