// The frame of the wire: u16 N (the bytes that follow: 4 + payload), u32 message id, payload.
// WriteNetFrame builds one frame; CNetFrameReader collects received bytes, however they were cut
// into pieces, and hands out whole messages. Every payload is read inside its frame's length and
// must fill it exactly; anything else is a protocol error after which the reader yields nothing.
#pragma once

#include "Net/NetMsg.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CByteBuffer;

// The bytes of a frame's message id.
inline constexpr size_t kFrameIdBytes = 4;
// The largest frame: its u16 length counts the message id and the payload.
inline constexpr size_t kMaxFrameLength = UINT16_MAX;
// The largest payload one frame carries.
inline constexpr size_t kMaxFramePayload = kMaxFrameLength - kFrameIdBytes;
// The most order bytes one turn's bundle carries: a frame's payload less the bundle's header.
inline constexpr size_t kMaxBundleBytes = kMaxFramePayload - TNM_GameOrders::kHeaderBytes;

// Appends msg's frame at the write position; false (nothing appended) when the payload does not
// fit in one frame.
bool WriteNetFrame(const TNetMsg& msg, CByteBuffer& out);

class CNetFrameReader
{
public:
    enum class EResult
    {
        NeedMore, // no whole frame buffered yet
        Message,  // one message read
        Error,    // the stream is damaged: the connection must close
    };

    // Appends received bytes.
    void Append(const uint8_t* bytes, size_t n);
    // Takes the next whole frame's message. After an Error every call gives Error again.
    EResult Next(std::unique_ptr<TNetMsg>& out);
    // Why the stream was refused (empty before an error).
    const std::string& ErrorText() const { return m_error; }
    // Bytes received and not yet read.
    size_t Buffered() const { return m_bytes.size() - m_read; }

private:
    EResult Fail(std::string why);

    std::vector<uint8_t> m_bytes;
    size_t m_read = 0;
    std::string m_error;
};
