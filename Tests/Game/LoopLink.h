// A turn link for tests of a game that executes its own orders: every turn comes back one tick
// later with the orders sent for it. Local (single player) unless a test says otherwise.
#pragma once

#include "Game/TurnLink.h"

#include <deque>
#include <memory>
#include <vector>

namespace TestSupport
{
class CLoopLink final : public CTurnLink
{
public:
    bool TurnReady() const override { return true; }
    std::unique_ptr<TTurnOrders> PopTurnOrders(uint32_t) override
    {
        if (m_turns.empty())
            return nullptr;
        std::unique_ptr<TTurnOrders> turn = std::move(m_turns.front());
        m_turns.pop_front();
        return turn;
    }
    size_t SendTurnOrders(const TOrderList& pending, uint32_t tick) override
    {
        auto turn = std::make_unique<TTurnOrders>();
        turn->turn = tick;
        for (const std::unique_ptr<TOrder>& order : pending)
            turn->orders.push_back(order->Clone());
        m_turns.push_back(std::move(turn));
        return pending.size();
    }
    bool IsLocalGame() const override { return local; }
    void SendSyncFull(uint32_t, const std::vector<TSyncRecord>&) override {}
    void SendSyncChecksum(uint32_t, uint32_t) override {}

    // A local game (single player or replay), else online.
    bool local = true;

private:
    std::deque<std::unique_ptr<TTurnOrders>> m_turns;
};
} // namespace TestSupport
