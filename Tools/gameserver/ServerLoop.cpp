/*
 * Each step runs in a fixed order: poll, accept, read, update the logic, flush, then erase
 * finished clients. The logic answers through Send and Close, which only change the client's entry
 * in m_connections; the socket work happens in the step itself. Because erasing waits until the
 * end, references and iterators into the map stay valid while the logic runs. Listen must have
 * succeeded before clients can arrive.
 */
#include "ServerLoop.h"

#include "Platform/TcpSocket.h"

namespace
{
// The most bytes read from one client in one step, so that one busy client cannot stall the rest.
constexpr size_t kMaxReadPerStep = 256 * 1024;
constexpr size_t kReadPiece = 8192;
} // namespace

CServerLoop::CServerLoop(std::string version, CGameServer::FLog log)
    : m_server(*this, std::move(version), std::move(log))
{
}

CServerLoop::~CServerLoop()
{
    for (const auto& [id, connection] : m_connections)
        Platform::TcpClose(connection.socket);
    if (m_listener != Platform::kNoSocket)
        Platform::TcpClose(m_listener);
}

bool CServerLoop::Listen(uint16_t port, std::string* error)
{
    m_listener = Platform::TcpListen("0.0.0.0", port, error);
    return m_listener != Platform::kNoSocket;
}

uint16_t CServerLoop::Port() const
{
    return m_listener == Platform::kNoSocket ? 0 : Platform::TcpLocalPort(m_listener);
}

void CServerLoop::Step(int32_t timeoutMs, double now)
{
    // Close gets no time from the logic, so the step's time is stored before any call that may
    // lead there.
    m_now = now;
    std::vector<int32_t> sockets{m_listener};
    std::vector<uint32_t> clients;
    for (const auto& [id, connection] : m_connections)
    {
        sockets.push_back(connection.socket);
        clients.push_back(id);
    }
    const std::vector<uint16_t> events = Platform::TcpPoll(sockets, timeoutMs);
    if (!events.empty() && (events[0] & Platform::SOCKEV_ACCEPT))
        Accept(now);

    std::vector<uint32_t> finished;
    for (size_t i = 0; i < clients.size() && i + 1 < events.size(); ++i)
    {
        // Slot 0 belongs to the listener, so client i is at i + 1. Clients accepted in this step
        // were not polled and are first read in the next one.
        const uint16_t ev = events[i + 1];
        TConnection& connection = m_connections.at(clients[i]);
        if (connection.closing || !(ev & (Platform::SOCKEV_READ | Platform::SOCKEV_CLOSE)))
            continue;
        if (!ReadFrom(clients[i], connection, now))
        {
            m_server.Disconnect(clients[i]);
            finished.push_back(clients[i]);
        }
    }
    m_server.Update(now);

    for (auto& [id, connection] : m_connections)
    {
        if (connection.overflowed && !connection.closing)
        {
            m_server.Drop(id, "it leaves what it is sent unread");
            // A client marked as closing with an empty queue needs no grace time, so its socket
            // can go in this same step.
            connection.out.clear();
        }
        const bool broken = !Flush(connection);
        if (broken && !connection.closing)
            m_server.Disconnect(id);
        // A client closed at 10.0 with bytes still queued is kept until they are sent, or until a
        // step at 15.0 or later.
        if (broken ||
            (connection.closing && (connection.out.empty() || now - connection.closingSince >= kCloseSeconds)))
            finished.push_back(id);
    }
    for (uint32_t id : finished)
    {
        const auto it = m_connections.find(id);
        // An id can be listed twice, by a failed read and again by a broken flush; the second
        // finds nothing to close.
        if (it == m_connections.end())
            continue;
        Platform::TcpClose(it->second.socket);
        m_connections.erase(it);
    }
}

void CServerLoop::Accept(double now)
{
    for (int32_t socket = Platform::TcpAccept(m_listener); socket != Platform::kNoSocket;
         socket = Platform::TcpAccept(m_listener))
        m_connections[m_server.Connect(now)].socket = socket;
}

bool CServerLoop::ReadFrom(uint32_t client, TConnection& connection, double now)
{
    uint8_t piece[kReadPiece];
    for (size_t total = 0; total < kMaxReadPerStep && !connection.closing;)
    {
        const Platform::TTcpTransfer got = Platform::TcpReceive(connection.socket, piece, sizeof piece);
        if (got.bytes > 0)
            m_server.Receive(client, piece, got.bytes, now);
        if (got.closed)
            return connection.closing; // a dropped client closing after its last frame is no news
        if (got.bytes == 0)
            break;
        // Full pieces of 8192 bytes reach the 262144 limit after 32 reads; the rest waits for the
        // next step.
        total += got.bytes;
    }
    return true;
}

bool CServerLoop::Flush(TConnection& connection)
{
    if (connection.out.empty())
        return true;
    const Platform::TTcpTransfer sent =
        Platform::TcpSend(connection.socket, connection.out.data(), connection.out.size());
    // A partial send removes just the bytes taken, so the next flush continues exactly where this
    // one stopped.
    connection.out.erase(connection.out.begin(), connection.out.begin() + static_cast<std::ptrdiff_t>(sent.bytes));
    return !sent.closed;
}

void CServerLoop::Send(uint32_t client, const uint8_t* bytes, size_t n)
{
    const auto it = m_connections.find(client);
    if (it == m_connections.end() || it->second.closing || it->second.overflowed)
        return;
    // A message that does not fit is left out whole, never cut. The client is only marked here,
    // because Send runs inside the logic and must not call back into it; Step does the drop.
    if (it->second.out.size() + n > kMaxQueuedBytes)
        it->second.overflowed = true;
    else
        it->second.out.insert(it->second.out.end(), bytes, bytes + n);
}

void CServerLoop::Close(uint32_t client)
{
    const auto it = m_connections.find(client);
    if (it == m_connections.end() || it->second.closing)
        return;
    it->second.closing = true;
    it->second.closingSince = m_now;
}
