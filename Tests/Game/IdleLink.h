// A turn link for tests of a game that plays alone: a local session that always holds a turn
// and sends nothing anywhere.
#pragma once

#include "Game/TurnLink.h"

#include <memory>
#include <vector>

namespace TestSupport
{
class CIdleLink : public CTurnLink
{
public:
    bool TurnReady() const override { return true; }
    std::unique_ptr<TTurnOrders> PopTurnOrders(uint32_t) override { return nullptr; }
    size_t SendTurnOrders(const TOrderList& pending, uint32_t) override { return pending.size(); }
    bool IsLocalGame() const override { return true; }
    void SendSyncFull(uint32_t, const std::vector<TSyncRecord>&) override {}
    void SendSyncChecksum(uint32_t, uint32_t) override {}
};
} // namespace TestSupport
