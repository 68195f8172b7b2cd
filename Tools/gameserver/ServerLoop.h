// The game server on real sockets: listens on a TCP port, accepts clients, and on each step polls
// every socket once through the platform layer, hands what arrived to the server's logic and
// sends what it queued, keeping what a socket could not take yet first in that client's queue.
// A client the logic dropped is closed once its last bytes went out (or kCloseSeconds passed); a
// client that leaves more than kMaxQueuedBytes unread is dropped.
// Everything runs on the caller's thread; the time is passed in.
#pragma once

#include "GameServer.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CServerLoop final : private CServerLink
{
public:
    // Seconds a dropped client's last bytes may take to go out before its socket is closed anyway.
    static constexpr double kCloseSeconds = 5.0;
    static constexpr size_t kMaxQueuedBytes = 4 * 1024 * 1024;

    CServerLoop(std::string version, CGameServer::FLog log);
    ~CServerLoop() override;
    CServerLoop(const CServerLoop&) = delete;
    CServerLoop& operator=(const CServerLoop&) = delete;

    // Listens on every IPv4 address at the port (0: one the system picks); false with the reason.
    bool Listen(uint16_t port, std::string* error);
    // The port listened on; 0 before Listen.
    uint16_t Port() const;
    // Waits at most timeoutMs for a socket to be ready, then serves every ready socket.
    void Step(int32_t timeoutMs, double now);

    const CGameServer& Server() const { return m_server; }

private:
    struct TConnection
    {
        int32_t socket = -1;
        std::vector<uint8_t> out;
        bool closing = false;
        bool overflowed = false; // more than kMaxQueuedBytes were waiting to go out
        double closingSince = 0.0;
    };

    void Send(uint32_t client, const uint8_t* bytes, size_t n) override;
    void Close(uint32_t client) override;

    void Accept(double now);
    // Reads what arrived; false when the peer closed the connection.
    bool ReadFrom(uint32_t client, TConnection& connection, double now);
    // Sends what is queued; false when the connection broke.
    bool Flush(TConnection& connection);

    CGameServer m_server;
    int32_t m_listener = -1;
    std::map<uint32_t, TConnection> m_connections;
    double m_now = 0.0;
};
