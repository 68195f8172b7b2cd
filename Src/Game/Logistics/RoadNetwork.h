// The road network (`CRoadNetwork`): the graph of roads of one battle map. Named nodes (places,
// bridges, crossroads, bends) are joined by edges; each edge carries the polyline units walk and
// the map draws. The network is loaded from the battle's roads file, its polylines read from the
// cache beside it or traced over the terrain, and it answers the road questions of the rules:
// roads near a point, stretches of road, edges within a road distance, the side holding a road.
// It owns its nodes, edges, links and connections; entities on nodes are referenced, never owned.
// Errors are return values with the reason in LastError(); a refused file leaves the network
// empty. Main thread only; the tracer draws from a generator of its own, never the simulation's.
#pragma once

#include "Base/Maths.h"
#include "Base/NameKey.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEnt;
class CGWA_Roads;
class CLogicGrid;
class CRoadSegmentIndex;
class CSaveStream;
class CSupplyNetwork;
class CTerrainHeights;
struct TDataFile;
struct TRoadEdge;
struct TRoadNode;
struct TRoadLink;
struct TRoadConnection;

// How the network places supply depots along its long connections: the shortest connection that
// gets one, the road length each further depot needs, and the maker of a depot's entity on a node
// (null when none could be made).
struct TRoadDepotRule
{
    float minLength = 0.0f;
    float newDepotDist = 0.0f;
    std::function<CEnt*(const TRoadNode& node)> make;
};

// One node of the graph.
struct TRoadNode
{
    TVec3 position;
    TNameKey name;
    CEnt* entity = nullptr; // the place standing on the node; not owned
    int32_t kind = 0;       // entity kind, -1 for a kind name that matches none
    int32_t mapKind = 0;    // the kind the map gave it: the roads file's, CROSSROAD for a junction
    uint32_t kept = 0;      // the roads file's extra word, kept unchanged
    int32_t countrySide = -1;
    int32_t country = 0;
    int32_t side = 2; // controlling side: 0 Allies, 1 Axis, 2 none
    uint32_t controllingCell = 8;
    float sideChangeTime = -6.0f;
    int32_t number = 0;
    std::vector<TRoadEdge*> cityEdges;
    std::vector<TRoadEdge*> edges;
    std::vector<TRoadLink*> links;
    std::vector<TRoadConnection*> connections;
    // Route search fields.
    uint8_t visited = 0;
    float priority = 0.0f;
    TRoadNode* parent = nullptr;
    // Supply generation: the stamp of the last walk that reached the node, the holder's supplies
    // before the generation and what it gained in it.
    uint32_t supplyStamp = 0;
    float suppliesBefore = 0.0f;
    float gain = 0.0f;

    // Cities, towns and villages.
    bool IsSettlement() const;
    // A bridge whose entity is destroyed or dead: no road leads across it.
    bool IsUnusableBridge() const;
    // A bridge's axis, the road it carries across its river: the unit direction of its first edge,
    // from the edge's A to its B. Its deck lies along it and the roads off its ends start on it.
    // False (and `axis` untouched) for a node that is no bridge or whose first edge has no length.
    bool BridgeAxis(TVec2& axis) const;
    // A depot the network placed along a long connection: a SUPPLY_DEPOT with its entity on what
    // the map made a plain road point.
    bool IsRoadDepot() const;
};

// One edge of the graph; point 0 of its polyline lies at A's end, the last at B's.
struct TRoadEdge
{
    TRoadNode* a = nullptr;
    TRoadNode* b = nullptr;
    int32_t side = 2;
    int32_t number = 0;
    std::vector<TVec3> points;
    uint8_t inside = 1;  // both ends inside the playing area
    uint8_t touches = 1; // at least one end inside the playing area
    std::vector<TRoadEdge*> scratch;
    uint8_t mark = 0;
    // It lies on a connection, so supplies may run along it; and the last spreading found it
    // carrying supplies for the local side.
    uint8_t carriesSupplies = 0;
    uint8_t supplied = 0;

    // The node at the other end from `node`.
    TRoadNode* Other(const TRoadNode* node) const { return node == a ? b : a; }
    // Walks the polyline from `from` by `step` (+1 or -1) while the 2D length stays within
    // `limit`: the last index reached, the length walked, and A or B when the walk left the edge.
    void WalkPoints(int32_t from, int32_t step, float limit, int32_t& reached, float& walked, TRoadNode*& leftBy) const;
    // The 2D length of the polyline, or of the straight line between its ends without one.
    float Length() const;
};

// A place on the graph: an edge and a point index of its polyline.
struct TRoadPos
{
    TRoadEdge* edge = nullptr;
    int32_t index = 0;
};

// A chain of edges between two junctions (or a junction and a dead end).
struct TRoadLink
{
    TRoadNode* start = nullptr;
    TRoadNode* end = nullptr;
    std::vector<TRoadEdge*> edges;
};

// A road path between two settlements or depots, with a cached holding side.
struct TRoadConnection
{
    TRoadNode* start = nullptr;
    TRoadNode* end = nullptr;
    std::vector<TRoadEdge*> edges;
    float length = 0.0f;
    int32_t side = 2;
    float sideTime = -1.0f;
    // The last spreading found it carrying supplies for the local side; the walk's stamp.
    uint8_t supplied = 0;
    uint32_t supplyStamp = 0;

    // The side holding the whole path at game time `now`: 2 when the ends differ, an edge's side
    // differs, or an edge ends at a bridge that is not usable; recomputed once per game time.
    int32_t Side(float now);
};

// Where RoadWalk ended.
struct TRoadWalkEnd
{
    TRoadPos pos;
    float walked = 0.0f;
    bool backward = false; // the walk ends going toward point 0 of its edge
};

// One entry of CollectEdgesWithinRoadDistance: an edge reached from `node` with `remaining` left.
struct TRoadReach
{
    TRoadEdge* edge = nullptr;
    TRoadNode* node = nullptr;
    float remaining = 0.0f;
};

// The domination cell the side update reads at a point.
struct TRoadDominationCell
{
    int32_t side = 2;
    int32_t strength[2] = {0, 0};
    uint32_t value = 0;
};

// What the side update asks of the domination grid.
class CRoadDominationSource
{
public:
    virtual ~CRoadDominationSource() = default;
    // The cell holding the point, indices clamped to the grid.
    virtual TRoadDominationCell CellAt(float x, float y) const = 0;
    // Recomputes the sides before the network's initialisation first takes them.
    virtual void Recompute() {}
};

// The squared 2D distance from p to the segment a-b.
float PointSegmentDistanceSq(const TVec3& a, const TVec3& b, float px, float py);
// Whether segments p1-p2 and q1-q2 cross in 2D (touching on one side counts).
bool SegmentsCross(const TVec3& p1, const TVec3& p2, const TVec3& q1, const TVec3& q2);
// Walks along the road from `start` by `distance`, crossing nodes with exactly two edges;
// appends the points passed to `points` when given.
TRoadWalkEnd RoadWalk(const TRoadPos& start, bool forward, float distance, std::vector<TVec3>* points = nullptr);

class CRoadNetwork
{
public:
    // The radius the nearest road point of CollectEdgesWithinRoadDistance is searched within.
    static constexpr float kNearestRoadRadius = 350.0f;
    // The tracer's seed, so every trace of a map gives the same polylines.
    static constexpr uint32_t kTraceSeed = 666;

    CRoadNetwork();
    ~CRoadNetwork();
    CRoadNetwork(const CRoadNetwork&) = delete;
    CRoadNetwork& operator=(const CRoadNetwork&) = delete;

    // Reads "DATA/WORLD/" + name (pack, then loose): nodes, edges, road key and links, with the
    // edges' area flags against `playingArea` (null: every edge inside). 0, also for a missing or
    // empty file (an empty network); 1 for a damaged file, which leaves the network empty.
    int32_t Load(const std::string& name, const TRectF* playingArea);
    // Reads the roads file's bytes from an open file; as Load.
    int32_t LoadFrom(TDataFile& file, const TRectF* playingArea);
    // Completes the network: connections (with the depots of the depot rule, when one is set, and
    // the connections again with them as end points), the nodes' sides from `domination` when given (which
    // recomputes first unless the network was restored from a saved game; changes stamped with
    // game time `now`), the initialised flag, the cities' edge lists and the polylines (the cache,
    // or a trace that writes it; `retrace` forces the trace) with the drawn roads, which join the
    // running graphic world. 0.
    int32_t InitRoadNetwork(const CTerrainHeights* heights, bool retrace, CRoadDominationSource* domination = nullptr,
                            float now = 0.0f);

    // Traces every edge's polyline over the ground, builds the drawn roads from them when given
    // and writes the cache (with the drawn roads' section); 0, or 1 when the cache cannot be
    // written (the polylines and the drawn roads stay).
    int32_t BuildRoadGraph(const CTerrainHeights* heights, CGWA_Roads* drawn = nullptr);
    // Reads the polylines from the cache (pack, then loose), and the drawn roads' section after
    // them when `drawn` is given; 0, or 1 for a missing, stale or damaged cache or section,
    // which leaves every polyline empty.
    int32_t LoadRoadGraphCache(CGWA_Roads* drawn = nullptr);
    // Reads the polylines from an open cache file; as LoadRoadGraphCache.
    int32_t ReadRoadGraphCache(TDataFile& file);
    // Writes the polylines to the cache file, then the drawn roads' section when given (baking
    // them even when the file cannot be written); 0 or 1.
    int32_t WriteRoadGraphCache(CGWA_Roads* drawn = nullptr) const;

    // Lists the paths between settlements and depots inside the playing area, at most 18 edges
    // deep; a settlement in play (its in-playing-area flag set) follows roads through stretches
    // outside the area, a depot's paths stay inside. The edges on a path carry supplies.
    void BuildConnections();
    // Drops every connection that joins the same two nodes as one listed before it (in either
    // order), then puts depots along each connection at least `rule.minLength` long: n =
    // (length - minLength) / newDepotDist + 1 of them, the i-th on the connection's node nearest
    // the point at i / (n + 1) of the straight line between its ends, when that node is a plain
    // road point inside the playing area. The depot's entity comes from `rule.make`; the node
    // becomes a SUPPLY_DEPOT. The number of depots made.
    int32_t CreateSupplyDepots(const TRoadDepotRule& rule);
    // The depot rule InitRoadNetwork places depots by; without one it places none.
    void SetDepotRule(TRoadDepotRule rule) { m_depotRule = std::move(rule); }
    // Lists at each city the edges whose far node lies within 30000 of it, 12 steps deep.
    void BuildCityEdgeLists();
    // Takes each node's and edge's side from the domination grid at game time `now`; once the
    // network is initialised, every edge whose side changed is restamped in the supply network.
    void UpdateNodeSides(const CRoadDominationSource& domination, float now);
    // The supply network the side update restamps changed edges in (null: none); not owned.
    void SetSupplyNetwork(CSupplyNetwork* supplies) { m_supplies = supplies; }
    // Clears every node's visited byte and every edge's mark.
    void ResetSearchFlags();
    // The edges held by the start node's side around it.
    void CollectSideEdges(TRoadNode* start, std::vector<TRoadEdge*>& out);
    // Whether a segment of an edge's polyline lies within `radius` of the point (its squared
    // distance below radius²). The polylines are filed at the first question after they were
    // traced or read.
    bool IsRoadNear(float x, float y, float radius) const;
    // The nearest road point within `radius`, searched in the grid's cells; false when none.
    bool FindNearestRoadPos(const CLogicGrid& grid, float x, float y, float radius, TRoadPos& out) const;
    // The road points through `pos` for `length`: mode 0 half each way, 1 ahead, 2 behind, in
    // road order, into the scratch list (returned).
    const std::vector<TVec3>& CollectRoadStretch(const TRoadPos& pos, float length, int32_t mode);
    // From the road point nearest the position, the edges reached within `distance` by road.
    void CollectEdgesWithinRoadDistance(const CLogicGrid& grid, float x, float y, float distance,
                                        std::vector<TRoadReach>& out);

    // The state that changes in play: entity, country side, country, kind and controlling side per
    // node, then each edge's side and whether it carries supplies.
    void SaveState(CSaveStream& stream) const;
    // Reads what SaveState wrote and sets the restored flag; 0, or 1 when the stream failed or a
    // node names an entity no node holds (the stream's error then set).
    int32_t LoadState(CSaveStream& stream);
    // Whether the last spreading found each edge carrying supplies, one byte per edge, so that a
    // loaded battle's roads show the crates the running one showed; 0, or 1 on a short stream or
    // a byte other than 0 or 1.
    void SaveSupplied(CSaveStream& stream) const;
    int32_t LoadSupplied(CSaveStream& stream);

    const std::vector<std::unique_ptr<TRoadNode>>& Nodes() const { return m_nodes; }
    const std::vector<std::unique_ptr<TRoadEdge>>& Edges() const { return m_edges; }
    const std::vector<std::unique_ptr<TRoadLink>>& Links() const { return m_links; }
    const std::vector<std::unique_ptr<TRoadConnection>>& Connections() const { return m_connections; }
    uint32_t Stamp() const { return m_stamp; }
    uint32_t RoadKey() const { return m_roadKey; }
    // Inside the playing area (always, without one).
    bool NodeInside(const TRoadNode& node) const;
    // The battle's playing area, or null without one.
    const TRectF* PlayingArea() const { return m_hasArea != 0 ? &m_area : nullptr; }
    bool Initialised() const { return m_initialised != 0; }
    bool Restored() const { return m_restored != 0; }
    const std::string& RoadsPath() const { return m_roadsPath; }
    const std::string& CachePath() const { return m_cachePath; }
    const std::string& LastError() const { return m_error; }

private:
    void Clear();
    void BuildLinks();
    // The roads file's bytes into the tables; false (the reason in m_error) for a damaged file.
    bool Parse(const std::vector<uint8_t>& bytes);
    void ConnectFrom(TRoadNode& start);

    std::vector<std::unique_ptr<TRoadNode>> m_nodes;
    std::vector<std::unique_ptr<TRoadEdge>> m_edges;
    std::vector<std::unique_ptr<TRoadLink>> m_links;
    std::vector<std::unique_ptr<TRoadConnection>> m_connections;
    TRectF m_area;
    uint8_t m_hasArea = 0;
    uint32_t m_stamp = 0;
    uint32_t m_roadKey = 0;
    uint8_t m_initialised = 0;
    uint8_t m_restored = 0;
    std::string m_roadsPath;
    std::string m_cachePath;
    std::string m_error;
    std::vector<TVec3> m_stretch;
    CSupplyNetwork* m_supplies = nullptr;
    std::vector<TRoadEdge*> m_changedEdges;
    TRoadDepotRule m_depotRule;
    mutable std::unique_ptr<CRoadSegmentIndex> m_segmentIndex;
};
