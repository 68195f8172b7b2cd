// The game server's loop on real loopback sockets: two players connect to a port the system
// picked, play a turn and leave, which ends the game; the game's own client plays its start turns
// against a scripted player and gets an order back four turns after it gave it. Also the
// program's command line.
#include "ServerLoop.h"
#include "ServerOptions.h"

#include "Base/Application.h"
#include "Base/ByteBuffer.h"
#include "Base/Node.h"
#include "Base/ProgramOptions.h"
#include "Net/NetClient.h"
#include "Net/NetFrame.h"
#include "Net/NetQuickStart.h"
#include "Platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace
{
using Clock = std::chrono::steady_clock;

// Seconds any one expected event may take on a loaded machine.
constexpr double kPatience = 10.0;

// A player driven wholly by the test's own thread: its bytes move only when Flush or Pump is
// called, and what it reads piles up in `received` until Take removes it. It owns its socket and
// closes it on destruction.
class CLoopbackPlayer
{
public:
    explicit CLoopbackPlayer(uint16_t port) : m_socket(Platform::TcpConnect("127.0.0.1", port)) {}
    ~CLoopbackPlayer() { Close(); }

    void Close()
    {
        // Forgetting the handle lets a test close early: the destructor then passes kNoSocket
        // rather than a number the system may have given to another socket meanwhile.
        Platform::TcpClose(m_socket);
        m_socket = Platform::kNoSocket;
    }
    // Queues the message's frame; Pump sends it.
    void Send(const TNetMsg& msg)
    {
        CByteBuffer frame;
        // A failed ASSERT leaves only this function, so nothing is queued but the calling test
        // goes on.
        ASSERT_TRUE(WriteNetFrame(msg, frame));
        m_out.insert(m_out.end(), frame.Data(), frame.Data() + frame.WritePosition());
    }
    // Sends what it can and reads nothing.
    void Flush()
    {
        // The connect event is remembered in m_connected, so later calls can send without seeing
        // it again. Until it comes, queued frames simply wait in m_out, which is why a test may
        // call Send right after construction.
        const uint16_t events = Platform::TcpPoll({m_socket}, 0)[0];
        if (events & Platform::SOCKEV_CONNECT)
            m_connected = true;
        if (m_connected && !m_out.empty())
        {
            const Platform::TTcpTransfer sent = Platform::TcpSend(m_socket, m_out.data(), m_out.size());
            // The socket may take only part of the queue. With 100 bytes queued and 60 taken, the
            // last 40 move to the front and go first at the next Flush, so frames stay whole and
            // in order.
            m_out.erase(m_out.begin(), m_out.begin() + static_cast<std::ptrdiff_t>(sent.bytes));
        }
    }
    // Sends what it can and reads what arrived.
    void Pump()
    {
        Flush();
        uint8_t piece[4096];
        for (;;)
        {
            const Platform::TTcpTransfer got = Platform::TcpReceive(m_socket, piece, sizeof piece);
            // Bytes that come together with the close are still handed to the reader before the
            // loop ends, so a last frame sent just before closing is not lost.
            m_reader.Append(piece, got.bytes);
            peerClosed = peerClosed || got.closed;
            if (got.bytes == 0 || got.closed)
                break;
        }
        std::unique_ptr<TNetMsg> msg;
        // A piece can end in the middle of a frame, so the reader is a member and keeps the rest
        // for the next Pump.
        while (m_reader.Next(msg) == CNetFrameReader::EResult::Message)
            received.push_back(std::move(msg));
    }
    // The first received message of the id, taken out of the received list; null when none.
    std::unique_ptr<TNetMsg> Take(uint32_t id)
    {
        // Messages with other ids stay in the list in their order of arrival, so a test can wait
        // for ids in another order than they came.
        for (auto it = received.begin(); it != received.end(); ++it)
            if ((*it)->id == id)
            {
                std::unique_ptr<TNetMsg> msg = std::move(*it);
                received.erase(it);
                return msg;
            }
        return nullptr;
    }

    std::vector<std::unique_ptr<TNetMsg>> received;
    bool peerClosed = false; // the server closed the connection

private:
    int32_t m_socket;
    bool m_connected = false;
    std::vector<uint8_t> m_out;
    CNetFrameReader m_reader;
};

// Server and players share one thread, so nothing blocks waiting for the other side: each wait has
// to step the server and pump the players in turn.
class CServerLoopTest : public ::testing::Test
{
protected:
    CServerLoopTest() : loop("1.1", [this](const std::string& line) { log.push_back(line); }) {}

    void SetUp() override
    {
        std::string error;
        // Port 0 lets the system choose a free port, so runs side by side do not collide; players
        // then connect to what Port() reports.
        ASSERT_TRUE(loop.Listen(0, &error)) << error;
        ASSERT_NE(loop.Port(), 0);
    }
    // Steps the server and pumps the players until `done` holds; false after kPatience seconds.
    bool RunUntil(std::vector<CLoopbackPlayer*> players, const std::function<bool()>& done)
    {
        const Clock::time_point start = Clock::now();
        // The condition is tested before the clock and before any step, so one that already holds
        // succeeds without moving any bytes.
        while (!done())
        {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed > kPatience)
                return false;
            loop.Step(2, elapsed);
            for (CLoopbackPlayer* player : players)
                player->Pump();
        }
        return true;
    }
    // Waits for a message of the id to reach the player and takes it.
    std::unique_ptr<TNetMsg> WaitFor(CLoopbackPlayer& player, uint32_t id, std::vector<CLoopbackPlayer*> others = {})
    {
        std::unique_ptr<TNetMsg> msg;
        // The awaited player is added here, so callers name only the others. Those must be listed
        // when they still have frames to send, because a player that is not pumped sends nothing.
        others.push_back(&player);
        RunUntil(others, [&] { return (msg = player.Take(id)) != nullptr; });
        // This only records the failure and a null pointer is returned, so callers assert on the
        // result before using it.
        EXPECT_TRUE(msg) << "no message " << id << " arrived";
        return msg;
    }
    static TNM_NotifPlayerData PlayerData(const char* nick, uint32_t side)
    {
        TNM_NotifPlayerData data;
        data.nick = nick;
        data.version = "1.1";
        data.side = side;
        return data;
    }

    // Declared before the loop, whose log callback writes here: it is built first and destroyed
    // last.
    std::vector<std::string> log;
    CServerLoop loop;
};

TEST_F(CServerLoopTest, TwoPlayersMeetPlayATurnAndEndTheGameOverLoopback)
{
    CLoopbackPlayer anna(loop.Port()), bert(loop.Port());
    anna.Send(PlayerData("Anna", 0));
    bert.Send(PlayerData("Bert", 1));
    ASSERT_TRUE(WaitFor(anna, NETMSG_CONNECTED, {&bert}));
    ASSERT_TRUE(WaitFor(bert, NETMSG_CONNECTED, {&anna}));

    TNM_CreateGame create;
    create.name = "Loopback";
    create.battle = "01_FirstLight.BAT";
    anna.Send(create);
    const auto created = WaitFor(anna, NETMSG_GAME_CREATED);
    ASSERT_TRUE(created);
    TNM_WantToJoinGame join;
    join.value = static_cast<const TNM_GameCreated&>(*created).value;
    bert.Send(join);
    ASSERT_TRUE(WaitFor(bert, NETMSG_JOINED_TO_GAME));
    TNM_StartGame start;
    start.orderDelay = 4;
    anna.Send(start);
    ASSERT_TRUE(WaitFor(anna, NETMSG_GAME_STARTED, {&bert}));
    ASSERT_TRUE(WaitFor(bert, NETMSG_GAME_STARTED, {&anna}));

    TNM_GameOrders orders;
    // With an order delay of 4, turns 1 to 4 are the empty start turns, so turn 5 is the first one
    // the players send orders for.
    orders.turn = 5;
    orders.bundle.count = 1;
    orders.bundle.bytes = {0xA1};
    anna.Send(orders);
    orders.bundle.bytes = {0xB1};
    bert.Send(orders);
    // Both players must get the same bytes in the same order, A1 then B1, or their games would
    // drift apart.
    for (CLoopbackPlayer* player : {&anna, &bert})
    {
        const auto merged = WaitFor(*player, NETMSG_GAME_ORDERS, {&anna, &bert});
        ASSERT_TRUE(merged);
        EXPECT_EQ(static_cast<const TNM_GameOrders&>(*merged).bundle.bytes, (std::vector<uint8_t>{0xA1, 0xB1}));
    }

    anna.Close();
    ASSERT_TRUE(WaitFor(bert, NETMSG_OPPONENT_DISCONNECTED));
    bert.Close();
    // Both players are closed, so the list is empty and only the server is stepped until it has
    // noticed Bert's leaving and ended the game.
    EXPECT_TRUE(RunUntil({}, [&] { return loop.Server().GamesEnded() == 1; }));
    EXPECT_EQ(loop.Server().ClientCount(), 0u);
}

TEST_F(CServerLoopTest, ADroppedClientGetsItsLastFrameBeforeTheConnectionCloses)
{
    CLoopbackPlayer old(loop.Port());
    TNM_NotifPlayerData data = PlayerData("Old", 0);
    data.version = "0.9";
    old.Send(data);
    const auto answer = WaitFor(old, NETMSG_WRONG_VERSION_INFO);
    ASSERT_TRUE(answer);
    EXPECT_EQ(static_cast<const TNM_WrongGameVersionWInfo&>(*answer).info, "1.1");
    // The server no longer counts the client although its connection may still be open; the wait
    // below sees the close itself.
    EXPECT_EQ(loop.Server().ClientCount(), 0u);
    EXPECT_TRUE(RunUntil({&old}, [&] { return old.peerClosed; }));
}

TEST_F(CServerLoopTest, AClientThatReadsNothingIsDroppedOnceItsQueueIsFull)
{
    CLoopbackPlayer anna(loop.Port()), bert(loop.Port());
    anna.Send(PlayerData("Anna", 0));
    bert.Send(PlayerData("Bert", 1));
    TNM_CreateGame create;
    create.battle = "01_FirstLight.BAT";
    anna.Send(create);
    const auto created = WaitFor(anna, NETMSG_GAME_CREATED, {&bert});
    ASSERT_TRUE(created);
    TNM_WantToJoinGame join;
    join.value = static_cast<const TNM_GameCreated&>(*created).value;
    bert.Send(join);
    ASSERT_TRUE(WaitFor(bert, NETMSG_JOINED_TO_GAME, {&anna}));

    // Bert reads no more, and keeps asking for the games list until the server gives up on him.
    TNM_RequestGames ask;
    ask.filter2 = "ANYBATTLE";
    const std::string dropped = "client 2 dropped: it leaves what it is sent unread";
    auto droppedLogged = [&]
    {
        // The text is searched for within each line, so the log may put more around it.
        for (const std::string& line : log)
            if (line.find(dropped) != std::string::npos)
                return true;
        return false;
    };
    // Each answer lists Anna's game in more than 20 bytes.
    const size_t asks = 3 * CServerLoop::kMaxQueuedBytes / 20;
    size_t sent = 0;
    // Bert is left out of the list because RunUntil pumps its players, and Pump would read the
    // answers and drain the queue that has to fill.
    EXPECT_TRUE(RunUntil({&anna},
                         [&]
                         {
                             // The asks go out in batches of at most 2000 so that the server is
                             // stepped in between; `sent` lives outside the lambda and caps the
                             // total over all passes.
                             for (int i = 0; i < 2000 && sent < asks; ++i, ++sent)
                                 bert.Send(ask);
                             bert.Flush();
                             return droppedLogged();
                         }));
    EXPECT_TRUE(WaitFor(anna, NETMSG_NOTIF_PLAYERS_GAME_DATA)) << "the room hears its joiner left";
}

// Hears the session's network events and leads the quick start with them.
class CQuickStartListener final : public CNode
{
public:
    explicit CQuickStartListener(CNetQuickStart& quick) : m_quick(quick) {}
    void ReceiveMessage(TNodeMsg* msg) override
    {
        if (g_pNetSession)
            m_quick.OnNetEvent(*g_pNetSession, msg->kind, msg->data);
    }

private:
    CNetQuickStart& m_quick;
};

// The socketEvent hook captures nothing and finds the client through this pointer, which must
// therefore be set before the hook can be called.
CNetClient* g_lockstepClient = nullptr;

TEST_F(CServerLoopTest, TheGamesClientPlaysTheStartTurnsAndGetsItsOrderBackFourTurnsLater)
{
    CNodeRegistry registry;
    CNodeRegistry* const previousRegistry = g_pNodeRegistry;
    // The listener is created after this switch and destroyed before the previous registry is put
    // back, so its whole life falls under the test's own registry.
    g_pNodeRegistry = &registry;
    CNetQuickStart quick(CNetQuickStart::TOptions{true, "01_FirstLight.BAT", 2, 0});
    auto listener = std::make_unique<CQuickStartListener>(quick);
    CNetClient client;
    client.settings.serverAddress = "127.0.0.1";
    client.settings.version = "1.1";
    client.settings.nick = "Anna";
    g_programOptions.serverPort = loop.Port();
    g_lockstepClient = &client;
    // The socket notifications reach the client through the window procedure, as in the game.
    g_appHooks.socketEvent = [](uint32_t socket, uint16_t event, uint16_t error)
    { g_lockstepClient->OnSocketEvent(socket, event, error); };
    ASSERT_EQ(client.StartOnline(), 0);
    // The session pointer is used only after StartOnline has reported success with 0.
    g_pNetSession->SetListener(listener->Id());

    CLoopbackPlayer bert(loop.Port());
    const Clock::time_point start = Clock::now();
    // Unlike the fixture's RunUntil, this also pumps window messages and updates the client. Time
    // counts from one start, so all waits of this test share the 10 seconds.
    auto runUntil = [&](const std::function<bool()>& done)
    {
        while (!done())
        {
            const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
            if (elapsed > kPatience)
                return false;
            loop.Step(1, elapsed);
            PumpWindowMessages(1);
            client.Update(static_cast<float>(elapsed));
            bert.Pump();
        }
        return true;
    };
    // Bert asks for the list once, and it must hold exactly one game, so the room has to exist
    // before he asks.
    ASSERT_TRUE(runUntil([&] { return quick.Step() == 5; })) << "the game is not created";
    bert.Send(PlayerData("Bert", 1));
    TNM_RequestGames request;
    request.filter2 = "ANYBATTLE*";
    bert.Send(request);
    std::unique_ptr<TNetMsg> list;
    ASSERT_TRUE(runUntil([&] { return (list = bert.Take(NETMSG_GAMES_LIST)) != nullptr; }));
    ASSERT_EQ(static_cast<TNM_GamesList&>(*list).games.size(), 1u);
    TNM_WantToJoinGame join;
    join.value = static_cast<TNM_GamesList&>(*list).games[0].a;
    bert.Send(join);
    // Bert's message is taken only once the left side holds; otherwise a pass could take it, fail,
    // and never find it again.
    ASSERT_TRUE(runUntil([&] { return quick.GameStarted() && bert.Take(NETMSG_GAME_STARTED); }));

    // The four start turns are empty and need nothing from the server.
    ASSERT_EQ(client.Session()->QueuedTurns(), 4);
    // At each tick the client uses up one start turn and sends its orders, while Bert sends an
    // empty bundle for the turn four later: ticks 1 to 4 fill turns 5 to 8.
    for (uint32_t tick = 1; tick <= 4; ++tick)
    {
        ASSERT_TRUE(client.TurnReady());
        const std::unique_ptr<TTurnOrders> turn = client.PopTurnOrders(tick);
        EXPECT_EQ(turn->turn, tick);
        EXPECT_TRUE(turn->orders.empty());
        TOrderList pending;
        if (tick == 1)
        {
            auto faster = std::make_unique<TOD_ChangeTimeZoom>();
            faster->mode = TIMEZOOM_INCREASE;
            pending.push_back(std::move(faster));
        }
        // One order is expected to be accepted at tick 1 and none at ticks 2 to 4.
        EXPECT_EQ(client.SendTurnOrders(pending, tick), pending.size());
        TNM_GameOrders bertsTurn;
        bertsTurn.turn = tick + 4;
        bert.Send(bertsTurn);
    }
    // The start turns are used up, and the loop above never stepped the server, so no merged turn
    // can have come in yet.
    EXPECT_FALSE(client.TurnReady()) << "turn 5 waits for the server";

    // The order given at tick 1 comes back to both players in turn 5.
    std::unique_ptr<TNetMsg> merged;
    // The order of the two tests matters: taking Bert's message first, in a pass where the client
    // is not ready, would let the next pass overwrite `merged` with null.
    ASSERT_TRUE(runUntil([&] { return client.TurnReady() && (merged = bert.Take(NETMSG_GAME_ORDERS)) != nullptr; }));
    const auto& bertsFive = static_cast<TNM_GameOrders&>(*merged);
    EXPECT_EQ(bertsFive.turn, 5u);
    TOrderList bertsOrders;
    // Bert holds the raw bundle and must decode it, while the client hands out turn 5 with its
    // orders already decoded; both must show the same single order.
    ASSERT_TRUE(DecodeOrderBundle(bertsFive.bundle, bertsOrders));
    ASSERT_EQ(bertsOrders.size(), 1u);
    EXPECT_EQ(bertsOrders[0]->type, ORDER_CHANGE_TIME_ZOOM);
    const std::unique_ptr<TTurnOrders> five = client.PopTurnOrders(5);
    EXPECT_EQ(five->turn, 5u);
    ASSERT_EQ(five->orders.size(), 1u);
    EXPECT_EQ(static_cast<TOD_ChangeTimeZoom&>(*five->orders[0]).mode, TIMEZOOM_INCREASE);

    client.Stop();
    // The hook goes before the pointer it dereferences, so no socket event can reach a null
    // client.
    g_appHooks.socketEvent = nullptr;
    g_lockstepClient = nullptr;
    g_programOptions.serverPort = 0;
    listener.reset();
    g_pNodeRegistry = previousRegistry;
}

TEST(ServerOptions, CommandLinesAreReadOrRefused)
{
    struct TCase
    {
        std::vector<std::string> args;
        bool valid;
        uint16_t port;
        const char* version;
        uint32_t exitAfter;
    };
    // The refused lines are a port one above the 16-bit maximum of 65535, a number with a trailing
    // letter, an option without its value and an unknown option. Their last three fields are never
    // compared.
    const TCase cases[] = {
        {{}, true, 6840, "1.1", 0},
        {{"--port", "0", "--version", "2.3", "--exit-after-games", "1"}, true, 0, "2.3", 1},
        {{"--port", "65536"}, false, 0, "", 0},
        {{"--port", "12x"}, false, 0, "", 0},
        {{"--port"}, false, 0, "", 0},
        {{"--ports", "1"}, false, 0, "", 0},
    };
    for (const TCase& c : cases)
    {
        std::string error;
        const std::optional<TServerOptions> options = ParseServerOptions(c.args, &error);
        ASSERT_EQ(options.has_value(), c.valid) << (c.args.empty() ? "" : c.args[0]) << " " << error;
        if (!options)
        {
            // A refusal must come with a text that can be shown to the user.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(options->port, c.port);
        EXPECT_EQ(options->version, c.version);
        EXPECT_EQ(options->exitAfterGames, c.exitAfter);
    }
}
} // namespace
