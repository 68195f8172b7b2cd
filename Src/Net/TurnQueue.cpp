#include "Net/TurnQueue.h"

#include <utility>

bool CTurnQueue::Push(std::unique_ptr<TNM_GameOrders> bundle)
{
    if (m_count >= kCapacity)
        return false;
    m_bundles[static_cast<size_t>(m_count++)] = std::move(bundle);
    return true;
}

std::unique_ptr<TNM_GameOrders> CTurnQueue::Pop()
{
    if (m_count == 0)
        return nullptr;
    std::unique_ptr<TNM_GameOrders> oldest = std::move(m_bundles[0]);
    for (int32_t i = 1; i < m_count; ++i)
        m_bundles[static_cast<size_t>(i - 1)] = std::move(m_bundles[static_cast<size_t>(i)]);
    --m_count;
    return oldest;
}

void CTurnQueue::Clear()
{
    for (auto& bundle : m_bundles)
        bundle.reset();
    m_count = 0;
}
