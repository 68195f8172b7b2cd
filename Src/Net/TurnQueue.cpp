/*
 * Keeps the queued turns packed at the front of the array, oldest in slot 0.
 */
#include "Net/TurnQueue.h"

#include <utility>

bool CTurnQueue::Push(std::unique_ptr<TTurnOrders> turn)
{
    if (m_count >= kCapacity)
        return false;
    m_turns[static_cast<size_t>(m_count++)] = std::move(turn);
    return true;
}

std::unique_ptr<TTurnOrders> CTurnQueue::Pop()
{
    if (m_count == 0)
        return nullptr;
    std::unique_ptr<TTurnOrders> oldest = std::move(m_turns[0]);
    // With three turns queued, slots 1 and 2 move to 0 and 1, and the moves leave slot 2 null.
    for (int32_t i = 1; i < m_count; ++i)
        m_turns[static_cast<size_t>(i - 1)] = std::move(m_turns[static_cast<size_t>(i)]);
    --m_count;
    return oldest;
}

void CTurnQueue::Clear()
{
    for (auto& turn : m_turns)
        turn.reset();
    m_count = 0;
}
