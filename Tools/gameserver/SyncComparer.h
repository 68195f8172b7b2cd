// The synchronisation checks of one room's two players, compared turn by turn. A check is a
// digest of what a player's world looked like after a turn (its checksum, or a hash of its
// entities' positions); the checks of one turn from both players are compared once both arrived.
// A player's checks wait for the other's at most kMaxWaiting turns; a turn checked in two
// different ways (one player sends checksums, the other positions) is not compared.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

class TNM_CheckSynq;

class CSyncComparer
{
public:
    static constexpr size_t kMaxWaiting = 256;

    enum class EKind : uint8_t
    {
        Checksum,
        Positions,
    };

    // Takes a player's (0 or 1) check of a turn. When the other player's check of that turn is
    // there: true when both are the same, false when they differ. Empty while there is nothing to
    // compare yet (or the checks are of two kinds).
    std::optional<bool> Add(int player, uint32_t turn, EKind kind, uint64_t digest);

private:
    struct TCheck
    {
        uint32_t turn = 0;
        EKind kind = EKind::Checksum;
        uint64_t digest = 0;
    };

    std::deque<TCheck> m_waiting[2];
};

// The digest of a full check: every entity's id and both its positions, bit for bit.
uint64_t DigestOfPositions(const TNM_CheckSynq& check);
