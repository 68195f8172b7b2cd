// The turn queue of a lockstep session: the received order bundles waiting for their tick, first
// in first out. It holds at most ten; a bundle beyond that is refused (a peer or server that runs
// that far ahead breaks the protocol), never written past the end.
#pragma once

#include "Net/NetMsg.h"

#include <array>
#include <cstdint>
#include <memory>

class CTurnQueue
{
public:
    static constexpr int32_t kCapacity = 10;

    // Appends a bundle; false (the bundle is deleted) when ten are queued.
    bool Push(std::unique_ptr<TNM_GameOrders> bundle);
    // Takes the oldest bundle; null when empty.
    std::unique_ptr<TNM_GameOrders> Pop();
    // Deletes every queued bundle.
    void Clear();
    int32_t Count() const { return m_count; }

private:
    std::array<std::unique_ptr<TNM_GameOrders>, kCapacity> m_bundles;
    int32_t m_count = 0;
};
