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
class CGE_SupplyHolder;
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
    // The local player's side, and whether the computer plays the other side (a single-player
    // game, or the replay of one).
    int32_t localSide = 0;
    bool localGame = true;
};

// One queued request of a battalion; the id finds out whether the requester still exists.
struct TSupplyRequest
{
    CEnt* requester = nullptr;
    float amount = 0.0f;
    float priority = 0.0f;
    int32_t requesterId = -1;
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
    // producers' sides, the grid's index and stamps, the texture. After a load (`loaded`) the
    // grid read from the saved game is whole already, index and words: stamping it again could
    // only raise words the running battle had lowered, so it is kept as read.
    void Init(bool loaded = false);
    // One generation: producers fill themselves, then the nearest holders along their side's roads.
    void GenerateSupplies();
    // Marks the road edges and connections that carry supplies for the local side.
    void SpreadSupplyAlongRoads();
    // Queues a request of `amount` for the battalion, served by priority (largest first, ties in
    // the order asked).
    void Request(CEnt* requester, float amount, float priority);
    // Serves and empties the queue: each request draws from the nearest holders of the
    // requester's side, then through friendly battalions nearby, and is delivered after a delay.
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
    size_t PendingRequests() const { return m_requests.size(); }
    uint32_t ServedRequests() const { return m_served; }
    CSupplyDisplay& Display() { return m_display; }
    // What holders handed out since the counters were last cleared: straight to the requesters
    // and through relay battalions, per side (the battle view's hour lines).
    float HandedOut(int32_t side, bool depots) const;
    void ClearHandedOut();

    // The counter the generation and spreading walks stamp nodes and road edges with; it never
    // wraps: at its end every stamp is cleared and counting starts again.
    uint32_t StampCounter() const { return m_stamp; }
    void SetStampCounter(uint32_t value) { m_stamp = value; }

    CSupplyGrid grid;

private:
    // One holder within reach of a request and what it gave.
    struct TCandidate
    {
        CEnt* entity = nullptr;
        CGE_SupplyHolder* holder = nullptr;
        float distanceSq = 0.0f;
        size_t order = 0; // in the holders' list
        float direct = 0.0f;
        float relayed = 0.0f;
        bool visited = false;
    };
    // What one hand-on obtained and the average distance of the holders it drew from.
    struct THandOn
    {
        float obtained = 0.0f;
        float averageDistance = 0.0f;
    };

    void CollectProducerNodes();
    void FileHolders();
    uint32_t NextStamp();
    float Now() const { return m_context.gameTime ? *m_context.gameTime : 0.0f; }
    // The holder nodes reached from `start` along road edges `side` holds, passing through full
    // holders (marked received), in the order reached; every node reached is stamped.
    void Collect(TRoadNode& start, int32_t side, std::vector<TRoadNode*>& out);
    void Generate(TRoadNode& producerNode);
    // Serves `amount` for the requester from holders near it, or near `relay` when given.
    THandOn HandOn(CEnt& requester, float amount, CEnt* relay);
    // The holders of `side` within `radius` of `at` that hold something, nearest first (ties in
    // the holders' order), as many as one request may draw from.
    void GatherCandidates(int32_t side, const TVec3& at, float radius, std::vector<TCandidate>& out) const;

    TSupplyContext m_context;
    std::vector<TRoadNode*> m_producerNodes;
    std::vector<TSupplyRequest> m_requests;
    std::vector<CEnt*> m_holders;
    // The holders' game entities, beside m_holders.
    std::vector<CGE_SupplyHolder*> m_holderRules;
    // The holders' indices filed by square buckets of kBucketSize over their bounding box, so
    // a request looks only at the holders around it.
    static constexpr float kBucketSize = 10000.0f;
    TRectF m_bucketArea;
    int32_t m_bucketsAcross = 0;
    int32_t m_bucketsDown = 0;
    std::vector<std::vector<uint32_t>> m_buckets;
    std::vector<CEnt*> m_producers;
    float m_citiesAcquired = 0.0f;
    int32_t m_checkCities = 1;
    uint32_t m_served = 0;
    uint32_t m_stamp = 0;
    // The candidates of a request and of its relay, kept between requests.
    std::vector<TCandidate> m_candidates;
    std::vector<TCandidate> m_relayCandidates;
    std::vector<CEnt*> m_friends;
    // Handed out per side: [side][0 settlements, 1 depots].
    float m_handedOut[2][2] = {};
    CSupplyDisplay m_display;
};
