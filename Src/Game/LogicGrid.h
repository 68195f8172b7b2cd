// The logic grid (`CLogicGrid`): the world's spatial index. The battle map is cut into the rules'
// 5000 m cells (CCellGeometry); each cell lists the entities standing in it by family (units,
// constructions, minefields, other mobile objects), the roads and road nodes passing through it
// and the fortress zones touching it, so every neighbourhood question walks a rectangle of cells
// instead of all entities. Play is lockstep, so the visiting order is fixed: rows from the first,
// columns within a row, each list from its first entry (one query says otherwise); the entity
// lists are kept in id order and the other lists in insertion order, so a loaded game, which files
// its entities anew, visits them as the game it was saved from did. The grid holds references only; entities, roads,
// nodes and zones are owned elsewhere. It also owns the overlay picture ("Suplies Texture") that the domination and
// supply maps paint and show. Main thread only; queries allocate only in the caller's result vectors.
#pragma once

#include "Base/Maths.h"
#include "Game/CellGeometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CDebugDrawMgr;
class CEnt;
class CGRWorldDevice;
class CSaveStream;
class CTerrainAttrMap;
class CTerrainHeights;
class CTerrainMap;
class CTexBlockMgr;
struct TFortressZone;
struct TRoadEdge;
struct TRoadNode;
struct TRoadPos;
struct TTexEntry;

// One cell's lists, in insertion order.
struct TLogicCell
{
    std::vector<CEnt*> units;         // groups, divisions, regiments, battalions
    std::vector<CEnt*> constructions; // settlements, bridges, headquarters .. bunkers
    std::vector<CEnt*> minefields;
    std::vector<CEnt*> others; // air groups, supply parcels, explorers
    std::vector<const TRoadEdge*> roads;
    std::vector<const TRoadNode*> roadNodes;
    std::vector<const TFortressZone*> fortressZones;
};

// What the grid reads of the road network to file its roads and nodes: the road network gives
// its nodes and its roads (each a polyline) in its own fixed order.
class CLogicRoadSource
{
public:
    virtual ~CLogicRoadSource() = default;
    virtual size_t NodeCount() const = 0;
    // Node `index` and its position on the map plane.
    virtual const TRoadNode* Node(size_t index, TVec2& position) const = 0;
    virtual size_t RoadCount() const = 0;
    virtual const TRoadEdge* Road(size_t index) const = 0;
    virtual size_t RoadPointCount(size_t road) const = 0;
    // Point `point` of road `road` on the map plane.
    virtual TVec2 RoadPoint(size_t road, size_t point) const = 0;
};

// One entry of the nearest-free-road query's scratch list.
struct TRoadCandidate
{
    const TRoadEdge* road = nullptr;
    int32_t pointIndex = 0;
    float distanceSq = 0.0f;
};

// Orders road candidates nearest first, the later appended first among equal distances (a stable
// sort of the reversed list).
void SortRoadCandidates(std::vector<TRoadCandidate>& candidates);

// The overlay picture the domination grid and the supply network paint their maps into and show
// over the terrain: a dynamic texture block of the texture-block manager, drawn as one quad over
// the map rectangle. Its flag and mode belong to those users; the flag is saved with the grid.
class CGridOverlay
{
public:
    // The height the overlay quad is drawn at.
    static constexpr float kDrawHeight = 850.0f;

    CGridOverlay() = default;
    // Drops the picture's block.
    ~CGridOverlay() { Release(); }
    CGridOverlay(const CGridOverlay&) = delete;
    CGridOverlay& operator=(const CGridOverlay&) = delete;

    // The picture's pixels (width x height, ARGB, row 0 at the map's minimum y) for the caller
    // to fill; a new size drops the old block and makes a new one. Null for an empty size.
    uint32_t* GetTexture(CTexBlockMgr& blocks, int32_t width, int32_t height);
    // Uploads the picture and draws it over the map rectangle, point-sampled, depth writes off.
    void Draw(CGRWorldDevice& device) const;
    // Drops the picture's block (its texture goes when no one else holds it).
    void Release();

    TTexEntry* Picture() const { return m_picture; }
    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }

    TRectF rect;      // the map rectangle the quad covers
    uint8_t flag = 0; // kept for the overlay's users; saved and loaded
    int32_t mode = 2; // kept for the overlay's users

private:
    CTexBlockMgr* m_blocks = nullptr;
    TTexEntry* m_picture = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

class CLogicGrid
{
public:
    // The range CollectConstructionsNear searches, in metres.
    static constexpr float kConstructionSearchRadius = 400000.0f;
    // The share of ADJACENCY_RADIUS a computer-controlled battalion looks within.
    static constexpr float kComputerAdjacencyFactor = 0.6f;
    // How near the cursor, in pixels, a road point counts as under it.
    static constexpr int32_t kRoadPickPixels = 5;
    // What a road pick adds to the ground the pick pixels span, in metres.
    static constexpr float kRoadPickMargin = 50.0f;
    // How far road ends are looked for beyond the pick radius.
    static constexpr float kRoadEndPickFactor = 1.5f;
    // The reach of the nearest-free-road query, in metres.
    static constexpr float kFreeRoadReach = 10000.0f;

    CLogicGrid() = default;
    CLogicGrid(const CLogicGrid&) = delete;
    CLogicGrid& operator=(const CLogicGrid&) = delete;

    // Geometry and empty cells from the map rectangle; 0 (cells that cannot be made leave a grid
    // of no cells, which files nothing and finds nothing).
    int32_t Init(const TRectF& mapRect);
    // The same from the terrain map's rectangle.
    int32_t Init(const CTerrainMap& map);
    // Files every road node in the cell of its position (nodes outside are skipped); 0.
    int32_t FileRoadNodes(const CLogicRoadSource& roads);
    // Files every road, once, in each cell one of its points lies in (points outside are
    // skipped), roads and points in the network's order; 0.
    int32_t FileRoads(const CLogicRoadSource& roads);

    // The cell of a position: true inside, else false with the pair clamped to the border.
    bool GetCellOfPos(float x, float y, int32_t& column, int32_t& row) const;
    // The cell holding a position, or null outside the grid (no clamping).
    TLogicCell* GetCell(float x, float y);
    const TLogicCell* GetCell(float x, float y) const;
    // The cells of the square centre +- radius, clamped; the whole grid for a radius of 0 or less.
    TGridCellRange GetCellRange(float x, float y, float radius) const;
    // The cell (column, row); null outside the grid.
    TLogicCell* Cell(int32_t column, int32_t row);
    const TLogicCell* Cell(int32_t column, int32_t row) const;
    // The list of a cell that holds entities of `kind`; null for kinds that are never filed.
    static std::vector<CEnt*>* GetListForKind(TLogicCell& cell, int32_t kind);
    static const std::vector<CEnt*>* GetListForKind(const TLogicCell& cell, int32_t kind);
    // Kinds 5 to 9 and 11 to 16: settlements, bridges, headquarters, bases, arsenals, depots,
    // airfields and bunkers.
    static bool IsConstructionKind(int32_t kind);

    // Files an entity again after it moved, turned or changed size: in every cell its square
    // covers when its game entity has a radius, else in the one cell of its position (a
    // position outside the grid leaves it where it was). Kinds without a list are never filed.
    void UpdateEntity(CEnt& entity);
    // Takes an entity out of every cell it is filed in; it is unfiled afterwards.
    void RemoveEntity(CEnt& entity);

    // Appends to `out` the live units within `radius` of the centre (of `kind` and `side`
    // unless -1; never `excluded`), each once, in the grid's visiting order. With `exact` the
    // distance is to the unit's position, else to its circle; a radius of 0 or less searches
    // the whole map.
    void FindUnitsInRadius(const CEnt* excluded, float radius, int32_t kind, int32_t side, bool exact, float x, float y,
                           std::vector<CEnt*>& out) const;
    // Whether a live battalion of `side` (any for -1) other than `excluded` stands within
    // `radius`; a radius of exactly 0 means anywhere on the map.
    bool AnyBattalionInRadius(const CEnt* excluded, float radius, int32_t side, float x, float y) const;
    // Appends to `out` the constructions within 400 km (plus their own radius) of the position.
    void CollectConstructionsNear(float x, float y, std::vector<CEnt*>& out) const;
    // Whether a unit that cities do not ignore stands strictly within `radius` of the position
    // in the given cells (clamped to the grid).
    bool AnyUnitInCellRange(float x, float y, float radius, const TGridCellRange& range) const;

    // Appends to `out` every road node filed in the cells around the position whose 2D distance
    // is at most `radius` (a radius of 0 or less walks every cell); `out` is not cleared.
    void FindRoadNodesInRadius(float x, float y, float radius, std::vector<const TRoadNode*>& out) const;
    // The road point nearest the position strictly within `radius`: a point, or the lower point
    // of a road piece whose middle is nearer; the first visited (lower cell, earlier road, lower
    // index) wins a tie. `distanceSq` (when given) receives the best squared distance, radius²
    // when nothing was found; `out` is written only when something was.
    bool FindNearestRoadPoint(float x, float y, float radius, TRoadPos& out, float* distanceSq = nullptr) const;
    // The nearest road node with links strictly within `radius`, as the end point of its first
    // road (index 0 when the node starts that road, else the road's last index); the first
    // visited wins a tie. `out` is written only when something was found.
    bool FindNearestRoadEnd(float x, float y, float radius, TRoadPos& out) const;
    // The road point a click at a screen pixel picks: a road end within 1.5 pick radii of the
    // ground under the pixel first, else FindNearestRoadPoint within one pick radius. The pick
    // radius is the ground the ray 5 pixels to the right reaches at the same height, plus 50.
    // `isEnd` (when given) receives whether a road end was taken. False, nothing written, without
    // the graphics manager or when the pixel does not reach the ground; false when no road is near.
    bool PickRoadAtScreen(int32_t x, int32_t y, TRoadPos& out, bool* isEnd = nullptr) const;
    // The pick about a ground point with a pick radius: a road end within 1.5 radii, else the
    // nearest road point within one; `isEnd` as above.
    bool PickRoadNear(float x, float y, float radius, TRoadPos& out, bool* isEnd = nullptr) const;
    // The nearest road point within 10000 m that a straight segment from the position reaches
    // without crossing a cell of `cells` with a bit of `mask`; the candidates are tried nearest
    // first, the one found later first among equal distances. The nearest candidate of all is
    // written to `fallback` (and `fallbackSet` set) whether or not one is free. False when none
    // is free or none lies within reach (then `fallbackSet` is false). Uses the grid's scratch
    // list, so it is not re-entrant.
    bool FindNearestFreeRoadPoint(float x, float y, TRoadPos& out, uint8_t mask, CTerrainAttrMap& cells,
                                  TRoadPos& fallback, bool& fallbackSet);

    // Refills every battalion's list of adjacent friendly battalions, in the entities' order
    // (any range of CEnt pointers or owning pointers): those within ADJACENCY_RADIUS of the unit
    // tables (60 % of it for the computer's battalions); empty lists without that radius.
    template <typename TEntities> void UpdateAdjacency(const TEntities& entities)
    {
        for (const auto& entity : entities)
            if (entity)
                UpdateAdjacencyOf(*entity);
    }
    // Refills one battalion's adjacency list; other kinds are left alone.
    void UpdateAdjacencyOf(CEnt& battalion) const;

    // Adds a fortress zone to every cell its circle's bounding square touches.
    void AddFortressZone(float x, float y, const TFortressZone* zone, float radius);

    // The grid's part of a saved game: marker, overlay flag, marker.
    void Save(CSaveStream& stream) const;
    // Makes the grid again over the map rectangle, files the road nodes (when a source is
    // given) and reads the saved part; 0, or 1 when the stream failed (the flag then stays 0).
    int32_t Load(CSaveStream& stream, const TRectF& mapRect, const CLogicRoadSource* roads);

    // The developer page "LogicGrid" while the cursor is over the ground in the grid: the cell's
    // outline, index and corners; with the page's options its units, constructions and
    // minefields, and its roads with their numbers and its road nodes. `heights` (null: flat)
    // puts the drawing on the ground.
    void DrawTrace(CDebugDrawMgr& debug, const TVec3* cursorGround, const CTerrainHeights* heights) const;

    const CCellGeometry& Geometry() const { return m_geometry; }
    int32_t Columns() const { return m_geometry.Columns(); }
    int32_t Rows() const { return m_geometry.Rows(); }
    CGridOverlay& Overlay() { return m_overlay; }
    const CGridOverlay& Overlay() const { return m_overlay; }
    // The nearest-free-road query's scratch list.
    std::vector<TRoadCandidate>& RoadCandidates() { return m_roadCandidates; }

private:
    // Erases the first occurrence of the entity from its kind's list in every cell of its
    // stored range that lies in the grid.
    void EraseFromStoredRange(CEnt& entity, int32_t kind);

    CCellGeometry m_geometry;
    std::unique_ptr<TLogicCell[]> m_cells;
    CGridOverlay m_overlay;
    std::vector<TRoadCandidate> m_roadCandidates;
};
