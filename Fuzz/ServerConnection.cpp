// Fuzzes the game server's reading of one client connection: arbitrary bytes, cut into pieces of
// a size the first byte picks, arrive from one client while a scripted partner waits in room 1,
// starts the game once the fuzzed client joined and then gives a turn after every piece. The
// clock moves a quarter second per piece, so lag states and the silence time-out run too.
#include "GameServer.h"

#include "Base/ByteBuffer.h"
#include "Net/NetFrame.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace
{
// Keeps what the server sends the partner as messages; everything else is dropped.
class CPartnerLink final : public CServerLink
{
public:
    void Send(uint32_t client, const uint8_t* bytes, size_t n) override
    {
        if (client == partner)
            reader.Append(bytes, n);
    }
    void Close(uint32_t) override {}

    uint32_t partner = 0;
    CNetFrameReader reader;
};

void SendFrom(CGameServer& server, uint32_t client, const TNetMsg& msg, double now)
{
    CByteBuffer frame;
    if (WriteNetFrame(msg, frame))
        server.Receive(client, frame.Data(), static_cast<size_t>(frame.WritePosition()), now);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
    CPartnerLink link;
    CGameServer server(link, "1.1", nullptr);
    double now = 0.0;

    link.partner = server.Connect(now);
    TNM_NotifPlayerData login;
    login.nick = "Partner";
    login.version = "1.1";
    SendFrom(server, link.partner, login, now);
    TNM_CreateGame create;
    create.battle = "01_FirstLight.BAT";
    SendFrom(server, link.partner, create, now);

    const uint32_t fuzzed = server.Connect(now);
    bool started = false;
    uint32_t turn = 5;
    for (size_t at = 1; at < size; at += piece)
    {
        server.Receive(fuzzed, data + at, std::min(piece, size - at), now);
        std::unique_ptr<TNetMsg> msg;
        while (link.reader.Next(msg) == CNetFrameReader::EResult::Message)
            started = started || msg->id == NETMSG_GAME_STARTED;
        if (!started)
            SendFrom(server, link.partner, TNM_StartGame(), now);
        else
        {
            TNM_GameOrders orders;
            orders.turn = turn;
            SendFrom(server, link.partner, orders, now);
            TNM_CheckSynqSimple check;
            check.first = turn++;
            SendFrom(server, link.partner, check, now);
        }
        now += 0.25;
        server.Update(now);
    }
    server.Disconnect(fuzzed);
    server.Disconnect(link.partner);
    return 0;
}
