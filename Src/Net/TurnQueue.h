// The turn queue of a lockstep session: the orders of received turns waiting for their tick,
// first in first out. It holds at most ten turns; one beyond that is refused (a peer or server
// that runs that far ahead breaks the protocol), never written past the end.
#pragma once

#include "Game/TurnLink.h"

#include <array>
#include <cstdint>
#include <memory>

class CTurnQueue
{
public:
    static constexpr int32_t kCapacity = 10;

    // Appends a turn; false (the turn is deleted) when ten are queued.
    bool Push(std::unique_ptr<TTurnOrders> turn);
    // Takes the oldest turn; null when empty.
    std::unique_ptr<TTurnOrders> Pop();
    // Deletes every queued turn.
    void Clear();
    // The i-th queued turn from the oldest; null past the last.
    const TTurnOrders* At(int32_t i) const
    {
        return i >= 0 && i < m_count ? m_turns[static_cast<size_t>(i)].get() : nullptr;
    }
    int32_t Count() const { return m_count; }

private:
    std::array<std::unique_ptr<TTurnOrders>, kCapacity> m_turns;
    int32_t m_count = 0;
};
