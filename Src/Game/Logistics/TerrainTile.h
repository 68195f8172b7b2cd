// One large terrain tile: 50,000 x 50,000 metres of ground as 161 x 161 height samples, one every
// 312.5 metres, whose last row and column lie on the next tiles' first ones. It reads and writes
// its height file ("DATA/WORLD/TERRAIN/Terrain_ccc_rrr.TRNF", 51,842 bytes of little-endian u16
// codes, no header), answers height queries by the two triangles of each sample square and casts
// rays against its surface. Queries never allocate and never read outside the samples: a point
// at or beyond the tile's far edge uses the last square.
#pragma once

#include "Base/Maths.h"
#include "Graphics/World/TerrainHeights.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

struct TCellFlagGrid;
struct TDataFile;

// The edge through which a ray's ground projection leaves a tile.
enum ETerrainEdge : int32_t
{
    TERRAIN_EDGE_NONE = 0,
    TERRAIN_EDGE_DOWN = 5,  // south: row - 1
    TERRAIN_EDGE_UP = 6,    // north: row + 1
    TERRAIN_EDGE_RIGHT = 7, // east: column + 1
    TERRAIN_EDGE_LEFT = 8,  // west: column - 1
};

class CTerrainTile
{
public:
    static constexpr int32_t kSamples = CTerrainHeights::kTileSamples;
    static constexpr int32_t kSquares = kSamples - 1;
    static constexpr float kSize = CTerrainHeights::kTileSize;
    static constexpr float kSpacing = CTerrainHeights::kSampleSpacing;
    static constexpr size_t kFileBytes = size_t(kSamples) * kSamples * 2;

    // Height code to metres and back (truncating toward zero, clamped to the code range): the
    // height code every terrain file shares.
    static float CodeToMetres(uint16_t code) { return TerrainCodeToMetres(code); }
    static uint16_t MetresToCode(float metres) { return TerrainMetresToCode(metres); }
    // The name of tile (column, row): "Terrain_%03d_%03d".
    static std::string NameOf(int32_t column, int32_t row);

    CTerrainTile() = default;
    // Takes the tile's debug mesh out of the debug-draw manager.
    ~CTerrainTile();
    CTerrainTile(const CTerrainTile&) = delete;
    CTerrainTile& operator=(const CTerrainTile&) = delete;

    // Sets the tile's place in the map grid, its origin and its name.
    void SetPlace(int32_t column, int32_t row);
    // Places the tile and reads its height file; true when the file is missing or short, and
    // then every code is 0 rather than whatever the tile held before. With `fromSource` the
    // height file is first rebuilt from the artists' source (BuildFromSource with `flags`).
    bool Load(int32_t column, int32_t row, bool fromSource = false, const TCellFlagGrid* flags = nullptr);
    // Developer step: reads "../DATA WORK/WORLD/TERRAIN/<name>.TRN" (u32 width, u32 height, then
    // the codes; only 161 x 161 is taken), lowers every sample by a random 37.5-40 %, pulls the
    // ground near cells whose bit 6 is set in `flags` (null: none is) toward a slope rising from
    // the map's origin, keeps ground below 5 m to the square up to (125,000, 125,000), and writes
    // the height file. True when a source of the right size was read and the file written.
    bool BuildFromSource(const TCellFlagGrid* flags);
    // The tile's samples as a line mesh of the debug-draw manager, made the first time its
    // switch 5 is on and shown only while it is.
    void UpdateDebugMesh();
    // Reads kFileBytes of codes from an open file; true on a short read (every code then 0).
    bool Read(TDataFile& file);
    // Writes the height file under the working folder; true on failure.
    bool Write() const;
    // The file's bytes: the codes row by row, little-endian.
    void Encode(uint8_t* bytes) const;

    // Makes the shared edges identical: the top row with the first row of the tile above, the
    // right column with the first column of the tile to the right, each pair set to their mean.
    void StitchEdges(CTerrainTile* above, CTerrainTile* right);

    // The ground height in metres at a world point of the tile, on the plane of the sample
    // triangle that holds it.
    float GetHeight(float x, float y) const;
    // The height of the sample square's lower corner under the point, without interpolation.
    float GetSampleHeight(float x, float y) const;
    // Casts the ray (origin, direction) through the tile's part of its ground projection: true
    // with the first ground point; false with the edge through which the ray leaves the tile
    // (TERRAIN_EDGE_NONE when it never crosses the tile or ends inside it).
    // A ray whose x direction is under 0.00001 in size walks with that much, so that its ground
    // projection always has a slope.
    bool IntersectRay(const TVec3& origin, const TVec3& direction, TVec3& hit, int32_t& exitEdge) const;

    float SampleHeight(int32_t i, int32_t j) const { return CodeToMetres(m_heights[Index(i, j)]); }
    uint16_t SampleCode(int32_t i, int32_t j) const { return m_heights[Index(i, j)]; }
    void SetSampleCode(int32_t i, int32_t j, uint16_t code) { m_heights[Index(i, j)] = code; }
    void SetSampleHeight(int32_t i, int32_t j, float metres) { SetSampleCode(i, j, MetresToCode(metres)); }
    // Every sample at one height.
    void Fill(float metres);

    int32_t Column() const { return m_column; }
    int32_t Row() const { return m_row; }
    float OriginX() const { return m_originX; }
    float OriginY() const { return m_originY; }
    const std::string& Name() const { return m_name; }

private:
    static size_t Index(int32_t i, int32_t j) { return size_t(j) * kSamples + size_t(i); }
    // Whether the ray at parameter t is at or below the ground edge between samples a and b,
    // the ground taken linearly between them.
    bool RayBelowEdge(const TVec3& origin, const TVec3& direction, double t, int32_t ia, int32_t ja, int32_t ib,
                      int32_t jb) const;
    // The first point of the ray in [t0, t1] on the two triangles of square (i, j).
    bool IntersectSquare(int32_t i, int32_t j, const TVec3& origin, const TVec3& direction, double t0, double t1,
                         TVec3& hit) const;

    int32_t m_column = 0;
    int32_t m_row = 0;
    float m_originX = 0.0f;
    float m_originY = 0.0f;
    std::array<uint16_t, size_t(kSamples) * kSamples> m_heights{};
    std::string m_name;
    int32_t m_debugMesh = 0; // the debug-draw manager's object id, 0 for none
};
