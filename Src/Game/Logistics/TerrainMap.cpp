/*
 * Keeps the terrain tiles in one row-major array and turns world points into tile lookups. Until
 * the tiles are loaded or created, height queries give 0 and tile lookups give null. A point query
 * goes through ColumnAt and RowAt to a single tile, which does the interpolation, while a ray
 * passes from tile to tile by the exit edge the tile reports. For final files, a clean load is
 * followed by joining edges, then corners, then writing, and m_failedFile carries the outcome of
 * both phases.
 */
#include "Game/Logistics/TerrainMap.h"

#include <cmath>

CTerrainMap* g_pTerrainMap = nullptr;

namespace
{
constexpr float kSampleStep = CTerrainTile::kSpacing;
}

CTerrainMap::CTerrainMap()
{
    g_pTerrainMap = this;
    g_pTerrainHeights = this;
}

CTerrainMap::~CTerrainMap()
{
    // Each global is cleared only while it still points here, so a map constructed later keeps its
    // registration when this one goes.
    if (g_pTerrainMap == this)
        g_pTerrainMap = nullptr;
    if (g_pTerrainHeights == this)
        g_pTerrainHeights = nullptr;
}

void CTerrainMap::CreateTiles()
{
    // Replacing the array destroys the former tiles, so tile pointers handed out earlier dangle
    // after this call, as they do after LoadTiles.
    m_tiles = std::make_unique<CTerrainTile[]>(size_t(m_tileCount));
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
        {
            CTerrainTile& tile = m_tiles[size_t(r * m_columns + c)];
            tile.SetPlace(m_firstColumn + c, m_firstRow + r);
            tile.Fill(0.0f);
        }
}

int32_t CTerrainMap::LoadTiles(bool finalFiles, const TCellFlagGrid* flags)
{
    m_failedFile.clear();
    m_tiles = std::make_unique<CTerrainTile[]>(size_t(m_tileCount));
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
        {
            CTerrainTile& tile = m_tiles[size_t(r * m_columns + c)];
            // Load stands first in the condition so that each tile is still read after a failure;
            // the second test keeps the first failing path.
            if (tile.Load(m_firstColumn + c, m_firstRow + r, finalFiles, flags) && m_failedFile.empty())
                m_failedFile = "DATA/WORLD/TERRAIN/" + tile.Name() + ".TRNF";
        }
    // A failed tile holds code 0 throughout, and stitching would average that into its neighbours'
    // files, so one failure skips the whole pass.
    if (finalFiles && m_failedFile.empty())
        WriteStitched();
    return m_failedFile.empty() ? 0 : 1;
}

void CTerrainMap::UpdateDebugMeshes()
{
    if (!m_tiles)
        return;
    for (int32_t k = 0; k < m_tileCount; ++k)
        m_tiles[size_t(k)].UpdateDebugMesh();
}

void CTerrainMap::WriteStitched()
{
    // Each tile joins only its upper and right edges, so a shared edge is averaged once. On the
    // last row or column the neighbour is null and StitchEdges passes over it.
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
            Tile(c, r)->StitchEdges(Tile(c, r + 1), Tile(c + 1, r));
    // A corner inside the map lies on four tiles, and the edge joins above leave them as many
    // as three values: each corner becomes the mean of its four. Only then are tiles written.
    for (int32_t r = 0; r + 1 < m_rows; ++r)
        for (int32_t c = 0; c + 1 < m_columns; ++c)
        {
            constexpr int32_t e = CTerrainTile::kSquares;
            CTerrainTile* corner[4] = {Tile(c, r), Tile(c + 1, r), Tile(c, r + 1), Tile(c + 1, r + 1)};
            const int32_t at[4][2] = {{e, e}, {0, e}, {e, 0}, {0, 0}};
            float sum = 0.0f;
            for (int32_t k = 0; k < 4; ++k)
                sum += corner[k]->SampleHeight(at[k][0], at[k][1]);
            // Heights of 10, 12, 14 and 20 m give a mean of 14 m, encoded once so that the four
            // tiles receive the same code.
            const uint16_t code = CTerrainTile::MetresToCode(sum * 0.25f);
            for (int32_t k = 0; k < 4; ++k)
                corner[k]->SetSampleCode(at[k][0], at[k][1], code);
        }
    for (int32_t r = 0; r < m_rows; ++r)
        for (int32_t c = 0; c < m_columns; ++c)
            if (Tile(c, r)->Write() && m_failedFile.empty())
                m_failedFile = "DATA/WORLD/TERRAIN/" + Tile(c, r)->Name() + ".TRNF";
}

CTerrainTile* CTerrainMap::Tile(int32_t column, int32_t row)
{
    if (!m_tiles || column < 0 || column >= m_columns || row < 0 || row >= m_rows)
        return nullptr;
    return &m_tiles[size_t(row * m_columns + column)];
}

const CTerrainTile* CTerrainMap::Tile(int32_t column, int32_t row) const
{
    return const_cast<CTerrainMap*>(this)->Tile(column, row);
}

float CTerrainMap::TileSampleHeight(int32_t column, int32_t row, int32_t i, int32_t j) const
{
    const CTerrainTile* tile = Tile(column, row);
    if (!tile || i < 0 || i >= CTerrainTile::kSamples || j < 0 || j >= CTerrainTile::kSamples)
        return 0.0f;
    return tile->SampleHeight(i, j);
}

int32_t CTerrainMap::ColumnAt(float x) const
{
    // Floor, not truncation: a point just west or south of the map lies in column or row -1.
    // The division runs in double so that x = 400,000 lands exactly on column 8.
    const double column = std::floor(double(x) / double(CTerrainTile::kSize)) - m_firstColumn;
    // The range test runs on the double, so NaN and huge coordinates give -1 before a cast could
    // overflow. In the default grid x = 125,000 gives 2.5 and column 2, while x = 400,000 gives 8
    // and is already outside.
    return column >= 0.0 && column < m_columns ? static_cast<int32_t>(column) : -1;
}

int32_t CTerrainMap::RowAt(float y) const
{
    const double row = std::floor(double(y) / double(CTerrainTile::kSize)) - m_firstRow;
    return row >= 0.0 && row < m_rows ? static_cast<int32_t>(row) : -1;
}

float CTerrainMap::HeightInRow(int32_t row, float x, float y) const
{
    const int32_t column = row >= 0 && m_tiles ? ColumnAt(x) : -1;
    return column >= 0 ? m_tiles[size_t(row * m_columns + column)].GetHeight(x, y) : 0.0f;
}

CTerrainTile* CTerrainMap::PositionToCell(float x, float y)
{
    const int32_t column = ColumnAt(x), row = RowAt(y);
    if (column < 0 || row < 0)
        return nullptr;
    return Tile(column, row);
}

const CTerrainTile* CTerrainMap::PositionToCell(float x, float y) const
{
    return const_cast<CTerrainMap*>(this)->PositionToCell(x, y);
}

float CTerrainMap::GroundHeightAt(float x, float y) const
{
    const CTerrainTile* tile = PositionToCell(x, y);
    return tile ? tile->GetHeight(x, y) : 0.0f;
}

float CTerrainMap::GroundHeightAtEx(float x, float y, uint8_t& inside) const
{
    const CTerrainTile* tile = PositionToCell(x, y);
    inside = tile ? 1 : 0;
    return tile ? tile->GetHeight(x, y) : 0.0f;
}

int32_t CTerrainMap::IntersectRay(const TVec3& origin, const TVec3& direction, TVec3& hit) const
{
    const CTerrainTile* tile = PositionToCell(origin.x, origin.y);
    // A ray that starts under the ground sees none of it; one that starts on it is traced.
    if (!tile || tile->GetHeight(origin.x, origin.y) > origin.z)
        return 0;
    int32_t column = tile->Column() - m_firstColumn;
    int32_t row = tile->Row() - m_firstRow;
    // A straight ground line crosses each column and row once: this bounds the walk.
    for (int32_t steps = 0; steps < m_columns + m_rows; ++steps)
    {
        int32_t edge = TERRAIN_EDGE_NONE;
        // The tile gets the ray's original origin and clips the ray to its own square, so only the
        // grid position is carried from step to step.
        if (tile->IntersectRay(origin, direction, hit, edge))
            return 1;
        switch (edge)
        {
        case TERRAIN_EDGE_DOWN:
            --row;
            break;
        case TERRAIN_EDGE_UP:
            ++row;
            break;
        case TERRAIN_EDGE_RIGHT:
            ++column;
            break;
        case TERRAIN_EDGE_LEFT:
            --column;
            break;
        default:
            return 0;
        }
        tile = Tile(column, row);
        if (!tile)
            return 0;
    }
    return 0;
}

float CTerrainMap::LowestHeightAround(float x, float y, int32_t n) const
{
    float best = GroundHeightAt(x, y);
    // Each row of samples finds its tile row once; a row off the map reads 0 m, never above 4 m.
    for (int32_t j = -n; j <= n; ++j)
    {
        const float sy = y - kSampleStep + kSampleStep * j;
        const int32_t row = RowAt(sy);
        if (row < 0)
            continue;
        for (int32_t i = -n; i <= n; ++i)
        {
            const float h = HeightInRow(row, x - kSampleStep + kSampleStep * i, sy);
            // Samples off the map read 0 and drop out with the low ground. Starting from 20 m,
            // samples of 12, 3 and 0 m give 12; if the point itself lies at 2 m, no sample can
            // pass both tests and 2 is returned.
            if (h < best && h > 4.0f)
                best = h;
        }
    }
    return best;
}

float CTerrainMap::Steepness(float x, float y) const
{
    const float h0 = GroundHeightAt(x, y);
    const float cornerX = x - kSampleStep, cornerY = y - kSampleStep;
    float best = 0.0f;
    for (int32_t j = 0; j < 3; ++j)
    {
        const float sy = cornerY + kSampleStep * j;
        const int32_t row = RowAt(sy);
        for (int32_t i = 0; i < 3; ++i)
        {
            const float sx = cornerX + kSampleStep * i;
            const float d = std::fabs(HeightInRow(row, sx, sy) - h0);
            const float e = std::hypot(sx - cornerX, sy - cornerY);
            // 0.0032 is 1 / 312.5, so the factor is the sample's distance from the south-west
            // corner in steps. With best at 10, a sample two steps away needs a difference above
            // 20 m to replace it. The corner itself has distance 0 and passes with a nonzero
            // difference.
            if (d > 0.0032f * e * best)
                best = d;
        }
    }
    return best;
}

const CTerrainTile* CTerrainMap::TileUnderCursor(const TVec3* cursorGround) const
{
    return cursorGround ? PositionToCell(cursorGround->x, cursorGround->y) : nullptr;
}

CTerrainTile* PositionToCell(float x, float y)
{
    return g_pTerrainMap ? g_pTerrainMap->PositionToCell(x, y) : nullptr;
}
