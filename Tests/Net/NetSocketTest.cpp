#include "Net/NetSocket.h"
#include "Base/ByteBuffer.h"
#include "Platform/TcpSocket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char* kLoopback = "127.0.0.1";

// A connected pair on the loopback: the session's socket and the server's end of it.
struct TLink
{
    TLink()
    {
        listener = Platform::TcpListen(kLoopback, 0);
        client = std::make_unique<CNetSocket>(Platform::TcpConnect(kLoopback, Platform::TcpLocalPort(listener)));
        // Until the server accepted and the session heard its connect, so that later polls speak
        // of data only.
        bool connected = false;
        for (int i = 0; i < 200 && (server == Platform::kNoSocket || !connected); ++i)
        {
            connected = connected || (Platform::TcpPoll({client->Handle()}, 10)[0] & Platform::SOCKEV_CONNECT) != 0;
            if (server == Platform::kNoSocket)
                server = Platform::TcpAccept(listener);
        }
    }
    ~TLink()
    {
        client.reset();
        Platform::TcpClose(server);
        Platform::TcpClose(listener);
    }

    // The server end reads into `reader` until the session has sent everything and nothing more
    // arrives (a quiet tenth of a second), flushing the session's queue as the server reads.
    void ServerReads(CNetFrameReader& reader)
    {
        std::vector<uint8_t> chunk(1 << 16);
        int quiet = 0;
        for (int i = 0; i < 100000 && quiet < 20; ++i)
        {
            Platform::TcpPoll({server}, 5);
            const Platform::TTcpTransfer got = Platform::TcpReceive(server, chunk.data(), chunk.size());
            reader.Append(chunk.data(), got.bytes);
            client->FlushPending();
            quiet = got.bytes == 0 && client->PendingFrames() == 0 ? quiet + 1 : 0;
        }
    }

    int32_t listener = Platform::kNoSocket;
    int32_t server = Platform::kNoSocket;
    std::unique_ptr<CNetSocket> client;
};

std::unique_ptr<TNM_Chat> Chat(const std::string& text)
{
    auto chat = std::make_unique<TNM_Chat>();
    chat->nick = "Ada";
    chat->text = text;
    return chat;
}

// A message whose payload cannot fit in one frame.
class TOversized final : public TNetMsg
{
public:
    TOversized() : TNetMsg(NETMSG_CHAT) {}
    void Write(CByteBuffer& out) const override
    {
        const std::vector<uint8_t> bytes(kMaxFramePayload + 1, 0);
        out.WriteBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
    bool Read(CByteBuffer&) override { return false; }
};

// The texts of every chat message the reader holds, in order.
std::vector<std::string> ChatTexts(CNetFrameReader& reader)
{
    std::vector<std::string> texts;
    std::unique_ptr<TNetMsg> msg;
    while (reader.Next(msg) == CNetFrameReader::EResult::Message)
        texts.push_back(static_cast<TNM_Chat&>(*msg).text);
    return texts;
}
} // namespace

TEST(NetSocket, FramesArriveWholeAndInOrderThoughTheyShareOneRead)
{
    TLink link;
    ASSERT_NE(link.server, Platform::kNoSocket);
    for (const char* text : {"one", "two", "three"})
        link.client->Send(*Chat(text));
    EXPECT_EQ(link.client->PendingFrames(), 0u);
    CNetFrameReader reader;
    link.ServerReads(reader);
    EXPECT_EQ(ChatTexts(reader), (std::vector<std::string>{"one", "two", "three"}));

    // And the other way: the session's receive takes every frame that arrived.
    CByteBuffer frame;
    ASSERT_TRUE(WriteNetFrame(*Chat("back"), frame));
    ASSERT_EQ(Platform::TcpSend(link.server, frame.Data(), static_cast<size_t>(frame.WritePosition())).bytes,
              static_cast<size_t>(frame.WritePosition()));
    Platform::TcpPoll({link.client->Handle()}, 1000);
    link.client->Receive();
    EXPECT_EQ(ChatTexts(link.client->Reader()), (std::vector<std::string>{"back"}));
    EXPECT_FALSE(link.client->Broken());
}

TEST(NetSocket, AFrameSentInPartKeepsItsRestFirstAndLaterFramesQueueBehindIt)
{
    TLink link;
    ASSERT_NE(link.server, Platform::kNoSocket);
    // Chat lines until the connection takes no more: the last went out in part.
    int sent = 0;
    while (link.client->PendingFrames() == 0 && sent < 200000)
    {
        link.client->Send(*Chat("line " + std::to_string(sent)));
        ++sent;
    }
    ASSERT_EQ(link.client->PendingFrames(), 1u);
    link.client->Send(*Chat("last"));
    EXPECT_EQ(link.client->PendingFrames(), 2u);

    CNetFrameReader reader;
    link.ServerReads(reader);
    EXPECT_EQ(link.client->PendingFrames(), 0u);
    const std::vector<std::string> texts = ChatTexts(reader);
    ASSERT_EQ(texts.size(), static_cast<size_t>(sent) + 1) << reader.ErrorText();
    int outOfPlace = 0;
    for (int i = 0; i < sent; ++i)
        outOfPlace += texts[static_cast<size_t>(i)] != "line " + std::to_string(i) ? 1 : 0;
    EXPECT_EQ(outOfPlace, 0);
    EXPECT_EQ(texts.back(), "last");
}

TEST(NetSocket, APeerThatWentAwayBreaksTheLinkAtTheNextSendAndCloseFreesEverything)
{
    TLink link;
    ASSERT_NE(link.server, Platform::kNoSocket);
    Platform::TcpClose(link.server);
    link.server = Platform::kNoSocket;
    // An orderly close is not a break by itself; sending into it is.
    Platform::TcpPoll({link.client->Handle()}, 1000);
    link.client->Receive();
    EXPECT_FALSE(link.client->Broken());
    for (int i = 0; i < 50 && !link.client->Broken(); ++i)
    {
        link.client->Send(*Chat("anyone?"));
        Platform::TcpPoll({}, 10);
    }
    EXPECT_TRUE(link.client->Broken());
    link.client->Close();
    EXPECT_EQ(link.client->Handle(), Platform::kNoSocket);
    EXPECT_EQ(link.client->PendingFrames(), 0u);
}

TEST(NetSocket, AMessageTooLargeForOneFrameIsNotSentAndBreaksTheLink)
{
    TLink link;
    ASSERT_NE(link.server, Platform::kNoSocket);
    link.client->Send(TOversized());
    EXPECT_TRUE(link.client->Broken());
    EXPECT_EQ(link.client->PendingFrames(), 0u);
}

TEST(NetSocket, OneReadEventTakesABoundedShareOfAFloodAndTheNextEventsTakeTheRest)
{
    TLink link;
    ASSERT_NE(link.server, Platform::kNoSocket);
    // The server sends four times what one event takes, as fast as the socket goes.
    CByteBuffer frame;
    ASSERT_TRUE(WriteNetFrame(*Chat(std::string(1000, 'x')), frame));
    const size_t frameBytes = static_cast<size_t>(frame.WritePosition());
    const size_t frames = 4 * CNetSocket::kReceivePerEvent / frameBytes;
    std::vector<uint8_t> flood;
    for (size_t i = 0; i < frames; ++i)
        flood.insert(flood.end(), frame.Data(), frame.Data() + frameBytes);
    // As much as the connection holds goes out before the first read.
    size_t sent = 0;
    for (size_t got = 1; got > 0 && sent < flood.size();)
    {
        got = Platform::TcpSend(link.server, flood.data() + sent, flood.size() - sent).bytes;
        sent += got;
    }
    size_t received = 0;
    size_t mostInOneEvent = 0;
    for (int i = 0; i < 100000 && received < flood.size(); ++i)
    {
        if (sent < flood.size())
            sent += Platform::TcpSend(link.server, flood.data() + sent, flood.size() - sent).bytes;
        Platform::TcpPoll({link.client->Handle()}, 5);
        const size_t before = link.client->Reader().Buffered();
        link.client->Receive();
        const size_t taken = link.client->Reader().Buffered() - before;
        mostInOneEvent = std::max(mostInOneEvent, taken);
        received += taken;
    }
    EXPECT_EQ(received, flood.size());
    EXPECT_LE(mostInOneEvent, CNetSocket::kReceivePerEvent);
    EXPECT_EQ(ChatTexts(link.client->Reader()).size(), frames);
}
