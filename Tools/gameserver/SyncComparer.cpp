/*
 * Pairs the two players' checks by turn, keeping the unmatched ones in a queue per player, and
 * reduces a full position check to one number that can be compared the same way. With turns 3, 4
 * and 5 waiting, the other player's check of turn 5 discards 3 and 4 and is compared with 5.
 */
#include "SyncComparer.h"

#include "Net/NetMsg.h"

#include <cstring>

std::optional<bool> CSyncComparer::Add(int player, uint32_t turn, EKind kind, uint64_t digest)
{
    std::deque<TCheck>& other = m_waiting[1 - player];
    // Checks come in turn order, so the other's checks of earlier turns can never be matched.
    while (!other.empty() && other.front().turn < turn)
        other.pop_front();
    if (!other.empty() && other.front().turn == turn)
    {
        const TCheck theirs = other.front();
        other.pop_front();
        if (theirs.kind != kind)
            return std::nullopt;
        return theirs.digest == digest;
    }
    std::deque<TCheck>& mine = m_waiting[player];
    // When full, the oldest check gives way, and its turn goes uncompared.
    if (mine.size() >= kMaxWaiting)
        mine.pop_front();
    mine.push_back({turn, kind, digest});
    return std::nullopt;
}

namespace
{
// FNV-1a over 32-bit words.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

uint64_t Mix(uint64_t hash, uint32_t word)
{
    for (int i = 0; i < 4; ++i)
    {
        // Bytes are taken lowest first by shifting, so the digest does not depend on the machine's
        // byte order.
        hash ^= (word >> (8 * i)) & 0xFFu;
        hash *= kFnvPrime;
    }
    return hash;
}

uint32_t Bits(float v)
{
    uint32_t bits = 0;
    // Comparing bits makes 0.0 and -0.0 differ.
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}
} // namespace

uint64_t DigestOfPositions(const TNM_CheckSynq& check)
{
    uint64_t hash = Mix(kFnvOffset, static_cast<uint32_t>(check.records.size()));
    for (const TSyncRecord& r : check.records)
    {
        hash = Mix(hash, r.id);
        for (float v : r.previous)
            hash = Mix(hash, Bits(v));
        for (float v : r.position)
            hash = Mix(hash, Bits(v));
    }
    return hash;
}
