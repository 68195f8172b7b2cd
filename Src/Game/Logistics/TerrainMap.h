// The terrain map: the grid of large terrain tiles that makes up the campaign map (8 x 8 tiles of
// 50,000 metres from (0, 0) by default), its rectangle, and the ground queries on top of it:
// which tile holds a point, the ground height there (0 m outside every tile) and rays cast
// against the ground for picking. There is one map at a time, reachable through g_pTerrainMap,
// which its constructor sets and its destructor clears (the graphic world asks for heights through
// its camera, to which the game hands this map). The map is also the drawn terrain's source of
// heights (`CTerrainHeights`): its constructor sets g_pTerrainHeights and its destructor clears it.
// Queries never allocate.
#pragma once

#include "Base/Maths.h"
#include "Game/Logistics/TerrainTile.h"
#include "Graphics/World/TerrainHeights.h"

#include <cstdint>
#include <memory>
#include <string>

struct TCellFlagGrid;

class CTerrainMap final : public CTerrainHeights
{
public:
    // The default map; registers itself as the global terrain map and the drawn terrain's heights.
    CTerrainMap();
    ~CTerrainMap() override;
    CTerrainMap(const CTerrainMap&) = delete;
    CTerrainMap& operator=(const CTerrainMap&) = delete;

    // Creates and loads every tile, rows outer and columns inner. 0 when all loaded; 1 when a
    // height file is missing or short, with that file's path in FailedFile() (the tiles that
    // failed hold code 0 everywhere). With `finalFiles` (the set-up's developer switch for final
    // terrain files), every tile's height file is first rebuilt from its artists' source where
    // one exists (`flags` the world cell flag grid, null for none), and after the load every
    // tile joins its edges with the next column's and row's tiles, every inner corner takes the
    // mean of its four tiles, and the tiles are written back, so the height files carry
    // identical shared edges and corners; a file that cannot be written fails the load the same
    // way.
    int32_t LoadTiles(bool finalFiles = false, const TCellFlagGrid* flags = nullptr);
    // Every tile's debug line mesh, shown while the debug-draw manager's switch 5 is on.
    void UpdateDebugMeshes();
    // The path of the first height file that did not load; empty after a clean load.
    const std::string& FailedFile() const { return m_failedFile; }

    // The tile whose square holds the point; null outside the tile grid (and before loading).
    const CTerrainTile* PositionToCell(float x, float y) const;
    CTerrainTile* PositionToCell(float x, float y);
    // The ground height at a point; 0 m where no tile holds it.
    float GroundHeightAt(float x, float y) const override;
    // The same, with inside set to 1 when a tile holds the point, else 0.
    float GroundHeightAtEx(float x, float y, uint8_t& inside) const;
    // The first point where the ray meets the ground: 1 with the point, 0 when the ray starts
    // under the ground or outside the map, or leaves the map without meeting it.
    int32_t IntersectRay(const TVec3& origin, const TVec3& direction, TVec3& hit) const;
    // The lowest ground above 4 m among the (2n + 1)^2 samples around the point, starting from
    // the ground at the point itself (used to keep the drawn terrain's floor out of the water).
    float LowestHeightAround(float x, float y, int32_t n) const override;
    // How steep the ground around a point is, for the terrain attribute builder.
    float Steepness(float x, float y) const;
    // The tile under the ground point of the cursor, or null; the point comes from the caller,
    // who knows the screen.
    const CTerrainTile* TileUnderCursor(const TVec3* cursorGround) const;

    // The map's rectangle: origin and size, in metres.
    TRectF Rect() const override { return {m_minX, m_minY, m_maxX - m_minX, m_maxY - m_minY}; }
    int32_t Columns() const override { return m_columns; }
    int32_t Rows() const override { return m_rows; }
    // Sample (i, j) of tile (column, row) from the map's first, in metres; 0 outside the tiles
    // or the samples (and before loading).
    float TileSampleHeight(int32_t column, int32_t row, int32_t i, int32_t j) const override;
    int32_t TileCount() const { return m_tileCount; }
    // The tile at grid index (column, row) from the map's first; null outside or before loading.
    CTerrainTile* Tile(int32_t column, int32_t row);
    const CTerrainTile* Tile(int32_t column, int32_t row) const;
    // Creates the tiles, placed but with heights of 0 m, without reading any file (for builders
    // that fill them in).
    void CreateTiles();

private:
    // Joins every tile's edges and corners with its neighbours' and writes the tiles back.
    void WriteStitched();
    // The grid column (row) whose tiles hold x (y), counted from the map's first; -1 outside.
    int32_t ColumnAt(float x) const;
    int32_t RowAt(float y) const;
    // The ground height at a point of grid row `row` (from RowAt); 0 m where no tile holds it.
    float HeightInRow(int32_t row, float x, float y) const;

    std::unique_ptr<CTerrainTile[]> m_tiles;
    int32_t m_tileCount = 64;
    int32_t m_firstColumn = 0;
    int32_t m_firstRow = 0;
    int32_t m_columns = 8;
    int32_t m_rows = 8;
    float m_minX = 0.0f;
    float m_minY = 0.0f;
    float m_maxX = 400000.0f;
    float m_maxY = 400000.0f;
    std::string m_failedFile;
};

// The running terrain map; null when there is none.
extern CTerrainMap* g_pTerrainMap;

// The tile of the running map that holds the point; null without a map or outside it.
CTerrainTile* PositionToCell(float x, float y);
