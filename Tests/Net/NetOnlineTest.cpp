#include "Base/Application.h"
#include "Base/ByteBuffer.h"
#include "Base/Node.h"
#include "Base/ProgramOptions.h"
#include "DevTools/DebugDrawMgr.h"
#include "Net/NetClient.h"
#include "Net/NetFrame.h"
#include "Net/NetSession.h"
#include "Net/NetSocket.h"
#include "Platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kLoopback = "127.0.0.1";

using TBytes = std::vector<uint8_t>;

// Records the network events it is told.
class CListener final : public CNode
{
public:
    void ReceiveMessage(TNodeMsg* msg) override { kinds.push_back(msg->kind); }
    std::vector<int32_t> kinds;
};

TBytes FrameOf(const TNetMsg& msg)
{
    CByteBuffer out;
    WriteNetFrame(msg, out);
    return TBytes(out.Data(), out.Data() + out.WritePosition());
}

TBytes Cat(std::initializer_list<TBytes> parts)
{
    TBytes all;
    for (const TBytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TBytes Slice(const TBytes& bytes, size_t from, size_t to)
{
    return TBytes(bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size())));
}

TBytes ChatFrame(const std::string& text)
{
    TNM_Chat chat;
    chat.nick = "Ada";
    chat.text = text;
    return FrameOf(chat);
}

TBytes PlayersFrame()
{
    TNM_NotifPlayersGameData players;
    players.players = {TPlayerSlot{0, "Ada"}, TPlayerSlot{1, "Bob"}};
    return FrameOf(players);
}

const TBytes kConnectedFrame = FrameOf(TNetMsg(NETMSG_CONNECTED));

// Socket notifications the window procedure handed on, and to the current session.
int g_socketEvents = 0;

// The session and its game server: a real listening socket on the loopback whose accepted end the
// test scripts byte by byte, and the window's socket notifications pumped into the session.
class NetOnline : public testing::Test
{
protected:
    NetOnline()
    {
        g_pNodeRegistry = &m_registry;
        m_listener = std::make_unique<CListener>();
        m_serverListener = Platform::TcpListen(kLoopback, 0);
        m_port = Platform::TcpLocalPort(m_serverListener);
        g_socketEvents = 0;
        g_appHooks.socketEvent = [](uint32_t socket, uint16_t event, uint16_t error)
        {
            ++g_socketEvents;
            if (g_pNetSession)
                g_pNetSession->OnSocketEvent(socket, event, error);
        };
        Platform::TWindowMsg stale;
        while (Platform::PeekWindowMessage(stale))
        {
        }
    }
    ~NetOnline() override
    {
        session.reset();
        g_appHooks = TAppHooks();
        Platform::TcpClose(peer);
        Platform::TcpClose(m_serverListener);
        m_listener.reset();
        g_pNodeRegistry = nullptr;
    }

    // An online session on a socket transport, heard by the listener.
    void MakeSession()
    {
        auto transport = std::make_unique<CNetSocket>(Platform::kNoSocket);
        socket = transport.get();
        session = std::make_unique<CNetSession>(settings, std::move(transport));
        session->SetListener(m_listener->Id());
    }

    // Pumps the window messages until `done` (at most about four seconds); whether it came.
    template <class F> bool PumpUntil(F done)
    {
        for (int i = 0; i < 400 && !done(); ++i)
        {
            PumpWindowMessages(10);
            if (peer == Platform::kNoSocket)
                peer = Platform::TcpAccept(m_serverListener);
        }
        return done();
    }

    // Connects the session to the scripted server and waits for both ends.
    void Connect()
    {
        session->ConnectToServer(kLoopback, m_port);
        ASSERT_TRUE(PumpUntil([&] { return session->Connected() && peer != Platform::kNoSocket; }));
    }

    void PeerSends(const TBytes& bytes)
    {
        size_t sent = 0;
        for (int i = 0; i < 1000 && sent < bytes.size(); ++i)
        {
            sent += Platform::TcpSend(peer, bytes.data() + sent, bytes.size() - sent).bytes;
            if (sent < bytes.size())
                Platform::TcpPoll({peer}, 10);
        }
        ASSERT_EQ(sent, bytes.size());
    }

    // The server end reads into `reader` until nothing more comes for a tenth of a second and the
    // session has nothing left to send, pumping the session's socket events meanwhile.
    void PeerReads(CNetFrameReader& reader)
    {
        TBytes chunk(1 << 16);
        int quiet = 0;
        for (int i = 0; i < 100000 && quiet < 20; ++i)
        {
            Platform::TcpPoll({peer}, 5);
            const Platform::TTcpTransfer got = Platform::TcpReceive(peer, chunk.data(), chunk.size());
            reader.Append(chunk.data(), got.bytes);
            PumpWindowMessages(0);
            quiet = got.bytes == 0 && socket->PendingFrames() == 0 ? quiet + 1 : 0;
        }
    }

    std::vector<int32_t>& Heard() { return m_listener->kinds; }
    int32_t ListenerId() const { return m_listener->Id(); }
    // A few rounds of the window messages, for events that should not come.
    void Settle()
    {
        for (int i = 0; i < 10; ++i)
            PumpWindowMessages(10);
    }

    TNetSettings settings;
    std::unique_ptr<CNetSession> session;
    CNetSocket* socket = nullptr;
    int32_t peer = Platform::kNoSocket;
    uint16_t m_port = 0;

private:
    CNodeRegistry m_registry;
    std::unique_ptr<CListener> m_listener;
    int32_t m_serverListener = Platform::kNoSocket;
};

// What the server sends, piece by piece, and what the listener has heard after each piece.
struct TReceiveCase
{
    const char* name;
    std::vector<TBytes> pieces;
    std::vector<std::vector<int32_t>> heardAfter;
    bool dropped;
};

TEST_F(NetOnline, ReceivedFramesAreDispatchedWholeAndInOrderHoweverTheyAreCut)
{
    const TBytes chat = ChatFrame("hello");
    const TBytes three = Cat({kConnectedFrame, chat, PlayersFrame()});
    TBytes unknownId = kConnectedFrame;
    unknownId[2] = 99;
    const std::vector<TReceiveCase> cases = {
        {"a frame split inside its payload",
         {Slice(chat, 0, 9), Slice(chat, 9, chat.size())},
         {{}, {MSG_NEV_CHAT}},
         false},
        {"a frame split inside its length field",
         {Slice(chat, 0, 1), Slice(chat, 1, chat.size())},
         {{}, {MSG_NEV_CHAT}},
         false},
        {"three frames in one read", {three}, {{MSG_NEV_CONNECTED, MSG_NEV_CHAT, MSG_NEV_PLAYERS_CHANGED}}, false},
        {"the third of three frames cut short",
         {Slice(three, 0, three.size() - 3), Slice(three, three.size() - 3, three.size())},
         {{MSG_NEV_CONNECTED, MSG_NEV_CHAT}, {MSG_NEV_CONNECTED, MSG_NEV_CHAT, MSG_NEV_PLAYERS_CHANGED}},
         false},
        {"a damaged frame ends the connection before the frame behind it",
         {Cat({unknownId, chat})},
         {{MSG_NEV_CONNECTION_LOST}},
         true},
    };
    for (const TReceiveCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSession();
        Connect();
        Heard().clear();
        for (size_t i = 0; i < c.pieces.size(); ++i)
        {
            const int before = g_socketEvents;
            PeerSends(c.pieces[i]);
            // Each piece is taken in by one read event, which dispatches every whole frame in it.
            ASSERT_TRUE(PumpUntil([&] { return g_socketEvents > before; }));
            EXPECT_EQ(g_socketEvents, before + 1);
            EXPECT_EQ(Heard(), c.heardAfter[i]) << "after piece " << i;
        }
        EXPECT_EQ(session->Dropped(), c.dropped);
        session.reset();
        Platform::TcpClose(peer);
        peer = Platform::kNoSocket;
    }
}

TEST_F(NetOnline, TheConnectSendsThePlayersDataFirst)
{
    settings.userName = "ada";
    settings.password = "secret";
    settings.nick = "Ada L.";
    settings.version = "1.1";
    settings.localSide = 1;
    settings.dataChecksum = 0xC0FFEEu;
    MakeSession();
    Connect();
    CNetFrameReader reader;
    PeerReads(reader);
    std::unique_ptr<TNetMsg> msg;
    ASSERT_EQ(reader.Next(msg), CNetFrameReader::EResult::Message);
    ASSERT_EQ(msg->id, static_cast<uint32_t>(NETMSG_NOTIF_PLAYER_DATA));
    const auto& data = static_cast<const TNM_NotifPlayerData&>(*msg);
    EXPECT_EQ(data.userName, "ada");
    EXPECT_EQ(data.password, "secret");
    EXPECT_EQ(data.nick, "Ada L.");
    EXPECT_EQ(data.version, "1.1");
    EXPECT_EQ(data.side, 1u);
    EXPECT_EQ(data.dataChecksum, 0xC0FFEEu);
    EXPECT_EQ(reader.Next(msg), CNetFrameReader::EResult::NeedMore);
    EXPECT_EQ(session->OrderDelay(), CNetSession::kOnlineOrderDelay);
}

// Messages the session sends while the server does not read: how big each is.
struct TSendCase
{
    const char* name;
    size_t orderBytes;
};

TEST_F(NetOnline, SendsThatCannotGoOutWaitAndDrainInOrderAsTheServerReads)
{
    const std::vector<TSendCase> cases = {
        {"small frames behind a blocked send", 16},
        {"large frames, the first sent in part", 60000},
    };
    for (const TSendCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSession();
        Connect();
        uint32_t turns = 0;
        auto send = [&]
        {
            auto bundle = std::make_unique<TNM_GameOrders>();
            bundle->turn = ++turns;
            bundle->bundle.bytes.assign(c.orderBytes, static_cast<uint8_t>(turns));
            session->SendMsg(std::move(bundle));
        };
        while (socket->PendingFrames() == 0 && turns < 1000000)
            send();
        ASSERT_GT(socket->PendingFrames(), 0u);
        // Later messages queue behind, never overtaking the one that waits.
        for (int i = 0; i < 3; ++i)
            send();

        CNetFrameReader reader;
        PeerReads(reader);
        EXPECT_EQ(socket->PendingFrames(), 0u);
        std::unique_ptr<TNetMsg> msg;
        ASSERT_EQ(reader.Next(msg), CNetFrameReader::EResult::Message);
        EXPECT_EQ(msg->id, static_cast<uint32_t>(NETMSG_NOTIF_PLAYER_DATA));
        uint32_t expected = 1;
        int wrong = 0;
        while (reader.Next(msg) == CNetFrameReader::EResult::Message)
        {
            const auto& bundle = static_cast<const TNM_GameOrders&>(*msg);
            const bool intact = bundle.turn == expected && bundle.bundle.bytes.size() == c.orderBytes &&
                                bundle.bundle.bytes.back() == static_cast<uint8_t>(expected);
            wrong += intact ? 0 : 1;
            ++expected;
        }
        EXPECT_EQ(reader.ErrorText(), "");
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(expected - 1, turns);
        session.reset();
        Platform::TcpClose(peer);
        peer = Platform::kNoSocket;
    }
}

// How the server ends the connection, and what the listener hears.
struct TEndCase
{
    const char* name;
    bool readsFirst; // the server reads what the session sent before it closes
    TBytes lastWords;
    std::vector<int32_t> heard;
};

TEST_F(NetOnline, AServerThatClosesOrResetsIsALostConnection)
{
    TBytes damaged = kConnectedFrame;
    damaged[2] = 99;
    const std::vector<TEndCase> cases = {
        // Closing with the player's data unread resets the connection.
        {"a reset", false, {}, {MSG_NEV_CONNECTION_LOST}},
        {"an orderly close after a last frame", true, ChatFrame("bye"), {MSG_NEV_CHAT, MSG_NEV_CONNECTION_LOST}},
        // The loss is reported once: at the damaged frame, not again at the close behind it.
        {"a close behind a damaged frame", true, damaged, {MSG_NEV_CONNECTION_LOST}},
    };
    for (const TEndCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSession();
        Connect();
        Heard().clear();
        if (c.readsFirst)
        {
            CNetFrameReader reader;
            PeerReads(reader);
        }
        if (!c.lastWords.empty())
            PeerSends(c.lastWords);
        Platform::TcpClose(peer);
        peer = Platform::kNoSocket;
        ASSERT_TRUE(PumpUntil([&] { return !session->Connected(); }));
        Settle();
        EXPECT_EQ(Heard(), c.heard);
        session.reset();
    }
}

// Where the session connects, and whether the failure is known before any socket event.
struct TConnectCase
{
    const char* name;
    std::string address;
    bool refusedPort;
    bool atOnce;
};

TEST_F(NetOnline, AConnectThatFailsIsReportedAsServerNotFound)
{
    const std::vector<TConnectCase> cases = {
        {"a refused connect", kLoopback, true, false},
        {"an address out of range", "300.1.2.3", false, true},
        {"a name instead of numbers", "localhost", false, true},
        {"no address", "", false, true},
    };
    for (const TConnectCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeSession();
        Heard().clear();
        uint16_t port = m_port;
        if (c.refusedPort)
        {
            const int32_t closed = Platform::TcpListen(kLoopback, 0);
            port = Platform::TcpLocalPort(closed);
            Platform::TcpClose(closed);
        }
        session->ConnectToServer(c.address.c_str(), port);
        if (c.atOnce)
            EXPECT_EQ(Heard(), std::vector<int32_t>{MSG_NEV_SERVER_NOT_FOUND});
        ASSERT_TRUE(PumpUntil([&] { return !Heard().empty(); }));
        Settle();
        EXPECT_EQ(Heard(), std::vector<int32_t>{MSG_NEV_SERVER_NOT_FOUND});
        EXPECT_FALSE(session->Connected());
        session.reset();
    }
}

TEST_F(NetOnline, TheClientsOnlineStartConnectsAndFillsHalfABundle)
{
    const TProgramOptions kept = g_programOptions;
    g_programOptions.serverPort = m_port;
    CNetClient client;
    client.serverChoice = 1;
    client.settings.nick = "Ada";
    ASSERT_EQ(client.StartOnline(), 0);
    EXPECT_TRUE(client.Started());
    EXPECT_FALSE(client.IsLocalGame());
    EXPECT_FALSE(client.SinglePlayer());
    EXPECT_EQ(client.settings.serverAddress, kLoopback);
    EXPECT_EQ(client.settings.serverPort, m_port);
    ASSERT_TRUE(PumpUntil([&] { return client.Session()->Connected() && peer != Platform::kNoSocket; }));

    // More orders than half a bundle holds: online only half goes, the server merging two.
    TOrderList pending;
    for (uint32_t i = 0; i < 8000; ++i)
        pending.push_back(NewCmdMove(i, 1.0f, 2.0f, 0, 0));
    TOrderBundle probe;
    const size_t half = EncodeOrderBundle(pending, 0, kMaxBundleBytes / 2, probe);
    const size_t whole = EncodeOrderBundle(pending, 0, kMaxBundleBytes, probe);
    ASSERT_LT(half, whole);
    ASSERT_LT(whole, pending.size());
    EXPECT_EQ(client.SendTurnOrders(pending, 5), half);

    CNetFrameReader reader;
    TBytes chunk(1 << 16);
    std::unique_ptr<TNetMsg> msg;
    std::vector<uint32_t> ids;
    for (int i = 0; i < 400 && ids.size() < 2; ++i)
    {
        Platform::TcpPoll({peer}, 10);
        const Platform::TTcpTransfer got = Platform::TcpReceive(peer, chunk.data(), chunk.size());
        reader.Append(chunk.data(), got.bytes);
        PumpWindowMessages(0);
        while (reader.Next(msg) == CNetFrameReader::EResult::Message)
        {
            ids.push_back(msg->id);
            if (msg->id == NETMSG_GAME_ORDERS)
                EXPECT_EQ(static_cast<const TNM_GameOrders&>(*msg).turn, 5u + CNetSession::kOnlineOrderDelay);
        }
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{NETMSG_NOTIF_PLAYER_DATA, NETMSG_GAME_ORDERS}));

    // Locally the whole bundle is filled.
    client.settings = TNetSettings();
    ASSERT_EQ(client.StartLocal(), 0);
    EXPECT_EQ(client.SendTurnOrders(pending, 1), whole);
    client.Stop();
    g_programOptions = kept;
}

TEST_F(NetOnline, AConnectThatCannotStartIsToldToTheListenerSetAfterTheStart)
{
    CNetClient client;
    client.serverChoice = 0;
    client.settings.serverAddress = "no such server";
    ASSERT_EQ(client.StartOnline(), 0);
    ASSERT_NE(client.Session(), nullptr);
    EXPECT_TRUE(Heard().empty());
    client.Session()->SetListener(ListenerId());
    EXPECT_EQ(Heard(), std::vector<int32_t>{MSG_NEV_SERVER_NOT_FOUND});
    // Told once only.
    client.Session()->SetListener(ListenerId());
    EXPECT_EQ(Heard().size(), 1u);
}
} // namespace

namespace
{
// An online connection with no socket: it keeps what was sent and when, and hands the session
// whatever bytes the test puts in its incoming reader.
class CClockedTransport final : public CNetTransport
{
public:
    explicit CClockedTransport(const float& clock) : m_clock(clock) {}
    void Send(const TNetMsg& msg) override { sent.push_back({msg.id, m_clock}); }
    bool Broken() const override { return false; }
    CNetFrameReader* Incoming() override { return &incoming; }
    void Close() override { closed = true; }

    struct TSent
    {
        uint32_t id;
        float at;
    };
    std::vector<TSent> sent;
    CNetFrameReader incoming;
    bool closed = false;

private:
    const float& m_clock;
};

// A connected online session on a fake clock: the frame time is `now`.
class NetOnlineClock : public testing::Test
{
protected:
    NetOnlineClock()
    {
        g_pNodeRegistry = &m_registry;
        m_listener = std::make_unique<CListener>();
    }
    ~NetOnlineClock() override
    {
        session.reset();
        m_listener.reset();
        g_pNodeRegistry = nullptr;
    }

    void MakeSession(int32_t addedPingLag)
    {
        settings.addedPingLag = addedPingLag;
        auto transport = std::make_unique<CClockedTransport>(now);
        link = transport.get();
        session = std::make_unique<CNetSession>(settings, std::move(transport));
        session->SetListener(m_listener->Id());
        session->SetConnected(true);
    }

    void Tick(float at)
    {
        now = at;
        session->Update(now);
    }

    // The server's message arrives in the socket and the read event runs.
    void Arrives(const TNetMsg& msg)
    {
        const TBytes frame = FrameOf(msg);
        link->incoming.Append(frame.data(), frame.size());
        session->ReceiveFromTransport();
    }

    std::vector<int32_t>& Heard() { return m_listener->kinds; }

    float now = 0.0f;
    TNetSettings settings;
    std::unique_ptr<CNetSession> session;
    CClockedTransport* link = nullptr;

private:
    CNodeRegistry m_registry;
    std::unique_ptr<CListener> m_listener;
};

// The added round trip in milliseconds, and how long each message is held each way.
struct TLagCase
{
    int32_t addedPingLag;
    float hold;
};

TEST_F(NetOnlineClock, AddedLagHoldsEverySentAndEveryReceivedMessageHalfTheRoundTrip)
{
    const std::vector<TLagCase> cases = {{300, 0.150f}, {301, 0.150f}, {0, 0.0f}};
    for (const TLagCase& c : cases)
    {
        SCOPED_TRACE(c.addedPingLag);
        MakeSession(c.addedPingLag);
        EXPECT_FLOAT_EQ(session->LagDelay(), c.hold);
        Tick(1.0f);
        session->SendChat("first");
        session->SendChat("second");
        Arrives(TNetMsg(NETMSG_CONNECTED));
        if (c.hold > 0.0f)
        {
            EXPECT_TRUE(link->sent.empty());
            EXPECT_TRUE(Heard().empty());
            Tick(1.0f + c.hold - 0.002f);
            EXPECT_TRUE(link->sent.empty());
            EXPECT_TRUE(Heard().empty());
            Tick(1.0f + c.hold + 0.002f);
        }
        ASSERT_EQ(link->sent.size(), 2u);
        EXPECT_EQ(link->sent[0].id, static_cast<uint32_t>(NETMSG_CHAT));
        EXPECT_FLOAT_EQ(link->sent[1].at, 1.0f + (c.hold > 0.0f ? c.hold + 0.002f : 0.0f));
        EXPECT_EQ(Heard(), std::vector<int32_t>{MSG_NEV_CONNECTED});
        // A ping from the server is answered only once it was let in, and the answer is held too.
        Arrives(TNetMsg(NETMSG_PING));
        Tick(now + c.hold + 0.002f);
        Tick(now + c.hold + 0.002f);
        ASSERT_EQ(link->sent.size(), 3u);
        EXPECT_EQ(link->sent[2].id, static_cast<uint32_t>(NETMSG_PING_ANSWER));
        Heard().clear();
    }
}

TEST_F(NetOnlineClock, ThirtySecondsWithoutAPingAnswerLoseTheConnectionAndCloseIt)
{
    MakeSession(0);
    session->SetPeriodicPing(true);
    Tick(5.0f);
    ASSERT_TRUE(session->PingOutstanding());
    // The next periodic ping waits for the answer of the last.
    Tick(34.9f);
    EXPECT_EQ(link->sent.size(), 1u);
    EXPECT_TRUE(Heard().empty());
    EXPECT_FALSE(link->closed);
    Tick(35.1f);
    EXPECT_EQ(Heard(), std::vector<int32_t>{MSG_NEV_CONNECTION_LOST});
    EXPECT_TRUE(link->closed);
    EXPECT_TRUE(session->Dropped());
    EXPECT_FALSE(session->Connected());
    // An answer in time keeps it going.
    MakeSession(0);
    session->SetPeriodicPing(true);
    Tick(5.0f);
    Tick(30.0f);
    Arrives(TNetMsg(NETMSG_PING_ANSWER));
    Tick(36.0f);
    EXPECT_FALSE(session->Dropped());
    EXPECT_FALSE(link->closed);
}

TEST_F(NetOnlineClock, LaggingPlayersGetALineInTheirColourUntilTwoSecondsAfterTheyCaughtUp)
{
    CDebugDrawMgr debugDraw;
    g_pDebugDrawMgr = &debugDraw;
    MakeSession(0);
    TNM_NotifPlayersGameData players;
    players.players = {TPlayerSlot{0, "Ada"}, TPlayerSlot{1, "Bob"}};
    Arrives(players);
    TNM_PlayerLagging lag;
    lag.first = 1;
    lag.second = 2;
    Arrives(lag);
    // Before the game runs no line is drawn.
    Tick(1.0f);
    EXPECT_TRUE(debugDraw.Texts().empty());
    TNM_GameStarted start;
    start.orderDelay = 4;
    Arrives(start);

    auto lines = [&](float at)
    {
        debugDraw.ClearFrame();
        Tick(at);
        std::vector<std::string> drawn;
        for (const TDebugText& text : debugDraw.Texts())
            drawn.push_back(text.text + " @" + std::to_string(text.y) + " " + std::to_string(text.colour));
        return drawn;
    };
    const std::string badly = "LAG - Bob @70 " + std::to_string(0xFFFF0000u);
    EXPECT_EQ(lines(2.0f), std::vector<std::string>{badly});
    lag.second = 0;
    Arrives(lag); // caught up at 2.0: the line stays until 4.0
    EXPECT_EQ(lines(3.9f), std::vector<std::string>{badly});
    lines(4.1f);
    EXPECT_TRUE(lines(4.2f).empty());
    lag.first = 0;
    lag.second = 1;
    Arrives(lag);
    EXPECT_EQ(lines(5.0f), std::vector<std::string>{"LAG - Ada @50 " + std::to_string(0xFFFFFF00u)});
    g_pDebugDrawMgr = nullptr;
}
} // namespace
