/*
 * Moves bytes between a platform socket and two buffers: Receive fills the frame reader, while
 * Send and FlushPending both push frames out through SendSome. m_firstSent counts the bytes
 * already sent of the front frame in m_pending, so it changes together with that queue. Once
 * m_broken is set, nothing more is sent until Connect clears it; Close leaves it set.
 */
#include "Net/NetSocket.h"

#include "Base/ByteBuffer.h"
#include "Platform/TcpSocket.h"

#include <algorithm>

namespace
{
constexpr size_t kReceiveChunk = 8192;
} // namespace

CNetSocket::CNetSocket(int32_t handle) : m_handle(handle)
{
}

CNetSocket::~CNetSocket()
{
    Close();
}

bool CNetSocket::Connect(const char* address, uint16_t port, std::string& error)
{
    Close();
    m_broken = 0;
    m_handle = Platform::TcpConnect(address, port, &error);
    if (m_handle == Platform::kNoSocket)
        return false;
    Platform::WatchSocket(m_handle);
    return true;
}

void CNetSocket::Receive()
{
    if (m_handle == Platform::kNoSocket)
        return;
    // A server that keeps the socket full can neither hold the program in one event nor grow the
    // reader's buffer without end: the rest waits for the next read event.
    uint8_t chunk[kReceiveChunk];
    for (size_t taken = 0; taken < kReceivePerEvent;)
    {
        // The smaller of the two sizes keeps the total within kReceivePerEvent: full chunks reach
        // it after 32 passes (32 * 8192 = 262144).
        const Platform::TTcpTransfer got =
            Platform::TcpReceive(m_handle, chunk, std::min(sizeof chunk, kReceivePerEvent - taken));
        // Appended before the closed check, so bytes that came with the close still reach the
        // reader.
        m_reader.Append(chunk, got.bytes);
        if (got.closed)
        {
            // A peer that closed in order says so by its close event; a reset breaks the link.
            if (got.error != 0)
                m_broken = 1;
            return;
        }
        if (got.bytes == 0)
            return;
        taken += got.bytes;
    }
}

void CNetSocket::Send(const TNetMsg& msg)
{
    CByteBuffer frame;
    if (!WriteNetFrame(msg, frame))
    {
        m_broken = 1;
        return;
    }
    std::vector<uint8_t> bytes(frame.Data(), frame.Data() + frame.WritePosition());
    if (m_pending.empty() && !m_broken)
    {
        const size_t sent = SendSome(bytes, 0);
        if (sent == bytes.size() || m_broken)
            return;
        m_pending.push_back(std::move(bytes));
        // If the socket takes 60 bytes of a 100-byte frame, m_firstSent is 60 and FlushPending
        // resumes at byte 60.
        m_firstSent = sent;
        return;
    }
    m_pending.push_back(std::move(bytes));
}

void CNetSocket::FlushPending()
{
    while (!m_pending.empty() && !m_broken)
    {
        m_firstSent = SendSome(m_pending.front(), m_firstSent);
        if (m_firstSent < m_pending.front().size())
            return;
        m_pending.pop_front();
        m_firstSent = 0;
    }
}

void CNetSocket::Close()
{
    if (m_handle != Platform::kNoSocket)
        Platform::TcpClose(m_handle);
    m_handle = Platform::kNoSocket;
    m_pending.clear();
    m_firstSent = 0;
    // A fresh reader drops any half-received frame, which would otherwise be joined to the next
    // connection's first bytes.
    m_reader = CNetFrameReader();
}

size_t CNetSocket::SendSome(const std::vector<uint8_t>& bytes, size_t offset)
{
    if (m_handle == Platform::kNoSocket)
    {
        m_broken = 1;
        // The unchanged offset tells the caller that nothing went out.
        return offset;
    }
    const Platform::TTcpTransfer sent = Platform::TcpSend(m_handle, bytes.data() + offset, bytes.size() - offset);
    if (sent.closed)
        m_broken = 1;
    return offset + sent.bytes;
}
