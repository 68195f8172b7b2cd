// The supply network (`CSupplyNetwork`): one per battle, owned by the world. Settlements and
// depots hold supplies up to a capacity; producing settlements add their production each
// generation and push the surplus along the roads their side holds, nearest holders first;
// spreading marks the roads that carry supplies for the local side; battalions queue requests,
// served every tick from the nearest holders of their side (or relayed through friendly
// battalions) and delivered after a delay. Its cell grid (CSupplyGrid) says how well supplies
// reach each place; its display (CSupplyDisplay) shows roads, ground tint and minimap layer.
// Everything runs on the game thread inside the world's tick, in a fixed order on every peer.
#pragma once

#include "Base/Maths.h"
#include "Game/Logistics/SupplyDisplay.h"
#include "Game/Logistics/SupplyGrid.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CEnt;
class CDominationGrid;
class CLogicGrid;
class CRoadNetwork;
class CSaveStream;
struct TRoadEdge;
struct TRoadNode;

// What the network reads of the battle it serves; any pointer may be null (nothing of it).
struct TSupplyContext
{
    CRoadNetwork* roads = nullptr;
    const CLogicGrid* logicGrid = nullptr;
    const CDominationGrid* domination = nullptr;
    // The battle's playing area, null without one.
    const TRectF* playingArea = nullptr;
    // The game time of the tick being run.
    const float* gameTime = nullptr;
    // USE_SUPPLIES and DEFAULT_SUPPLIES of the developer settings.
    bool useSupplies = true;
    bool defaultSupplies = false;
    // The local player's side, and whether the game is a local one (single player or replay).
    int32_t localSide = 0;
    bool localGame = true;
};

// One queued request of a battalion.
struct TSupplyRequest
{
    CEnt* requester = nullptr;
    float amount = 0.0f;
    float priority = 0.0f;
};

class CSupplyNetwork
{
public:
    static constexpr float kCellSize = CSupplyGrid::kCellSize;
    // The most holders one request may draw from.
    static constexpr int32_t kMaxCheckCities = 500;

    CSupplyNetwork();
    ~CSupplyNetwork();
    CSupplyNetwork(const CSupplyNetwork&) = delete;
    CSupplyNetwork& operator=(const CSupplyNetwork&) = delete;

    // The grid set-up when the world is populated (and first in a load): the grid over the map,
    // the producer nodes, the request limit, the road-icon wish and a forced road overlay.
    void SetupGrid(const TSupplyContext& context, const TRectF& mapRect);
    // Once the roads and the entities exist (population, end of a load): holders, neutral
    // producers' sides, the grid's index and stamps, the texture.
    void Init();
    // One generation: producers fill themselves, then the nearest holders along their side's roads.
    void GenerateSupplies();
    // Marks the road edges and connections that carry supplies for the local side.
    void SpreadSupplyAlongRoads();
    // Queues a request of `amount` for the battalion, served by priority (largest first).
    void Request(CEnt* requester, float amount, float priority);
    // Serves and empties the queue.
    void ServeRequests();
    // How well supplies reach the position for the side: 0..1; 0 for sides other than 0 and 1.
    float GetAccessibility(int32_t side, float x, float y) const;
    // Restamps an edge whose side changed (called by the road network's side update).
    void StampSegment(const TRoadEdge& edge, bool initial);

    // The road supply icons, once when the domination is set up.
    void CreateRoadIcons() { m_display.CreateRoadIcons(*this); }
    // Shows the road icons for the camera's level; `force` recomputes every icon.
    void UpdateRoadOverlay(bool force) { m_display.UpdateRoadOverlay(*this, force); }
    // Refills and uploads the supply texture the terrain drapes.
    void UpdateTexture() { m_display.UpdateTexture(*this); }

    // The saved section (the grid); Load runs the grid set-up first. 0 or 1.
    void Save(CSaveStream& stream) const;
    int32_t Load(CSaveStream& stream, const TSupplyContext& context, const TRectF& mapRect);

    int32_t CellsAcross() const { return grid.CellsAcross(); }
    int32_t CellsDown() const { return grid.CellsDown(); }
    const uint16_t* AccessibilityWords(int32_t side) const { return grid.AccessibilityWords(side); }
    const TSupplyContext& Context() const { return m_context; }
    const std::vector<CEnt*>& Holders() const { return m_holders; }
    const std::vector<CEnt*>& Producers() const { return m_producers; }
    const std::vector<TRoadNode*>& ProducerNodes() const { return m_producerNodes; }
    float CitiesAcquired() const { return m_citiesAcquired; }
    int32_t RequestCheckCities() const { return m_checkCities; }
    size_t PendingRequests() const { return m_requests.size() + m_legacy.size(); }
    uint32_t ServedRequests() const { return m_served; }
    CSupplyDisplay& Display() { return m_display; }

    CSupplyGrid grid;

    // The stand-in calls until requests are served from holders.
    float GetAccessibility(const TVec2& position, int32_t side) const;
    void RequestSupplies(int32_t unitId, float amount, float now);

private:
    struct TLegacyRequest
    {
        int32_t unitId = -1;
        float amount = 0.0f;
        float time = 0.0f;
    };

    TSupplyContext m_context;
    std::vector<TRoadNode*> m_producerNodes;
    std::vector<TSupplyRequest> m_requests;
    std::vector<TLegacyRequest> m_legacy;
    std::vector<CEnt*> m_holders;
    std::vector<CEnt*> m_producers;
    float m_citiesAcquired = 0.0f;
    int32_t m_checkCities = 1;
    uint32_t m_served = 0;
    CSupplyDisplay m_display;
};
