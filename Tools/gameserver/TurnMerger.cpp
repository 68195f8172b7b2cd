/*
 * Queues each player's bundles until both have given a turn, then joins the two front ones. Both
 * queues are popped together and accept only consecutive turns, so their fronts always belong to
 * the same turn.
 */
#include "TurnMerger.h"

#include "Net/TurnSenders.h"

#include <algorithm>
#include <utility>

void MergeTurnOrders(const TNM_GameOrders& creator, const TNM_GameOrders& joiner, TSeatSides sides, TNM_GameOrders& out)
{
    const std::vector<uint8_t>& first = creator.bundle.bytes;
    const std::vector<uint8_t>& second = joiner.bundle.bytes;
    out.turn = creator.turn;
    out.ping = PackTurnSenders(creator.bundle.count, sides.creator, sides.joiner);
    out.bundle.count = static_cast<uint16_t>(creator.bundle.count + joiner.bundle.count);
    // `out` must be a different object from both inputs, since its bytes are resized while theirs
    // are still to be copied.
    out.bundle.bytes.resize(first.size() + second.size());
    std::copy(first.begin(), first.end(), out.bundle.bytes.begin());
    std::copy(second.begin(), second.end(), out.bundle.bytes.begin() + static_cast<std::ptrdiff_t>(first.size()));
}

CTurnMerger::EAdd CTurnMerger::Add(int player, TNM_GameOrders&& orders, double now)
{
    if (orders.bundle.bytes.size() > kMaxHalfBundleBytes || orders.bundle.count > kMaxHalfBundleBytes)
        return EAdd::TooLarge;
    // The start is tested first, as NextTurn is empty before it. A refused bundle is not moved
    // from or counted, so the same turn stays due.
    if (!m_firstTurn || orders.turn != *NextTurn(player))
        return EAdd::OutOfOrder;
    if (m_pending[player].size() >= kMaxPendingTurns)
        return EAdd::TooFarAhead;
    m_pending[player].push_back({std::move(orders), now});
    ++m_given[player];
    return EAdd::Queued;
}

bool CTurnMerger::PopMerged(TSeatSides sides, TNM_GameOrders& out)
{
    if (m_pending[0].empty() || m_pending[1].empty())
        return false;
    MergeTurnOrders(m_pending[0].front().orders, m_pending[1].front().orders, sides, out);
    m_pending[0].pop_front();
    m_pending[1].pop_front();
    return true;
}

uint32_t CTurnMerger::LagState(int player, double now) const
{
    const std::deque<TPending>& other = m_pending[1 - player];
    if (!m_pending[player].empty() || other.empty())
        return 0;
    // The wait runs from the arrival of the oldest unanswered bundle: arrived at 10.0, it gives
    // state 1 from 10.5 and 2 from 12.0.
    const double behind = now - other.front().arrived;
    if (behind >= kBadLagSeconds)
        return 2;
    return behind >= kLagSeconds ? 1 : 0;
}

std::optional<uint32_t> CTurnMerger::NextTurn(int player) const
{
    if (!m_firstTurn)
        return std::nullopt;
    // Merging does not lower the count: after a first turn of 10 and three bundles, 13 is due.
    return *m_firstTurn + m_given[player];
}
