// The senders of a merged turn bundle in one 32-bit word: the game server writes it in the ping
// field of the bundle it hands both players, in place of any value a player sent, so a player can
// never speak for the other. Bit 31 marks the word; bits 0-15 hold the creator's order count (its
// orders come first), bits 16-19 the creator's side, bits 20-23 the joiner's. A word without the
// mark (a local game's bundle, an older recording) names nobody.
#pragma once

#include "Game/TurnLink.h"

#include <algorithm>
#include <cstdint>
#include <optional>

inline constexpr uint32_t kTurnSendersMark = 0x80000000u;

// The word for a merged bundle whose first `creatorCount` orders are the creator's.
inline uint32_t PackTurnSenders(uint32_t creatorCount, uint32_t creatorSide, uint32_t joinerSide)
{
    return kTurnSendersMark | std::min<uint32_t>(creatorCount, 0xFFFFu) |
           (std::min<uint32_t>(creatorSide, 0xFu) << 16) | (std::min<uint32_t>(joinerSide, 0xFu) << 20);
}

// The senders a word names for a bundle of `orderCount` orders; empty when the word bears no mark
// or names more creator's orders than the bundle holds.
inline std::optional<TTurnSenders> UnpackTurnSenders(uint32_t word, uint32_t orderCount)
{
    if ((word & kTurnSendersMark) == 0 || (word & 0xFFFFu) > orderCount)
        return std::nullopt;
    TTurnSenders senders;
    senders.firstCount = word & 0xFFFFu;
    senders.sides[0] = static_cast<int32_t>((word >> 16) & 0xFu);
    senders.sides[1] = static_cast<int32_t>((word >> 20) & 0xFu);
    return senders;
}
