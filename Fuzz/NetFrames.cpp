// Fuzzes the receive side of a network connection: arbitrary bytes, cut into pieces of a size
// the first byte picks, arrive read by read at an online session's receive loop, as the server's
// bytes would; the first byte's top bit also turns the simulated lag on, so messages wait in the
// delayed list before their dispatch. Nothing may read outside a frame or index outside the
// session's records.
#include "Net/NetSession.h"

#include <algorithm>
#include <cstdint>

namespace
{
// A connection whose every read brings the next piece of the input.
class CPieces final : public CNetTransport
{
public:
    CPieces(const uint8_t* data, size_t size, size_t piece) : m_data(data), m_size(size), m_piece(piece) {}
    void Send(const TNetMsg&) override {}
    bool Broken() const override { return false; }
    void Receive() override
    {
        const size_t n = std::min(m_piece, m_size - m_at);
        m_reader.Append(m_data + m_at, n);
        m_at += n;
    }
    CNetFrameReader* Incoming() override { return &m_reader; }
    bool Done() const { return m_at >= m_size; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_piece;
    size_t m_at = 0;
    CNetFrameReader m_reader;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
    TNetSettings settings;
    settings.addedPingLag = (data[0] & 0x80) != 0 ? 300 : 0;
    auto pieces = std::make_unique<CPieces>(data + 1, size - 1, piece);
    const CPieces& input = *pieces;
    CNetSession session(settings, std::move(pieces));
    session.SetConnected(true);
    float now = 0.0f;
    while (!input.Done() && !session.Dropped())
    {
        session.ReceiveFromTransport();
        now += 0.1f;
        session.Update(now);
    }
    session.Update(now + 1.0f);
    while (session.PopTurnOrders())
    {
    }
    return 0;
}
