#include "Platform/TcpSocket.h"
#include "Platform/Window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Platform;

namespace
{
constexpr const char* kLoopback = "127.0.0.1";

// Polls one socket until it reports an event (at most about two seconds); its events and error.
uint16_t WaitFor(int32_t socket, int32_t* error = nullptr)
{
    for (int i = 0; i < 200; ++i)
    {
        std::vector<int32_t> errors;
        const uint16_t events = TcpPoll({socket}, 10, &errors)[0];
        if (events != 0)
        {
            if (error)
                *error = errors[0];
            return events;
        }
    }
    return 0;
}

// A connected pair on the loopback: the connecting end and the accepted end.
struct TPair
{
    TPair()
    {
        listener = TcpListen(kLoopback, 0);
        client = TcpConnect(kLoopback, TcpLocalPort(listener));
        connectEvents = WaitFor(client, &connectError);
        if (WaitFor(listener) & SOCKEV_ACCEPT)
            server = TcpAccept(listener);
    }
    ~TPair()
    {
        TcpClose(client);
        TcpClose(server);
        TcpClose(listener);
    }
    int32_t listener = kNoSocket;
    int32_t client = kNoSocket;
    int32_t server = kNoSocket;
    uint16_t connectEvents = 0;
    int32_t connectError = 0;
};

// A port nobody listens on: one the system gave a listener that is closed again.
uint16_t FreePort()
{
    const int32_t listener = TcpListen(kLoopback, 0);
    const uint16_t port = TcpLocalPort(listener);
    TcpClose(listener);
    return port;
}
} // namespace

TEST(TcpSocket, AnAddressThatDoesNotParseFailsAtOnceSayingWhy)
{
    for (const char* address : {"", "localhost", "300.1.1.1", "1.2.3"})
    {
        std::string error;
        EXPECT_EQ(TcpConnect(address, 6840, &error), kNoSocket) << address;
        EXPECT_NE(error.find("not an IPv4 address"), std::string::npos) << address;
    }
    EXPECT_EQ(TcpConnect(nullptr, 6840), kNoSocket);
}

TEST(TcpSocket, AConnectionReportsItsConnectOnceAndCarriesBytesBothWays)
{
    TPair pair;
    ASSERT_NE(pair.server, kNoSocket);
    EXPECT_EQ(pair.connectEvents, SOCKEV_CONNECT);
    EXPECT_EQ(pair.connectError, 0);
    // Nothing more to say until bytes arrive.
    EXPECT_EQ(TcpPoll({pair.client}, 0)[0], 0);

    const std::string hello = "hello, server";
    EXPECT_EQ(TcpSend(pair.client, hello.data(), hello.size()).bytes, hello.size());
    EXPECT_EQ(WaitFor(pair.server), SOCKEV_READ);
    char buffer[64] = {};
    const TTcpTransfer got = TcpReceive(pair.server, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, got.bytes), hello);
    EXPECT_FALSE(got.closed);
    // Read empty: the next receive moves nothing and the connection stays.
    const TTcpTransfer none = TcpReceive(pair.server, buffer, sizeof buffer);
    EXPECT_EQ(none.bytes, 0u);
    EXPECT_FALSE(none.closed);

    EXPECT_EQ(TcpSend(pair.server, "ok", 2).bytes, 2u);
    EXPECT_EQ(WaitFor(pair.client), SOCKEV_READ);
    EXPECT_EQ(TcpReceive(pair.client, buffer, sizeof buffer).bytes, 2u);
}

TEST(TcpSocket, APeerThatClosesIsReportedOnceAfterItsLastBytes)
{
    TPair pair;
    ASSERT_NE(pair.server, kNoSocket);
    EXPECT_EQ(TcpSend(pair.server, "bye", 3).bytes, 3u);
    TcpClose(pair.server);
    pair.server = kNoSocket;
    // The bytes sent before the close are read first, then the close is said once.
    EXPECT_EQ(WaitFor(pair.client), SOCKEV_READ);
    char buffer[8];
    EXPECT_EQ(TcpReceive(pair.client, buffer, sizeof buffer).bytes, 3u);
    int32_t error = -1;
    EXPECT_EQ(WaitFor(pair.client, &error), SOCKEV_CLOSE);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(TcpPoll({pair.client}, 0)[0], 0);
    EXPECT_TRUE(TcpReceive(pair.client, buffer, sizeof buffer).closed);
}

TEST(TcpSocket, ARefusedConnectIsReportedAsAConnectWithItsErrorAndNothingAfter)
{
    const int32_t client = TcpConnect(kLoopback, FreePort());
    ASSERT_NE(client, kNoSocket);
    int32_t error = 0;
    EXPECT_EQ(WaitFor(client, &error), SOCKEV_CONNECT);
    EXPECT_NE(error, 0);
    EXPECT_EQ(TcpPoll({client}, 0)[0], 0);
    TcpClose(client);
}

TEST(TcpSocket, ASendThatCannotGoOutWholeArmsOneWriteEventOnceThePeerReads)
{
    TPair pair;
    ASSERT_NE(pair.server, kNoSocket);
    // Fill the connection until the system takes no more.
    const std::vector<char> block(1 << 16, 'x');
    size_t sent = 0;
    for (int i = 0; i < 4096; ++i)
    {
        const TTcpTransfer step = TcpSend(pair.client, block.data(), block.size());
        ASSERT_FALSE(step.closed);
        sent += step.bytes;
        if (step.bytes < block.size())
            break;
    }
    // Full: no write event while nothing was read.
    EXPECT_EQ(TcpPoll({pair.client}, 20)[0] & SOCKEV_WRITE, 0);
    // The peer reads all; the blocked sender hears once that it may go on.
    std::vector<char> sink(1 << 16);
    size_t received = 0;
    bool writable = false;
    for (int i = 0; i < 10000 && received < sent; ++i)
    {
        received += TcpReceive(pair.server, sink.data(), sink.size()).bytes;
        writable = writable || (TcpPoll({pair.client}, 0)[0] & SOCKEV_WRITE) != 0;
    }
    EXPECT_EQ(received, sent);
    writable = writable || (WaitFor(pair.client) & SOCKEV_WRITE) != 0;
    EXPECT_TRUE(writable);
    EXPECT_EQ(TcpPoll({pair.client}, 20)[0] & SOCKEV_WRITE, 0);
}

TEST(TcpSocket, WatchedSocketsPostTheirEventsAsTheWindowsSocketNotification)
{
    TPair pair;
    ASSERT_NE(pair.server, kNoSocket);
    WatchSocket(pair.client);
    EXPECT_EQ(TcpSend(pair.server, "x", 1).bytes, 1u);
    TWindowMsg msg;
    while (PeekWindowMessage(msg))
    {
    }
    // Wait for the byte to arrive without taking the event from the watched poll.
    for (int i = 0; i < 200; ++i)
    {
        PostSocketEvents();
        if (PeekWindowMessage(msg))
            break;
        TcpPoll({}, 10);
    }
    EXPECT_EQ(msg.kind, EWindowMsg::Socket);
    EXPECT_EQ(msg.wparam, static_cast<uint32_t>(pair.client));
    EXPECT_EQ(msg.lparam & 0xFFFFu, SOCKEV_READ);
    // Unwatched, nothing is posted any more.
    UnwatchSocket(pair.client);
    PostSocketEvents();
    EXPECT_FALSE(PeekWindowMessage(msg));
}

TEST(TcpSocket, WaitingForWatchedSocketsPostsWhatBecameReadyAndOnlyThat)
{
    TPair pair;
    ASSERT_NE(pair.server, kNoSocket);
    WatchSocket(pair.client);
    TWindowMsg msg;
    while (PeekWindowMessage(msg))
    {
    }
    // Nothing to read yet: the wait ends empty-handed.
    WaitSocketEvents(20);
    EXPECT_FALSE(PeekWindowMessage(msg));

    // The wait sees the byte arrive and posts its READ without a second call.
    EXPECT_EQ(TcpSend(pair.server, "x", 1).bytes, 1u);
    WaitSocketEvents(2000);
    ASSERT_TRUE(PeekWindowMessage(msg));
    EXPECT_EQ(msg.kind, EWindowMsg::Socket);
    EXPECT_EQ(msg.wparam, static_cast<uint32_t>(pair.client));
    EXPECT_EQ(msg.lparam & 0xFFFFu, SOCKEV_READ);
    EXPECT_FALSE(PeekWindowMessage(msg));
    UnwatchSocket(pair.client);
}

TEST(TcpSocket, CallsOnAnUnknownHandleFailHarmlessly)
{
    char buffer[4];
    EXPECT_TRUE(TcpSend(kNoSocket, "x", 1).closed);
    EXPECT_TRUE(TcpReceive(12345, buffer, sizeof buffer).closed);
    EXPECT_EQ(TcpAccept(kNoSocket), kNoSocket);
    EXPECT_EQ(TcpLocalPort(kNoSocket), 0);
    EXPECT_EQ(TcpPoll({kNoSocket, 12345}, 0), (std::vector<uint16_t>{0, 0}));
    TcpClose(12345);
}

TEST(TcpSocket, AListenerOnAPortInUseFailsSayingWhy)
{
    const int32_t first = TcpListen(kLoopback, 0);
    ASSERT_NE(first, kNoSocket);
    std::string error;
    EXPECT_EQ(TcpListen(kLoopback, TcpLocalPort(first), &error), kNoSocket);
    EXPECT_NE(error.find("cannot listen"), std::string::npos);
    TcpClose(first);
}
