/*
 * Packs messages into length-prefixed frames and cuts received bytes back into messages. Append
 * adds bytes to one buffer and Next moves a read offset along it, one whole frame per successful
 * call. A stored error text latches the reader: from then on Append ignores input and Next returns
 * the error.
 */
#include "Net/NetFrame.h"

#include "Base/ByteBuffer.h"
#include "Base/LittleEndian.h"

bool WriteNetFrame(const TNetMsg& msg, CByteBuffer& out)
{
    // The payload is built apart because its size goes before it, and a refusal must leave out
    // untouched. 12 payload bytes give a length of 16.
    CByteBuffer payload;
    msg.Write(payload);
    if (static_cast<size_t>(payload.WritePosition()) > kMaxFramePayload)
        return false;
    out.WriteU16(static_cast<uint16_t>(kFrameIdBytes + payload.WritePosition()));
    out.WriteU32(msg.id);
    out.WriteBytes(payload.Data(), payload.WritePosition());
    return true;
}

void CNetFrameReader::Append(const uint8_t* bytes, size_t n)
{
    if (!m_error.empty() || n == 0)
        return;
    // Drop what was read before growing, so a long session does not keep every byte it saw.
    if (m_read > 0 && m_read == m_bytes.size())
    {
        m_bytes.clear();
        m_read = 0;
    }
    else if (m_read > 4096 && m_read * 2 > m_bytes.size())
    {
        // Erasing moves the unread tail, so it waits until over half is read: 5000 of 9000
        // qualifies, 5000 of 12000 does not.
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(m_read));
        m_read = 0;
    }
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
}

CNetFrameReader::EResult CNetFrameReader::Next(std::unique_ptr<TNetMsg>& out)
{
    out.reset();
    if (!m_error.empty())
        return EResult::Error;
    if (Buffered() < 2)
        return EResult::NeedMore;
    const uint8_t* frame = m_bytes.data() + m_read;
    const uint16_t length = ReadU16LE(frame);
    if (length < kFrameIdBytes)
        return Fail("a frame shorter than its message id");
    // The offset stays put, so a later call parses this header again.
    if (Buffered() - 2 < length)
        return EResult::NeedMore;
    const uint32_t id = ReadU32LE(frame + 2);
    std::unique_ptr<TNetMsg> msg = CreateNetMsg(id);
    if (!msg)
        return Fail("a message of unknown id " + std::to_string(id));
    CByteBuffer payload = CByteBuffer::View(frame + 2 + kFrameIdBytes, static_cast<int32_t>(length - kFrameIdBytes));
    if (!msg->Read(payload) || payload.Failed())
        return Fail("a message " + std::to_string(id) + " that does not fit its frame");
    if (payload.BytesLeft() != 0)
        return Fail("a message " + std::to_string(id) + " with bytes beyond its payload");
    m_read += 2u + length;
    out = std::move(msg);
    return EResult::Message;
}

CNetFrameReader::EResult CNetFrameReader::Fail(std::string why)
{
    m_error = std::move(why);
    m_bytes.clear();
    m_read = 0;
    return EResult::Error;
}
