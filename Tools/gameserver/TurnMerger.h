// The lockstep turns of one room of two players. Each player gives one bundle of orders per turn,
// in turn order; once both have given a turn, the merged bundle (the creator's orders, then the
// joiner's, and in its ping word how many are the creator's and both players' sides) is ready for
// both. The room fixes its first turn when the game starts: no player's bundle chooses it. It also
// says how long a player has kept the other waiting, as a lag state. It holds at most
// kMaxPendingTurns bundles of a player ahead of the other.
#pragma once

#include "Net/NetFrame.h"
#include "Net/NetMsg.h"

#include <cstdint>
#include <deque>
#include <optional>

// The most order bytes one player's bundle may carry online: half a frame's room, so that the
// bundles of both players always merge into one frame.
inline constexpr size_t kMaxHalfBundleBytes = kMaxBundleBytes / 2;

// The sides of a room's two players when their bundles merge.
struct TSeatSides
{
    uint32_t creator = 0;
    uint32_t joiner = 1;
};

// Builds the merged bundle of a turn into `out`: the order counts added, the creator's order bytes
// then the joiner's, the creator's turn, and as its ping word the senders (the creator's order
// count and both sides), never a player's own ping. `out` keeps its storage between calls.
void MergeTurnOrders(const TNM_GameOrders& creator, const TNM_GameOrders& joiner, TSeatSides sides,
                     TNM_GameOrders& out);

class CTurnMerger
{
public:
    static constexpr int kPlayers = 2;
    static constexpr size_t kMaxPendingTurns = 64;
    // Seconds a player may keep the other waiting before its lag state becomes 1, and 2.
    static constexpr double kLagSeconds = 0.5;
    static constexpr double kBadLagSeconds = 2.0;

    enum class EAdd
    {
        Queued,
        OutOfOrder, // not the turn after the player's last one (the first turn first), or before the start
        TooLarge,   // more orders or bytes than half a frame holds
        TooFarAhead,
    };

    // Fixes the turn each player's first bundle must name.
    void Start(uint32_t firstTurn) { m_firstTurn = firstTurn; }
    // Takes a player's (0 creator, 1 joiner) bundle, received at `now` (seconds); keeps its bytes
    // without copying them when it is queued.
    EAdd Add(int player, TNM_GameOrders&& orders, double now);
    // Fills `out` with the next turn both players have given, its senders on `sides`, and forgets
    // their bundles; false when one of them has not given it yet.
    bool PopMerged(TSeatSides sides, TNM_GameOrders& out);
    // 0 while the player keeps nobody waiting, 1 after kLagSeconds, 2 after kBadLagSeconds.
    uint32_t LagState(int player, double now) const;
    // The turn the player must give next; empty before the start.
    std::optional<uint32_t> NextTurn(int player) const;

private:
    struct TPending
    {
        TNM_GameOrders orders;
        double arrived = 0.0;
    };

    std::deque<TPending> m_pending[kPlayers];
    std::optional<uint32_t> m_firstTurn;
    uint32_t m_given[kPlayers] = {0, 0}; // bundles taken from each player
};
