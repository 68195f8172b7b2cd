// A running game for tests whose code submits orders: a game over a local link that never holds
// a turn and keeps a copy of every command the game sends, so a test reads back what was
// submitted (code, entity, position, flag bytes) after Flush. The game is the running one
// (g_pGame) while the recorder lives.
#pragma once

#include "Base/Setup.h"
#include "Game/Game.h"
#include "Game/TurnLink.h"

#include <memory>
#include <vector>

namespace TestSupport
{
class CRecordingLink final : public CTurnLink
{
public:
    bool TurnReady() const override { return true; }
    std::unique_ptr<TTurnOrders> PopTurnOrders(uint32_t) override { return nullptr; }
    size_t SendTurnOrders(const TOrderList& pending, uint32_t) override
    {
        for (const std::unique_ptr<TOrder>& order : pending)
            if (order->type == ORDER_COMMAND)
                commands.push_back(static_cast<const TOD_Command&>(*order));
        return pending.size();
    }
    bool IsLocalGame() const override { return true; }
    void SendSyncFull(uint32_t, const std::vector<TSyncRecord>&) override {}
    void SendSyncChecksum(uint32_t, uint32_t) override {}

    std::vector<TOD_Command> commands;
};

class COrderRecorder
{
public:
    explicit COrderRecorder(CSetup& setup) : m_game(setup, m_link), m_previous(g_pGame) { g_pGame = &m_game; }
    ~COrderRecorder() { g_pGame = m_previous; }
    COrderRecorder(const COrderRecorder&) = delete;
    COrderRecorder& operator=(const COrderRecorder&) = delete;

    // The commands submitted so far, in order (a tick sends them).
    const std::vector<TOD_Command>& Flush()
    {
        if (m_game.PendingOrders() > 0)
            m_game.Tick(0.0f);
        return m_link.commands;
    }
    CGame& Game() { return m_game; }

private:
    CRecordingLink m_link;
    CGame m_game;
    CGame* m_previous;
};
} // namespace TestSupport
