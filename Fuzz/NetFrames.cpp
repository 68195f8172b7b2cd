// Fuzzes the receive side of a network connection: arbitrary bytes, cut into pieces of a size
// the first byte picks, go through the frame reader into an online session's dispatcher, as the
// server's bytes would. Nothing may read outside a frame or index outside the session's records.
#include "Net/NetSession.h"

#include <algorithm>
#include <cstdint>

namespace
{
class CSink final : public CNetTransport
{
public:
    void Send(const TNetMsg&) override {}
    bool Broken() const override { return false; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
    TNetSettings settings;
    CNetSession session(settings, std::make_unique<CSink>());
    session.SetConnected(true);
    for (size_t at = 1; at < size && !session.Dropped(); at += piece)
        session.OnBytesReceived(data + at, std::min(piece, size - at));
    while (session.PopTurnOrders())
    {
    }
    session.Update(1.0f);
    return 0;
}
