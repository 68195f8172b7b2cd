// The domination grid (`CDominationGrid`): the map cut into 2500 m cells, stored column by column
// (index = column x rows + row), each held by the Allies (0), the Axis (1) or nobody (2). A cell's
// side comes from the battalions in and near it and spreads ring by ring over the empty map from
// the occupied cells, so the map is split by a frontier; the grid also keeps each cell's leading
// country per side, lays the frontier out as ground markers, paints the overlay colourings and
// hands the road network each node's side. Play is lockstep: every walk below has a fixed order.
// The grid owns its cells, seeds and marker records; it reads the world's entities, deployment
// zones and clock, and kills (never deletes) the marker visuals it took from the graphic world.
// Main thread only; a grid without cells answers nobody everywhere.
#pragma once

#include "Base/Maths.h"
#include "Game/Logistics/RoadNetwork.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CDebugDrawMgr;
class CEnt;
class CSaveStream;
class CTerrainHeights;
class CVI_Area;
struct TDeployPolygon;

// One cell of the grid.
struct TDominationCell
{
    int32_t rawSide = 2; // the side its units decide
    int32_t side = 2;    // the settled side every query answers
    int32_t alliedCountry = 8;
    int32_t axisCountry = 8;
    int32_t shownCountry = 8;
    int32_t countryCount[9] = {};
    uint8_t visited = 0;
    int32_t alliedUnits = 0;
    int32_t axisUnits = 0;
    float alliedStrength[2] = {0.0f, 0.0f}; // current and next, by the grid's buffer index
    float axisStrength[2] = {0.0f, 0.0f};
};

// A cell the spreading starts from.
struct TDominationSeed
{
    int32_t side = 2;
    int32_t column = 0;
    int32_t row = 0;
    int32_t index = 0;
    uint8_t done = 0;
};

// A cell's place relative to a seed.
struct TDominationOffset
{
    int32_t column = 0;
    int32_t row = 0;

    bool operator==(const TDominationOffset& other) const = default;
};

// The cells of the grid that updates and overlays touch: both corners included.
struct TDominationWindow
{
    int32_t minColumn = 0, minRow = 0, maxColumn = -1, maxRow = -1;

    bool Holds(int32_t column, int32_t row) const
    {
        return column >= minColumn && column <= maxColumn && row >= minRow && row <= maxRow;
    }
};

// What the grid reads of the world when it updates; any may be null (nothing of it).
struct TDominationSources
{
    const std::list<std::unique_ptr<CEnt>>* entities = nullptr;
    // The battle's deployment zones, indexed by side (0 and 1 are read).
    const TDeployPolygon* deployZones = nullptr;
    // Told each node's side after every update.
    CRoadNetwork* roads = nullptr;
    // The game time the road nodes' side changes are stamped with.
    const float* gameTime = nullptr;
};

// One frontier marker: where it lies, its radius and its colour.
struct TFrontierMarker
{
    TVec2 position;
    float radius = 0.0f;
    uint32_t colour = 0;
};

// What an overlay colouring paints per cell.
enum EDominationColouring : int32_t
{
    DOMINATION_BY_SIDE = 0,
    DOMINATION_BY_RAW_SIDE = 1,
    DOMINATION_BY_COUNTRY = 2,
    DOMINATION_BY_INFLUENCE = 3, // the country of the side with the greater strength in the cell
};

class CDominationGrid final : public CRoadDominationSource
{
public:
    // 1 / 2500 as the grid multiplies by it.
    static constexpr float kCellFactor = 0.0004f;
    static constexpr float kCellSize = 2500.0f;
    // A battalion this near a cell's edge also counts in the cell across it.
    static constexpr float kEdgeReach = 500.0f;
    static constexpr int32_t kNoCountry = 8;
    // The age a frontier cell starts with and the oldest that still lays markers.
    static constexpr float kStartAge = 121.0f;
    static constexpr float kMarkerAge = 120.0f;
    // Countries a deployment zone gives its cells: U.S.A. for the Allies, Germany for the Axis.
    static constexpr int32_t kAlliedZoneCountry = 7;
    static constexpr int32_t kAxisZoneCountry = 1;

    CDominationGrid() = default;
    // Kills the marker visuals.
    ~CDominationGrid() override;
    CDominationGrid(const CDominationGrid&) = delete;
    CDominationGrid& operator=(const CDominationGrid&) = delete;

    // Sizes the grid over the map rectangle (ceil(size x 0.0004) cells per axis), every cell of
    // nobody with no country, fresh overlay state, the flags clear and the window over the whole
    // grid or the playing area (null: none); 0.
    int32_t Init(const TRectF& mapRect, const TRectF* playingArea);
    // What the updates read of the world.
    void SetSources(const TDominationSources& sources) { m_sources = sources; }
    // The grid when the world is populated or loaded: a light update after a load, else a full
    // one after which the settlements (but the `keep` ones, the base cities) and the bridges take
    // the side and shown country of their cell.
    void Rebuild(const std::vector<const CEnt*>& keep);
    // Counts the battalions, decides the raw sides, spreads them (every ring when `full`, only
    // the occupied cells otherwise), smooths, applies the deployment zones (full only), then tells
    // the road network, lays the frontier out (when its overlay is on) and sets `changed`.
    void Update(bool full);
    // A full update before the road network first takes its nodes' sides.
    void Recompute() override { Update(true); }

    // Appends ring `r` of the spreading around a seed, in visiting order: the seed itself for 0,
    // four arms for the other rings, four diagonal runs filling the corners for multiples of 3.
    static void AppendRing(int32_t r, std::vector<TDominationOffset>& out);

    // The cell of a position: true inside, else false with the pair clamped to the border.
    bool GetCellOfPos(float x, float y, int32_t& column, int32_t& row) const;
    // The settled side of the cell holding the position, clamped into the grid; 2 without cells.
    int32_t GetSideAt(float x, float y) const;
    // The road network's view of a cell: its side, units per side and shown country.
    TRoadDominationCell CellAt(float x, float y) const override;

    // How many cells `side` holds.
    int32_t CellsOfSide(int32_t side) const;

    // Shows the frontier markers (their area items made or moved as needed) or hides them.
    void SetOverlayShown(bool shown);
    // Adds real seconds to the time the frontier ages by at its next rebuild.
    void AddOverlayTime(float seconds) { overlayFrameTime += seconds; }
    // Paints one texel per cell (texel (column, row) at texels[row x width + column]) in the
    // colouring's colours; cells beyond the picture are left out.
    void PaintColouring(EDominationColouring colouring, uint32_t* texels, int32_t width, int32_t height) const;
    // The developer page's lines about the cell under `cursorGround` (null, or a point outside
    // the grid: nothing): its outline on the ground (`heights`, null: flat), index, corners and
    // both sides' strengths of the last spreading round.
    void DrawCellInfo(CDebugDrawMgr& debug, const TVec3* cursorGround, const CTerrainHeights* heights) const;

    // The grid's section of a saved game.
    void Save(CSaveStream& stream) const;
    // Reads what Save wrote into the grid Init sized (justLoaded set, the markers dropped, the
    // window reset); 0, or 1 when the stream failed or holds a side or country no cell can have,
    // which leaves every cell as Init made it and sets the stream's error.
    int32_t Load(CSaveStream& stream);
    // The counts of the last update, which the computer reads until the next one (each cell's
    // units, strengths and country counts, and which half of the strength pairs is current): a
    // saved game keeps them beside the grid's own section, so that a loaded game reads the
    // counts the unsaved one would (counting again at the load would count where the units stand
    // now, not where they stood at the update).
    void SaveCounts(CSaveStream& stream) const;
    // Reads what SaveCounts wrote; 0, or 1 when the stream failed, the grid's size differs or a
    // count or strength is out of range, which zeroes every count and sets the stream's error.
    int32_t LoadCounts(CSaveStream& stream);
    // Frees the cells, seeds and overlay state and kills the marker visuals.
    void Release();

    int32_t Columns() const { return m_cols; }
    int32_t Rows() const { return m_rows; }
    // The ground the cells cover, from the origin: columns and rows of 2500 m.
    TRectF CellsRect() const
    {
        return {m_origin.x, m_origin.y, static_cast<float>(m_cols) * kCellSize, static_cast<float>(m_rows) * kCellSize};
    }
    int32_t Index(int32_t column, int32_t row) const { return column * m_rows + row; }
    // The cell (column, row); null outside the grid.
    const TDominationCell* Cell(int32_t column, int32_t row) const;
    TDominationCell* Cell(int32_t column, int32_t row);
    const TDominationWindow& Window() const { return m_window; }
    const std::vector<TFrontierMarker>& FrontierMarkers() const { return m_markers; }
    // The area items the markers are shown with, taken from the graphic world.
    const std::vector<CVI_Area*>& OverlayItems() const { return m_items; }
    // The frontier state of a cell: border byte, age, neighbour mask.
    uint8_t Border(int32_t index) const { return m_border[static_cast<size_t>(index)]; }
    float Age(int32_t index) const { return m_age[static_cast<size_t>(index)]; }
    uint8_t Mask(int32_t index) const { return m_mask[static_cast<size_t>(index)]; }
    // Index of the strength pairs' current half.
    int32_t Buffer() const { return m_buffer; }

    // The frontier markers are laid out at every update (the world follows the view switch).
    uint8_t frontierOverlay = 1;
    uint8_t overlayShown = 0;
    float overlayFrameTime = 0.0f;
    uint8_t changed = 0;
    uint8_t justLoaded = 0;

private:
    void ResetCells();
    void SetWindow(const TRectF* playingArea);
    void CountUnits();
    void CountUnit(const CEnt& unit);
    void AddToCell(int32_t column, int32_t row, int32_t side, float strength, int32_t country);
    void DecideRawSides();
    void Spread(bool full);
    // Visits ring `r` of the seed; true when a cell of it was claimed.
    bool VisitRing(const TDominationSeed& seed, int32_t r);
    // Visits a cell for the seed; true when it counts as a claim.
    bool Visit(const TDominationSeed& seed, int32_t column, int32_t row);
    bool ClaimSeedCell(TDominationCell& cell);
    void ClaimCell(const TDominationSeed& seed, TDominationCell& cell, int32_t column, int32_t row);
    // Copies every cell's side into a grid with a border of places outside, for the passes that
    // read neighbours.
    void SnapshotSides();
    void Smooth();
    void ApplyDeployZones();
    void RebuildFrontier();
    void LayMarkers(int32_t index, int32_t neighbour, int32_t phase);
    void ShowMarkers();

    TVec2 m_origin;
    TVec2 m_limit;
    TRectF m_playingArea;
    uint8_t m_hasPlayingArea = 0;
    int32_t m_cols = 0;
    int32_t m_rows = 0;
    std::vector<TDominationCell> m_cells;
    std::vector<TDominationSeed> m_seeds;
    TDominationWindow m_window;
    int32_t m_buffer = 0;
    std::vector<uint8_t> m_border;
    std::vector<float> m_age;
    std::vector<uint8_t> m_mask;
    std::vector<TFrontierMarker> m_markers;
    std::vector<CVI_Area*> m_items;
    TDominationSources m_sources;
    // The sides with a border of places outside, column by column, (rows + 2) a column.
    std::vector<uint8_t> m_sides;
    // The rings' offsets, made once as the spreading first reaches them.
    std::vector<std::vector<TDominationOffset>> m_rings;
};
