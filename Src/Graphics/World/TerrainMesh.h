// The drawn terrain's mesh (`CTerrainMesh`): the map cut into patches of 12,500 units (4 x 4 per
// tile), grouped into vertex blocks at six levels of detail, and the vertex file
// "DATA/GRAPHICS/TERRAIN/GRTerrainVerts.DAT" that holds every level's vertices and indices.
// The level table is derived from the map's tile grid alone, so sizes are known before the
// file is read. A vertex is 8 bytes (12-bit grid position, packed normal with the playing-area
// bit, 16-bit height code); the terrain shader decodes it. Each block's vertices fit a 16-bit
// index and all blocks of a level share the first block's index list. Reading checks the file
// against the derivation; the terrain layer rebuilds a file that does not match.
#pragma once

#include "Base/Maths.h"
#include "Graphics/World/GRWorldDevice.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CTerrainHeights;
struct TDataFile;
struct TTerrainDrawGroup;
struct TTerrainPatch;

inline constexpr int32_t kTerrainLevelCount = 6;
// Quads per tile side of each level: quad sides of 156.25, 312.5, 625, 1250, 2500, 12,500 units.
inline constexpr int32_t kTerrainLevelQuads[kTerrainLevelCount] = {320, 160, 80, 40, 20, 4};
inline constexpr int32_t kTerrainPatchesPerTileSide = 4;
inline constexpr float kTerrainPatchSize = 12500.0f;
inline constexpr char kTerrainVertsPath[] = "DATA/GRAPHICS/TERRAIN/GRTerrainVerts.DAT";

// A level's vertex block: its patches (P x P, row-major, not owned) and its first vertex,
// counted from the first vertex of the minimum level loaded.
struct TTerrainBlock
{
    std::unique_ptr<TTerrainPatch*[]> patches;
    uint32_t firstVertex = 0;
};

struct TTerrainLevel
{
    int32_t quadsPerTileSide = 0;    // R
    int32_t tilesPerBlockSide = 0;   // t
    int32_t patchesPerBlockSide = 0; // P
    int32_t patchesPerBlock = 0;
    int32_t quadsPerBlockSide = 0;
    int32_t verticesPerBlockSide = 0;
    int32_t verticesPerBlock = 0;
    int32_t blocksAcross = 0;
    int32_t blocksDown = 0;
    int32_t blockCount = 0;
    int32_t quadsPerPatchSide = 0; // q
    float quadSide = 0.0f;
    int32_t verticesAcross = 0;
    int32_t verticesDown = 0;
    int32_t vertexCount = 0;
    int32_t quadCount = 0;
    uint32_t firstIndex = 0;           // in the file's index array
    uint32_t firstVertex = 0;          // in the file's vertex array
    std::vector<TTerrainBlock> blocks; // row-major

    // Indices of the level's shared list: (quads per block side)^2 x 6.
    uint32_t IndexCount() const;
    // Bytes of the level's header in the file.
    uint32_t HeaderBytes() const;
};

// Derives a level's values for a map of patchesAcross x patchesDown patches (everything but its
// first index, first vertex and block table). On a map narrower than a level's block (a coarse
// level of a 2 x 2 map) the block shrinks to the largest power of two of patches that divides
// both sides, so every patch lies in exactly one block.
void DeriveTerrainLevel(int32_t level, int32_t patchesAcross, int32_t patchesDown, TTerrainLevel& out);

struct TTerrainPatch
{
    int32_t column = 0;
    int32_t row = 0;
    // Per level: the patch's first index in the level's shared list (counted from the minimum
    // level's first index) and the block that holds it.
    uint32_t firstIndex[kTerrainLevelCount] = {};
    TTerrainBlock* block[kTerrainLevelCount] = {};
    // Per level-of-detail band: the draw group that holds it.
    TTerrainDrawGroup* group[kTerrainLevelCount] = {};
    uint8_t visible = 0;
};

// One 8-byte vertex record of the file. Its bytes are left unset where records are made in
// bulk to be read into (TTerrainVertex{} is all zeros).
struct TTerrainVertex
{
    uint8_t bytes[8];

    // A record of grid position (0..4095 each), unit normal, height code and playing-area bit.
    static TTerrainVertex Make(int32_t gx, int32_t gy, const TVec3& normal, uint16_t code, bool inside = true);
    int32_t GridX() const;
    int32_t GridY() const;
    uint16_t HeightCode() const;
    bool Inside() const { return (bytes[2] & 1u) != 0; }
    void SetInside(bool inside);
};
static_assert(sizeof(TTerrainVertex) == 8, "terrain vertices are 8 bytes");

// A normal component (-1 to 1) as the file's byte: 127 + trunc(127 n).
uint8_t EncodeTerrainNormal(float n);

// A vertex's height for the file: see the writer. `odd` lowers it by a random factor drawn from
// `random` (values 0..32767), `radius` > 0 takes the lowest ground above 4 m around it.
float TerrainVertexHeight(const CTerrainHeights& heights, float x, float y, bool odd, int32_t radius,
                          const std::function<int32_t()>& random);
// The normal grid: (tiles across x 320 + 1) x (tiles down x 320 + 1) unit normals, 3 floats each,
// spaced 156.25 units from the map's origin, row-major.
std::unique_ptr<float[]> ComputeTerrainNormals(const CTerrainHeights& heights, int32_t& count);

class CTerrainMesh
{
public:
    // Derives the six levels for a map of tiles and makes its patches (row-major, column and
    // row set). Any earlier state goes.
    void Derive(int32_t tilesAcross, int32_t tilesDown);

    // Totals over all six levels, and the file's size, from the derivation alone.
    uint32_t TotalVertices() const { return m_totalVertices; }
    uint32_t TotalIndices() const { return m_totalIndices; }
    uint64_t FileBytes() const;

    // Builds and writes the whole file from the map's heights; the random factor of the odd
    // level-0 vertices draws from `random`. 0, or 1 when the file cannot be written.
    int Write(const char* path, const CTerrainHeights& heights, const std::function<int32_t()>& random);
    // Reads the file (a loose file, never the pack) and keeps the vertices and indices from
    // level `minLevel` on, linking blocks and patches; with a playing area, vertices outside the
    // half-open rectangle lose their inside bit. 0 on success; 1 when the file is missing,
    // short, or its counts, headers or indices disagree with the derivation (`error` says how).
    // With `place`, the vertices are read there (room for KeptVertices(minLevel)) in place of an
    // array of the mesh's own, and Vertices() shows them there.
    int Read(const char* path, int32_t minLevel, const TRectF* playingArea, std::string& error,
             TTerrainVertex* place = nullptr);
    // The same from a file already open for reading; `error` names the file by its path.
    int Read(TDataFile& file, int32_t minLevel, const TRectF* playingArea, std::string& error,
             TTerrainVertex* place = nullptr);
    // The vertices Read keeps from level `minLevel` on, from the derivation alone.
    uint32_t KeptVertices(int32_t minLevel) const;
    // Whether the map's grid positions fit the vertex record's 12 bits (at most 12 tiles a side).
    bool GridFits() const;

    TTerrainLevel& Level(int32_t level) { return m_levels[level]; }
    const TTerrainLevel& Level(int32_t level) const { return m_levels[level]; }
    int32_t PatchesAcross() const { return m_patchesAcross; }
    int32_t PatchesDown() const { return m_patchesDown; }
    int32_t PatchCount() const { return m_patchesAcross * m_patchesDown; }
    TTerrainPatch& Patch(int32_t column, int32_t row) { return m_patches[size_t(row) * m_patchesAcross + column]; }
    TTerrainPatch* Patches() { return m_patches.get(); }

    // What Read kept, from the minimum level on; freed by ReleaseArrays once on the device.
    std::span<const TTerrainVertex> Vertices() const { return {m_vertexData, m_vertexCount}; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }
    void ReleaseArrays();

private:
    // Links a kept level's blocks and patches (first vertices and indices counted from the
    // minimum level); a level finer than the minimum loses its blocks.
    void LinkLevel(int32_t level, int32_t minLevel);
    // Clears the inside bit of kept vertices outside the half-open rectangle.
    void MarkPlayingArea(int32_t minLevel, const TRectF& area);

    TTerrainLevel m_levels[kTerrainLevelCount];
    std::unique_ptr<TTerrainPatch[]> m_patches;
    int32_t m_tilesAcross = 0;
    int32_t m_tilesDown = 0;
    int32_t m_patchesAcross = 0;
    int32_t m_patchesDown = 0;
    uint32_t m_totalVertices = 0;
    uint32_t m_totalIndices = 0;
    // Read straight from the file, never cleared first: the vertices are most of its bytes.
    std::unique_ptr<TTerrainVertex[]> m_vertices;
    TTerrainVertex* m_vertexData = nullptr; // m_vertices, or where the caller had them read
    size_t m_vertexCount = 0;
    std::vector<uint16_t> m_indices;
};

// The sea mesh of one map tile: cells of 3,125 units holding ground below 1 m.
struct TSeaPatch
{
    int32_t column = 0;
    int32_t row = 0;
    uint8_t queued = 0;
    // The mesh Build made (kept for the terrain layer to put on the device): position and one
    // texture pair per vertex, triangles as 16-bit index triples.
    std::vector<TGroundVertex> vertices;
    std::vector<uint16_t> indices;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;

    // Builds the tile's mesh: only tiles of column and row up to 2, except (2, 2), get one.
    void Build(const CTerrainHeights& heights, int32_t column, int32_t row);
    // Whether any sample under the rectangle (tile-local units) lies below 1.0 m.
    static bool HasWater(const CTerrainHeights& heights, int32_t column, int32_t row, const TRectF& rect);
};

// The centre of a box given by its minimum corner and size.
struct TBox
{
    TVec3 min;
    TVec3 size;
    TVec3 GetCenter() const { return {min.x + size.x * 0.5f, min.y + size.y * 0.5f, min.z + size.z * 0.5f}; }
};
