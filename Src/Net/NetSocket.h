// The online session's connection to the game server over one TCP socket: it frames each message
// it is given and sends it, keeping a queue of what could not go out yet so that frames never
// overtake each other (a frame sent in part keeps its rest first in the queue); it reads whatever
// has arrived into the frame reader, which hands out whole messages. A reset or aborted connection
// sets the broken flag, which the session turns into a lost connection. The socket comes from the
// platform layer and is closed by Close or the destructor. Main thread only.
#pragma once

#include "Net/NetFrame.h"
#include "Net/NetSession.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CNetSocket final : public CNetTransport
{
public:
    // Takes the platform socket `handle` (connecting or connected; -1: none until Connect).
    explicit CNetSocket(int32_t handle);
    ~CNetSocket() override;
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    // Closes any socket it had, then starts connecting a new one to the address and port and
    // has its events posted as the window's socket notification; false, with the reason, when
    // the address does not parse or no socket can be made.
    bool Connect(const char* address, uint16_t port, std::string& error) override;
    // Reads what has arrived, at most kReceivePerEvent bytes (the rest waits for the next read
    // event), into the frame reader; a reset connection sets the broken flag, a closed one only
    // stops the reading.
    void Receive() override;
    static constexpr size_t kReceivePerEvent = 256 * 1024;
    CNetFrameReader* Incoming() override { return &m_reader; }
    // Frames the message and sends it, or queues the frame behind those still waiting. A
    // message too large for one frame is not sent and breaks the connection (the peers would
    // fall out of step).
    void Send(const TNetMsg& msg) override;
    // Sends the waiting frames from the oldest until the socket takes no more.
    void FlushPending() override;
    // Closes the socket and frees what waits to be sent and what was received.
    void Close() override;
    bool Broken() const override { return m_broken != 0; }

    int32_t Handle() const override { return m_handle; }
    CNetFrameReader& Reader() { return m_reader; }
    // Frames still waiting to be sent.
    size_t PendingFrames() const { return m_pending.size(); }

private:
    // Sends as much of `bytes` from `offset` as the socket takes; the new offset.
    size_t SendSome(const std::vector<uint8_t>& bytes, size_t offset);

    int32_t m_handle;
    CNetFrameReader m_reader;
    // Frames waiting to be sent, oldest first; the first may have gone out in part.
    std::deque<std::vector<uint8_t>> m_pending;
    size_t m_firstSent = 0;
    uint8_t m_broken = 0;
};
