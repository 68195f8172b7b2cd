/*
 * Writes the order counter, a counted list of turns and the pending orders, and reads them back in
 * the same sequence. Turns and pending orders share one bundle format: encoding splits a list into
 * as many bundles as it needs, and decoding appends them in stream order, so the orders keep their
 * sequence. Loading fills the caller's record as it goes and empties it again on damage.
 */
#include "Game/CarriedOrders.h"

#include "Game/SaveStream.h"

#include <limits>

namespace
{
constexpr uint32_t kMaxBundleBytes = std::numeric_limits<uint16_t>::max();
// A bundle's smallest record: its order count and an empty block.
constexpr uint32_t kBundleRecordBytes = 8;

// The orders as bundles: u32 bundle count, then each bundle's u32 order count and its bytes.
void SaveOrders(CSaveStream& stream, const TOrderList& orders)
{
    std::vector<TOrderBundle> bundles;
    for (size_t first = 0; first < orders.size();)
    {
        TOrderBundle bundle;
        // The encoder returns how many orders it packed, so the next bundle starts there; a return
        // of 0 would loop forever.
        first += EncodeOrderBundle(orders, first, kMaxBundleBytes, bundle);
        bundles.push_back(std::move(bundle));
    }
    stream.WriteU32(static_cast<uint32_t>(bundles.size()));
    for (const TOrderBundle& bundle : bundles)
    {
        stream.WriteU32(bundle.count);
        stream.WriteBlock(bundle.bytes.data(), bundle.Length());
    }
}

bool LoadOrders(CSaveStream& stream, TOrderList& out)
{
    const uint32_t bundles = stream.ReadCount(kBundleRecordBytes);
    for (uint32_t i = 0; i < bundles && !stream.Failed(); ++i)
    {
        const uint32_t count = stream.ReadU32();
        TOrderBundle bundle;
        bundle.bytes.resize(kMaxBundleBytes);
        const uint32_t length = stream.ReadBlock(bundle.bytes.data(), kMaxBundleBytes);
        // The count is tested before the narrowing below, where 65536 would turn into 0.
        if (stream.Failed() || length == CSaveStream::kNone || count > std::numeric_limits<uint16_t>::max())
            return false;
        bundle.bytes.resize(length);
        bundle.count = static_cast<uint16_t>(count);
        TOrderList orders;
        if (!DecodeOrderBundle(bundle, orders))
            return false;
        for (std::unique_ptr<TOrder>& order : orders)
            out.push_back(std::move(order));
    }
    return !stream.Failed();
}
} // namespace

void SaveCarriedOrders(CSaveStream& stream, uint32_t orderSequence, const std::vector<const TTurnOrders*>& turns,
                       const TOrderList& pending)
{
    stream.WriteU32(orderSequence);
    // Callers must pass at most kMaxCarriedTurns turns, since loading refuses a count of 11.
    stream.WriteU32(static_cast<uint32_t>(turns.size()));
    for (const TTurnOrders* turn : turns)
    {
        stream.WriteU32(turn->turn);
        SaveOrders(stream, turn->orders);
    }
    SaveOrders(stream, pending);
}

bool LoadCarriedOrders(CSaveStream& stream, TCarriedOrders& out)
{
    out = TCarriedOrders{};
    out.orderSequence = stream.ReadU32();
    const uint32_t turns = stream.ReadU32();
    bool sound = !stream.Failed() && turns <= kMaxCarriedTurns;
    for (uint32_t i = 0; sound && i < turns; ++i)
    {
        auto turn = std::make_unique<TTurnOrders>();
        turn->turn = stream.ReadU32();
        sound = LoadOrders(stream, turn->orders);
        out.turns.push_back(std::move(turn));
    }
    sound = sound && LoadOrders(stream, out.pending);
    if (sound)
        return true;
    // Too many turns or a bundle that does not decode leaves the stream itself unfailed, so the
    // error is set here.
    stream.error = 1;
    out = TCarriedOrders{};
    return false;
}
