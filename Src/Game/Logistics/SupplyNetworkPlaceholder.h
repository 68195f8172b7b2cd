// The supply network's stand-in (`CSupplyNetwork`) until supplies spread along the roads: every
// place is fully reachable for every side (accessibility 1.0), and every request a unit makes is
// filled: the world's tick turns it into a delivery that reaches the unit after the delivery
// delay of the unit tables. Requests name their unit by node id, so a unit that died before its
// request was served is skipped. The delay is drawn from the simulation's generator, reseeded
// from the unit's id and the game time, so every peer draws the same.
#pragma once

#include "Base/Maths.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CGE_Battalion;

class CSupplyNetwork
{
public:
    // How well supplies reach a position for a side: 0 (not at all) .. 1.
    float GetAccessibility(const TVec2& position, int32_t side) const;
    // Queues a request of `amount` supplies for the unit of the node id at game time `now`.
    void RequestSupplies(int32_t unitId, float amount, float now);
    // Serves the queued requests: each living battalion gets its delivery pending, arriving a
    // delay of SUPPLYDELIVER_DELAY_MIN .. MAX after its request.
    void ServeRequests();

    // The supply cell grid that the coverage pictures show: square cells of kCellSize units over
    // the map, each with an accessibility word (0..65535) per side, row by row. The stand-in
    // keeps no cells (0 x 0, no words) until supplies spread along the roads.
    static constexpr float kCellSize = 2000.0f;
    int32_t CellsAcross() const { return 0; }
    int32_t CellsDown() const { return 0; }
    // One side's words (0 the Allies, 1 the Axis), CellsAcross() x CellsDown(); null without cells.
    const uint16_t* AccessibilityWords(int32_t side) const
    {
        (void)side;
        return nullptr;
    }

    size_t PendingRequests() const { return m_requests.size(); }
    uint32_t ServedRequests() const { return m_served; }

private:
    struct TRequest
    {
        int32_t unitId = -1;
        float amount = 0.0f;
        float time = 0.0f;
    };

    std::vector<TRequest> m_requests;
    uint32_t m_served = 0;
};
