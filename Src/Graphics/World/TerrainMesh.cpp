/*
 * Turns a map's ground heights into one file of terrain vertices and indices at six levels of
 * detail, reads that file back for drawing, and builds a small sea mesh per tile. Derive must run
 * first: it works out the level sizes and offsets that Write lays the file out by and Read checks
 * it against. Write samples heights and normals level by level, finest first, then writes the
 * index lists. Read keeps the coarser end of both arrays and links patches to their blocks.
 * TSeaPatch stands apart and uses only the heights.
 */
#include "Graphics/World/TerrainMesh.h"

#include "Base/DataFile.h"
#include "Base/LittleEndian.h"
#include "Graphics/World/TerrainHeights.h"
#include "Platform/LooseFiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// The random factor's draws run 0 to this.
constexpr float kRandomMax = 32767.0f;
// Height samples per tile side (squares between them).
constexpr int32_t kTileSampleSquares = CTerrainHeights::kTileSamples - 1;
// Grid coordinates are 12 bits wide.
constexpr int32_t kMaxGrid = 4095;
// The normal grid has level 0's spacing.
constexpr int32_t kNormalGridQuads = kTerrainLevelQuads[0];
constexpr float kNormalGridSpacing = CTerrainHeights::kTileSize / float(kNormalGridQuads);
// The map's far edges are pulled this far inside, so their tiles answer for them.
constexpr float kEdgePull = 0.1f;
// Sea mesh: cells of 3,125 units, 16 x 16 per tile; ground below 1 m holds water.
constexpr int32_t kSeaCells = 16;
constexpr float kSeaCellSize = CTerrainHeights::kTileSize / float(kSeaCells);
constexpr float kSeaLevel = 1.0f;
constexpr int32_t kSeaTileLimit = 2;

// The result is the largest power of two not above n, for n of 1 or more: 3 gives 2, 6 gives 4.
// For n of 0 it would still give 1, so callers must rule that out.
int32_t PowerOfTwoAtMost(int32_t n)
{
    int32_t p = 1;
    while (p * 2 <= n)
        p *= 2;
    return p;
}

// Block-local grid positions of a block's vertices in file order (patch by patch, row-major;
// each patch row by row; a patch's last row and column only where it is its block's last), and
// the reverse lookup from position to vertex number.
struct TBlockLayout
{
    std::vector<uint32_t> order;  // x | y << 16
    std::vector<uint16_t> number; // at y x (quads per block side + 1) + x

    // Level 0 has 80 quads per patch side and 2 patches per block side, so its patches hold 6,400,
    // 6,480, 6,480 and 6,561 vertices, 25,921 or 161 x 161 in all. Vertex (80, 0) belongs to the
    // second patch and gets number 6,400.
    explicit TBlockLayout(const TTerrainLevel& level)
    {
        const int32_t q = level.quadsPerPatchSide, p = level.patchesPerBlockSide, side = level.verticesPerBlockSide;
        order.reserve(size_t(level.verticesPerBlock));
        number.assign(size_t(level.verticesPerBlock), 0);
        for (int32_t pr = 0; pr < p; ++pr)
            for (int32_t pc = 0; pc < p; ++pc)
            {
                // Only the block's last patches take the closing row and column. Without this the
                // border vertices between patches would be listed twice and the total would no
                // longer equal verticesPerBlock.
                const int32_t rows = q + (pr == p - 1 ? 1 : 0), columns = q + (pc == p - 1 ? 1 : 0);
                for (int32_t y = 0; y < rows; ++y)
                    for (int32_t x = 0; x < columns; ++x)
                    {
                        const uint32_t lx = uint32_t(pc * q + x), ly = uint32_t(pr * q + y);
                        number[ly * uint32_t(side) + lx] = static_cast<uint16_t>(order.size());
                        order.push_back(lx | ly << 16);
                    }
            }
    }
};

// The level's shared index list: patch places row-major, each patch's quads row by row, each
// quad A, B, C, A, C, D as block-local vertex numbers.
std::vector<uint16_t> LevelIndices(const TTerrainLevel& level, const TBlockLayout& layout)
{
    const int32_t q = level.quadsPerPatchSide, p = level.patchesPerBlockSide, side = level.verticesPerBlockSide;
    std::vector<uint16_t> indices;
    indices.reserve(level.IndexCount());
    const auto at = [&](int32_t x, int32_t y) { return layout.number[size_t(y) * size_t(side) + size_t(x)]; };
    for (int32_t pr = 0; pr < p; ++pr)
        for (int32_t pc = 0; pc < p; ++pc)
            for (int32_t r = pr * q; r < pr * q + q; ++r)
                for (int32_t c = pc * q; c < pc * q + q; ++c)
                {
                    // A patch's last quads reach into its neighbour's vertices, so corners are
                    // looked up by position and not counted on. In level 0 the quad at (79, 0)
                    // takes its second corner from (80, 0), which is number 6,400.
                    const uint16_t a = at(c, r), b = at(c + 1, r), cc = at(c + 1, r + 1), d = at(c, r + 1);
                    indices.insert(indices.end(), {a, b, cc, a, cc, d});
                }
    return indices;
}

// The level's header as the file holds it: first index and vertex, each block's first vertex,
// each patch place's first index (all absolute).
std::vector<uint32_t> LevelHeader(const TTerrainLevel& level)
{
    // The order and number of these values must agree with HeaderBytes, and Read compares them one
    // by one. Level 0 of a 2 x 2 map has 16 blocks and 4 patch places: 2 + 16 + 4 values, or 88
    // bytes.
    std::vector<uint32_t> header;
    header.push_back(level.firstIndex);
    header.push_back(level.firstVertex);
    for (int32_t b = 0; b < level.blockCount; ++b)
        header.push_back(level.firstVertex + uint32_t(b) * uint32_t(level.verticesPerBlock));
    const uint32_t patchIndices = uint32_t(level.quadsPerPatchSide * level.quadsPerPatchSide * 6);
    for (int32_t place = 0; place < level.patchesPerBlock; ++place)
        header.push_back(level.firstIndex + uint32_t(place) * patchIndices);
    return header;
}

// Writes 32-bit or 16-bit values little-endian.
int WriteU32s(TDataFile& file, const std::vector<uint32_t>& values)
{
    std::vector<uint8_t> bytes(values.size() * 4);
    for (size_t k = 0; k < values.size(); ++k)
        WriteU32LE(&bytes[k * 4], values[k]);
    return WriteDataFile(file, bytes.size(), bytes.data());
}

// The index lists go through here. Vertex records need no such conversion, because Make already
// lays their bytes out in file order.
int WriteU16s(TDataFile& file, const std::vector<uint16_t>& values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    for (size_t k = 0; k < values.size(); ++k)
        WriteU16LE(&bytes[k * 2], values[k]);
    return WriteDataFile(file, bytes.size(), bytes.data());
}

// A vector of zero length has no direction, so it becomes straight up and nothing is divided by
// zero.
TVec3 Normalised(const TVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? TVec3{v.x / length, v.y / length, v.z / length} : TVec3{0.0f, 0.0f, 1.0f};
}

std::string Describe(const char* path, const char* what)
{
    return std::string(path) + ": " + what;
}
} // namespace

uint32_t TTerrainLevel::IndexCount() const
{
    return uint32_t(quadsPerBlockSide) * uint32_t(quadsPerBlockSide) * 6u;
}

uint32_t TTerrainLevel::HeaderBytes() const
{
    return 8u + 4u * uint32_t(blockCount) + 4u * uint32_t(patchesPerBlock);
}

void DeriveTerrainLevel(int32_t level, int32_t patchesAcross, int32_t patchesDown, TTerrainLevel& out)
{
    // An out-of-range level is brought to the nearest valid one, so the table lookup below stays
    // inside its bounds.
    level = std::clamp(level, 0, kTerrainLevelCount - 1);
    const int32_t r = kTerrainLevelQuads[level];
    const int32_t q = r / kTerrainPatchesPerTileSide;
    // A block side may have at most 255 quads, hence 256 vertices and 65,536 per block, the most a
    // 16-bit index can number. With q of 80, 40, 20, 10, 5 and 1 this gives n of 3, 6, 12, 25, 51
    // and 255 patches.
    const int32_t n = 255 / q;
    const int32_t m = n / 4;
    // Where four patches fit, blocks cover whole tiles, a power of two up to 8. Level 0 has n = 3
    // and m = 0, so its block is smaller than a tile: t is 0 and p is 2. Levels 1 to 5 get t of 1,
    // 2, 4, 8 and 8, and p of 4, 8, 16, 32 and 32.
    int32_t t = m > 0 ? std::min(PowerOfTwoAtMost(m), 8) : 0;
    int32_t p = t > 0 ? 4 * t : PowerOfTwoAtMost(n);
    // A block never reaches past the map: on a map narrower than a coarse level's block (a 2 x 2
    // map has 8 patches a side, level 3 wants 16) the block shrinks to the largest power of two
    // that divides both sides, so every patch lies in exactly one block.
    if (patchesAcross > 0 && patchesDown > 0)
    {
        const int32_t sides = patchesAcross | patchesDown;
        // The lowest bit set in either side is the largest power of two dividing both. A map of 12
        // x 8 patches gives 12 | 8 = 12, whose lowest bit is 4, so blocks shrink to 4 patches a
        // side.
        const int32_t fits = sides & -sides;
        if (p > fits)
        {
            p = fits;
            t = p / kTerrainPatchesPerTileSide;
        }
    }
    out.quadsPerTileSide = r;
    out.tilesPerBlockSide = t;
    out.patchesPerBlockSide = p;
    out.patchesPerBlock = p * p;
    out.quadsPerBlockSide = q * p;
    out.verticesPerBlockSide = q * p + 1;
    out.verticesPerBlock = out.verticesPerBlockSide * out.verticesPerBlockSide;
    out.blocksAcross = std::max(patchesAcross, 0) / p;
    out.blocksDown = std::max(patchesDown, 0) / p;
    out.blockCount = out.blocksAcross * out.blocksDown;
    out.quadsPerPatchSide = q;
    out.quadSide = CTerrainHeights::kTileSize / float(r);
    // Neighbouring blocks each store their shared edge, so these counts exceed the number of grid
    // positions. Level 0 of a 2 x 2 map has 4 blocks of 161 vertices across, 644, for 641
    // positions.
    out.verticesAcross = out.blocksAcross * out.verticesPerBlockSide;
    out.verticesDown = out.blocksDown * out.verticesPerBlockSide;
    out.vertexCount = out.verticesAcross * out.verticesDown;
    out.quadCount = std::max(patchesDown, 0) * q * q * std::max(patchesAcross, 0);
}

uint8_t EncodeTerrainNormal(float n)
{
    // The negated test also catches a value that is not a number, which becomes 0; anything below
    // -1 becomes -1. With the upper clamp below, the result stays within 0 to 254: -1 gives 0, 0
    // gives 127, 0.5 gives 190 and 1 gives 254.
    if (!(n >= -1.0f))
        n = n < -1.0f ? -1.0f : 0.0f;
    n = std::min(n, 1.0f);
    return static_cast<uint8_t>(127 + static_cast<int32_t>(127.0f * n));
}

// The low 8 bits of each coordinate get a byte of their own and the high 4 bits share byte 3, x in
// the upper half. For gx 1000 (0x3E8) and gy 300 (0x12C), bytes 0, 1 and 3 are 0xE8, 0x2C and
// 0x31. Higher bits are dropped, which is why Write and Read ask GridFits first.
TTerrainVertex TTerrainVertex::Make(int32_t gx, int32_t gy, const TVec3& normal, uint16_t code, bool inside)
{
    TTerrainVertex v{};
    v.bytes[0] = static_cast<uint8_t>(gx & 0xFF);
    v.bytes[1] = static_cast<uint8_t>(gy & 0xFF);
    // The vertical component gives up its lowest bit to the playing-area flag, so it is one step
    // coarser than x and y. SetInside and Inside must use this same bit.
    v.bytes[2] = static_cast<uint8_t>((EncodeTerrainNormal(normal.z) & 0xFEu) | (inside ? 1u : 0u));
    v.bytes[3] = static_cast<uint8_t>(((gx >> 8) & 0xF) << 4 | ((gy >> 8) & 0xF));
    v.bytes[4] = EncodeTerrainNormal(normal.x);
    v.bytes[5] = EncodeTerrainNormal(normal.y);
    WriteU16LE(&v.bytes[6], code);
    return v;
}

int32_t TTerrainVertex::GridX() const
{
    return int32_t(bytes[0]) | int32_t(bytes[3] >> 4) << 8;
}

int32_t TTerrainVertex::GridY() const
{
    return int32_t(bytes[1]) | int32_t(bytes[3] & 0xF) << 8;
}

uint16_t TTerrainVertex::HeightCode() const
{
    return ReadU16LE(&bytes[6]);
}

void TTerrainVertex::SetInside(bool inside)
{
    bytes[2] = static_cast<uint8_t>((bytes[2] & 0xFEu) | (inside ? 1u : 0u));
}

// The odd case is decided first and ignores the radius. Write sets odd for level 0 alone, where
// the radius is 0 anyway.
float TerrainVertexHeight(const CTerrainHeights& heights, float x, float y, bool odd, int32_t radius,
                          const std::function<int32_t()>& random)
{
    const TRectF map = heights.Rect();
    if (x >= map.x + map.w)
        x -= kEdgePull;
    if (y >= map.y + map.h)
        y -= kEdgePull;
    if (odd)
    {
        // The mid-sample vertices of level 0 are lowered at random, by 0.2 % to 4.2 %.
        const float draw = random ? float(random()) : 0.5f * kRandomMax;
        // The draw is mapped to -1..1, scaled and shifted: 0 gives 0.958, 32767 gives 0.998.
        // Without a random source the middle draw gives a steady 0.978.
        const float factor = (draw * 2.0f / kRandomMax - 1.0f) * 0.02f + 0.978f;
        return heights.GroundHeightAt(x, y) * factor;
    }
    if (radius <= 0)
        return heights.GroundHeightAt(x, y);
    // Coarse levels take the lowest ground around, so they never stand above the finer ones.
    return heights.LowestHeightAround(x, y, radius);
}

// Each vertex normal is the average of the unit normals of the triangles that touch it. An empty
// map gives a count of 0 and an array with no elements, and the caller owns the result.
std::unique_ptr<float[]> ComputeTerrainNormals(const CTerrainHeights& heights, int32_t& count)
{
    const TRectF map = heights.Rect();
    const int32_t columns = heights.Columns() * kNormalGridQuads + 1, rows = heights.Rows() * kNormalGridQuads + 1;
    count = columns > 1 && rows > 1 ? columns * rows : 0;
    auto normals = std::make_unique<float[]>(size_t(count) * 3);
    if (count == 0)
        return normals;
    // Heights are sampled once per grid point up front, since up to six triangles share each. They
    // are taken with odd off and radius 0, so normals follow the plain ground and use up no random
    // draws.
    std::vector<float> ground(static_cast<size_t>(count));
    for (int32_t j = 0; j < rows; ++j)
        for (int32_t i = 0; i < columns; ++i)
            ground[size_t(j) * size_t(columns) + size_t(i)] = TerrainVertexHeight(
                heights, map.x + float(i) * kNormalGridSpacing, map.y + float(j) * kNormalGridSpacing, false, 0, {});
    std::vector<uint8_t> triangles(size_t(count), 0);
    const auto point = [&](size_t k)
    {
        return TVec3{float(k % size_t(columns)) * kNormalGridSpacing, float(k / size_t(columns)) * kNormalGridSpacing,
                     ground[k]};
    };
    const auto add = [&](size_t a, size_t b, size_t c)
    {
        const TVec3 pa = point(a), pb = point(b), pc = point(c);
        // Each triangle's normal is brought to unit length before it is added, so a steep, larger
        // triangle weighs no more than a flat one. The sums can start at once because make_unique
        // zeroes the array.
        const TVec3 n =
            Normalised(Vec3Cross({pb.x - pa.x, pb.y - pa.y, pb.z - pa.z}, {pc.x - pa.x, pc.y - pa.y, pc.z - pa.z}));
        for (size_t k : {a, b, c})
        {
            normals[k * 3] += n.x;
            normals[k * 3 + 1] += n.y;
            normals[k * 3 + 2] += n.z;
            ++triangles[k];
        }
    };
    const size_t row = size_t(columns);
    for (int32_t j = 0; j + 1 < rows; ++j)
        for (int32_t i = 0; i + 1 < columns; ++i)
        {
            const size_t p = size_t(j) * row + size_t(i);
            // Both triangles run in the same turning direction, so on level ground their normals
            // point up. The diagonal is the one LevelIndices uses.
            add(p, p + 1, p + row + 1);
            add(p, p + row + 1, p + row);
        }
    for (size_t k = 0; k < size_t(count); ++k)
    {
        // The count is never 0 here: with at least one square each way, a corner touches one or
        // two triangles, an edge point three and an inner point six.
        const float share = 1.0f / float(triangles[k]);
        const TVec3 n = Normalised({normals[k * 3] * share, normals[k * 3 + 1] * share, normals[k * 3 + 2] * share});
        normals[k * 3] = n.x;
        normals[k * 3 + 1] = n.y;
        normals[k * 3 + 2] = n.z;
    }
    return normals;
}

// Patches are made anew, so pointers to the earlier ones become invalid. The blocks made here have
// no patch lists yet; Read fills those in through LinkLevel.
void CTerrainMesh::Derive(int32_t tilesAcross, int32_t tilesDown)
{
    m_tilesAcross = std::max(tilesAcross, 0);
    m_tilesDown = std::max(tilesDown, 0);
    m_patchesAcross = m_tilesAcross * kTerrainPatchesPerTileSide;
    m_patchesDown = m_tilesDown * kTerrainPatchesPerTileSide;
    m_patches = std::make_unique<TTerrainPatch[]>(size_t(PatchCount()));
    for (int32_t r = 0; r < m_patchesDown; ++r)
        for (int32_t c = 0; c < m_patchesAcross; ++c)
        {
            Patch(c, r).column = c;
            Patch(c, r).row = r;
        }
    m_totalVertices = 0;
    m_totalIndices = 0;
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        TTerrainLevel& level = m_levels[l];
        level = TTerrainLevel{};
        DeriveTerrainLevel(l, m_patchesAcross, m_patchesDown, level);
        // Levels follow one another in the file from finest to coarsest. Read and KeptVertices
        // rely on this: leaving out the finer levels means skipping the front of each array.
        level.firstIndex = m_totalIndices;
        level.firstVertex = m_totalVertices;
        level.blocks.resize(size_t(level.blockCount));
        m_totalVertices += uint32_t(level.vertexCount);
        m_totalIndices += level.IndexCount();
    }
    ReleaseArrays();
}

// Sums the two counts, the six headers, 8 bytes per vertex and 2 per index. Read demands exactly
// this size, so a change to what Write puts out must be made here too.
uint64_t CTerrainMesh::FileBytes() const
{
    uint64_t bytes = 8;
    for (const TTerrainLevel& level : m_levels)
        bytes += level.HeaderBytes();
    return bytes + uint64_t(m_totalVertices) * sizeof(TTerrainVertex) + uint64_t(m_totalIndices) * 2u;
}

// Level 0 has the largest coordinates, so checking it covers the others. 12 tiles reach 3,840,
// while 13 would reach 4,160 and pass 4,095. A map without tiles does not fit either.
bool CTerrainMesh::GridFits() const
{
    return m_tilesAcross > 0 && m_tilesDown > 0 && m_tilesAcross * kTerrainLevelQuads[0] <= kMaxGrid &&
           m_tilesDown * kTerrainLevelQuads[0] <= kMaxGrid;
}

int CTerrainMesh::Write(const char* path, const CTerrainHeights& heights, const std::function<int32_t()>& random)
{
    // The heights must cover the same tile grid that Derive was given, because the level sizes and
    // the normal grid's row length are used together below.
    if (!path || !GridFits() || heights.Columns() != m_tilesAcross || heights.Rows() != m_tilesDown)
        return 1;
    // The file is written beside its place and then put in place, so an interrupted or failed
    // write leaves the old file (or none), and a link to another copy is replaced, not written
    // through.
    const std::string temporary = std::string(path) + ".tmp";
    TDataFile file;
    if (OpenDataFileForWrite(temporary.c_str(), file) != 0)
        return 1;
    // The file's order is fixed: two counts, six headers, the vertices of all levels, then the
    // indices of all levels. Single write results are not tested; the loops and the check at the
    // end look at file.error.
    WriteDataU32(file, m_totalVertices);
    WriteDataU32(file, m_totalIndices);
    for (const TTerrainLevel& level : m_levels)
        WriteU32s(file, LevelHeader(level));

    int32_t normalCount = 0;
    const std::unique_ptr<float[]> normals = ComputeTerrainNormals(heights, normalCount);
    const int32_t normalRow = m_tilesAcross * kNormalGridQuads + 1;
    // One level at a time: heights are cached by grid position, so the vertices a block edge
    // repeats in two blocks get one height, randomised or not.
    for (int32_t l = 0; l < kTerrainLevelCount && !file.error; ++l)
    {
        const TTerrainLevel& level = m_levels[l];
        const TBlockLayout layout(level);
        // Samples around a vertex that a coarse level looks at: 0, 0, 1, 3, 7 and 39.
        const int32_t radius = std::max(kTileSampleSquares / level.quadsPerTileSide - 1, 0);
        // The normal grid has level 0's spacing, so coarser levels pick every 2nd, 4th, 8th, 16th
        // or 80th normal.
        const int32_t normalStep = kNormalGridQuads / level.quadsPerTileSide;
        const size_t cacheRow = size_t(level.blocksAcross) * size_t(level.quadsPerBlockSide) + 1;
        std::vector<uint16_t> cache(cacheRow * (size_t(level.blocksDown) * size_t(level.quadsPerBlockSide) + 1), 0);
        std::vector<bool> cached(cache.size(), false);
        std::vector<TTerrainVertex> records;
        records.reserve(size_t(level.vertexCount));
        for (int32_t by = 0; by < level.blocksDown; ++by)
            for (int32_t bx = 0; bx < level.blocksAcross; ++bx)
                for (uint32_t local : layout.order)
                {
                    const int32_t gx = bx * level.quadsPerBlockSide + int32_t(local & 0xFFFF);
                    const int32_t gy = by * level.quadsPerBlockSide + int32_t(local >> 16);
                    // The cache is addressed by position on the whole map, not by block. In level
                    // 0, x 160 of the first block and x 0 of the second both give gx 160, so the
                    // second finds the stored height. Two separate draws there would open a crack
                    // between the blocks.
                    const size_t at = size_t(gy) * cacheRow + size_t(gx);
                    if (!cached[at])
                    {
                        const bool odd = l == 0 && ((gx | gy) & 1) != 0;
                        cache[at] = TerrainMetresToCode(TerrainVertexHeight(
                            heights, float(gx) * level.quadSide, float(gy) * level.quadSide, odd, radius, random));
                        cached[at] = true;
                    }
                    // The step scales row and column together. Level 2 has step 4, so its vertex
                    // (3, 5) reads the normal at column 12, row 20.
                    const size_t n = (size_t(normalRow) * size_t(gy) + size_t(gx)) * size_t(normalStep);
                    const TVec3 normal{normals[n * 3], normals[n * 3 + 1], normals[n * 3 + 2]};
                    records.push_back(TTerrainVertex::Make(gx, gy, normal, cache[at]));
                }
        WriteDataFile(file, records.size() * sizeof(TTerrainVertex), records.data());
    }
    for (int32_t l = 0; l < kTerrainLevelCount && !file.error; ++l)
        WriteU16s(file, LevelIndices(m_levels[l], TBlockLayout(m_levels[l])));
    // Flushing brings out a late write error, such as a full disk, while the old file is still in
    // place. The file is closed before it is moved, and the temporary one is removed if anything
    // failed.
    const bool failed = file.error != 0 || std::fflush(file.loose) != 0;
    CloseDataFile(file);
    if (failed || !Platform::ReplaceLooseFile(temporary, path))
    {
        Platform::RemoveLooseFile(temporary);
        return 1;
    }
    return 0;
}

// Coarser levels lie behind the minimum level in the file, so everything from its first vertex to
// the end is kept. A caller handing Read its own memory sizes it by this.
uint32_t CTerrainMesh::KeptVertices(int32_t minLevel) const
{
    return m_totalVertices - m_levels[std::clamp(minLevel, 0, kTerrainLevelCount - 1)].firstVertex;
}

int CTerrainMesh::Read(const char* path, int32_t minLevel, const TRectF* playingArea, std::string& error,
                       TTerrainVertex* place)
{
    TDataFile file;
    file.usePack = 0;
    if (!path || OpenDataFile(path, file) != 0)
    {
        error = Describe(path ? path : "(no path)", "cannot be opened");
        return 1;
    }
    const int result = Read(file, minLevel, playingArea, error, place);
    CloseDataFile(file);
    return result;
}

// The checks run from cheap to costly: grid, counts, size, headers, then indices. A failure
// releases the arrays and sets the error text, but memory passed in as place may already be partly
// overwritten.
int CTerrainMesh::Read(TDataFile& file, int32_t minLevel, const TRectF* playingArea, std::string& error,
                       TTerrainVertex* place)
{
    ReleaseArrays();
    const std::string name = file.path.empty() ? kTerrainVertsPath : file.path;
    const char* path = name.c_str();
    const auto fail = [&](const std::string& what)
    {
        error = Describe(path, what.c_str());
        ReleaseArrays();
        return 1;
    };
    if (!GridFits())
        return fail("the map's grid is too large for the terrain's vertices");
    minLevel = std::clamp(minLevel, 0, kTerrainLevelCount - 1);
    const uint64_t size = GetDataFileSize(file);
    uint32_t vertices = 0, indices = 0;
    if (ReadDataU32(file, vertices) != 0 || ReadDataU32(file, indices) != 0)
        return fail("too short for its counts");
    // The counts must match the derivation before any array is made, so the allocations below are
    // sized by the map and not by what the file claims.
    if (vertices != m_totalVertices)
        return fail("holds " + std::to_string(vertices) + " vertices, the map needs " +
                    std::to_string(m_totalVertices));
    if (indices != m_totalIndices)
        return fail("holds " + std::to_string(indices) + " indices, the map needs " + std::to_string(m_totalIndices));
    if (size != FileBytes())
        return fail("is " + std::to_string(size) + " bytes, the map needs " + std::to_string(FileBytes()));

    // Every level header must be the one the derivation gives before anything is linked.
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        const std::vector<uint32_t> expected = LevelHeader(m_levels[l]);
        std::vector<uint8_t> bytes(expected.size() * 4);
        if (ReadDataFile(file, bytes.size(), bytes.data()) != 0)
            return fail("level " + std::to_string(l) + "'s header is short");
        for (size_t k = 0; k < expected.size(); ++k)
            if (ReadU32LE(&bytes[k * 4]) != expected[k])
                return fail("level " + std::to_string(l) + "'s header does not match the map (value " +
                            std::to_string(k) + ")");
    }

    const TTerrainLevel& first = m_levels[minLevel];
    std::vector<uint16_t> all(m_totalIndices);
    m_vertexCount = m_totalVertices - first.firstVertex;
    // The array is left uninitialised because the read below fills all of it. With place, the mesh
    // only points at the caller's memory and does not own it, so that memory must outlive its use
    // through Vertices().
    if (!place)
        m_vertices = std::make_unique_for_overwrite<TTerrainVertex[]>(m_vertexCount);
    m_vertexData = place ? place : m_vertices.get();
    std::vector<uint8_t> bytes(size_t(m_totalIndices) * 2);
    // These calls depend on their order, as each continues where the last one stopped: past the
    // finer levels' vertices, through the kept ones, then over the indices of all levels.
    if (SkipDataFile(file, int64_t(first.firstVertex) * int64_t(sizeof(TTerrainVertex))) != 0 ||
        ReadDataFile(file, m_vertexCount * sizeof(TTerrainVertex), m_vertexData) != 0 ||
        ReadDataFile(file, bytes.size(), bytes.data()) != 0)
        return fail("is short of its vertices or indices");
    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
    {
        const TTerrainLevel& level = m_levels[l];
        // Indices of levels that are not kept are checked as well. Each must stay below its
        // block's vertex count, because drawing adds the block's first vertex and a larger index
        // would reach into another block.
        for (uint32_t k = level.firstIndex; k < level.firstIndex + level.IndexCount(); ++k)
        {
            all[k] = ReadU16LE(&bytes[size_t(k) * 2]);
            if (all[k] >= uint32_t(level.verticesPerBlock))
                return fail("level " + std::to_string(l) + " has index " + std::to_string(all[k]) +
                            ", past its block's " + std::to_string(level.verticesPerBlock) + " vertices");
        }
    }
    m_indices.assign(all.begin() + first.firstIndex, all.end());

    for (int32_t l = 0; l < kTerrainLevelCount; ++l)
        LinkLevel(l, minLevel);
    if (playingArea)
        MarkPlayingArea(minLevel, *playingArea);
    return 0;
}

void CTerrainMesh::LinkLevel(int32_t l, int32_t minLevel)
{
    TTerrainLevel& level = m_levels[l];
    const int32_t p = level.patchesPerBlockSide;
    // Old links are cleared for every patch first, so after a second Read with a higher minimum
    // level no patch still points into blocks that are dropped below.
    for (int32_t k = 0; k < PatchCount(); ++k)
    {
        m_patches[size_t(k)].block[l] = nullptr;
        m_patches[size_t(k)].firstIndex[l] = 0;
    }
    // Levels finer than the minimum are not kept: they have no blocks to draw.
    if (l < minLevel)
    {
        level.blocks.clear();
        return;
    }
    const TTerrainLevel& first = m_levels[minLevel];
    const uint32_t patchIndices = uint32_t(level.quadsPerPatchSide * level.quadsPerPatchSide * 6);
    // Patches store the addresses of these blocks, so the list must not be resized or cleared
    // after linking without linking again.
    level.blocks.resize(size_t(level.blockCount));
    for (int32_t by = 0; by < level.blocksDown; ++by)
        for (int32_t bx = 0; bx < level.blocksAcross; ++bx)
        {
            const int32_t b = by * level.blocksAcross + bx;
            TTerrainBlock& block = level.blocks[size_t(b)];
            if (!block.patches)
                block.patches = std::make_unique<TTerrainPatch*[]>(size_t(level.patchesPerBlock));
            // The file's absolute position is turned into one within the kept array. With minimum
            // level 1, level 1's first block starts at 0 and its second at 25,921.
            block.firstVertex = level.firstVertex + uint32_t(b) * uint32_t(level.verticesPerBlock) - first.firstVertex;
            for (int32_t r = 0; r < p; ++r)
                for (int32_t c = 0; c < p; ++c)
                {
                    TTerrainPatch& patch = Patch(bx * p + c, by * p + r);
                    block.patches[size_t(r * p + c)] = &patch;
                    patch.block[l] = &block;
                    // The offset depends on the patch's place in its block, not on the block,
                    // since all blocks share one list. In level 1 a patch has 40 x 40 x 6 = 9,600
                    // indices, so row 1, column 2 of a 4 x 4 block starts at 57,600 within the
                    // level.
                    patch.firstIndex[l] = level.firstIndex + uint32_t(r * p + c) * patchIndices - first.firstIndex;
                }
        }
}

// Write marks every vertex as inside, so this only ever clears the bit. To use another area the
// file has to be read again.
void CTerrainMesh::MarkPlayingArea(int32_t minLevel, const TRectF& area)
{
    const uint32_t base = m_levels[minLevel].firstVertex;
    for (int32_t l = minLevel; l < kTerrainLevelCount; ++l)
    {
        const TTerrainLevel& level = m_levels[l];
        for (uint32_t k = level.firstVertex - base; k < level.firstVertex - base + uint32_t(level.vertexCount); ++k)
        {
            TTerrainVertex& v = m_vertexData[k];
            const float x = float(v.GridX()) * level.quadSide, y = float(v.GridY()) * level.quadSide;
            // The upper edges count as outside: with x from 0 and a width of 50,000, a vertex at
            // exactly 50,000 loses its bit.
            if (!(x >= area.x && x < area.x + area.w && y >= area.y && y < area.y + area.h))
                v.SetInside(false);
        }
    }
}

void CTerrainMesh::ReleaseArrays()
{
    m_vertices.reset();
    m_vertexData = nullptr;
    m_vertexCount = 0;
    // Swapping with an empty vector gives the memory back, which clear() would not. Levels,
    // patches and blocks stay, so drawing can go on after the arrays are released.
    std::vector<uint16_t>().swap(m_indices);
}

bool TSeaPatch::HasWater(const CTerrainHeights& heights, int32_t column, int32_t row, const TRectF& rect)
{
    const auto window = [](float start, float extent, int32_t& from, int32_t& to)
    {
        // The window reaches past the rectangle on purpose. With samples every 312.5 units, a cell
        // from 3,125 to 6,250 covers samples 10 to 20, and the window is 9 to 21. A cell thus also
        // counts as wet when the ground just beyond its edge is low. Both ends are held to the
        // tile's own samples.
        from = std::max(static_cast<int32_t>(start / CTerrainHeights::kSampleSpacing) - 1, 0);
        to = std::min(from + static_cast<int32_t>(extent / CTerrainHeights::kSampleSpacing) + 3,
                      CTerrainHeights::kTileSamples);
    };
    int32_t i0, i1, j0, j1;
    window(rect.x, rect.w, i0, i1);
    window(rect.y, rect.h, j0, j1);
    for (int32_t j = j0; j < j1; ++j)
        for (int32_t i = i0; i < i1; ++i)
            if (heights.TileSampleHeight(column, row, i, j) < kSeaLevel)
                return true;
    return false;
}

// Any earlier mesh is cleared first, so a tile without sea, or one off the map, ends with empty
// lists and zero counts.
void TSeaPatch::Build(const CTerrainHeights& heights, int32_t tileColumn, int32_t tileRow)
{
    column = tileColumn;
    row = tileRow;
    vertices.clear();
    indices.clear();
    vertexCount = 0;
    triangleCount = 0;
    // Only the map's sea corner has sea: tiles of column and row up to 2, except (2, 2), that
    // lie on the map.
    if (column < 0 || row < 0 || column > kSeaTileLimit || row > kSeaTileLimit ||
        (column == kSeaTileLimit && row == kSeaTileLimit) || column >= heights.Columns() || row >= heights.Rows())
        return;
    const TRectF map = heights.Rect();
    const float originX = map.x + float(column) * CTerrainHeights::kTileSize;
    const float originY = map.y + float(row) * CTerrainHeights::kTileSize;
    constexpr int32_t side = kSeaCells + 1;
    int32_t number[side * side];
    // -1 marks a corner that has no vertex yet. There are 17 x 17 = 289 corners at most, well
    // within a 16-bit index.
    std::fill(std::begin(number), std::end(number), -1);
    const auto vertex = [&](int32_t c, int32_t r)
    {
        // A corner becomes a vertex when a wet cell first asks for it, and later cells reuse it.
        // Two wet cells side by side make 6 vertices and 4 triangles, and dry cells add nothing.
        // The sea lies flat at height 0, with the texture running from 0 to 1 across the tile.
        int32_t& n = number[r * side + c];
        if (n < 0)
        {
            n = int32_t(vertices.size());
            vertices.push_back({originX + float(c) * kSeaCellSize, originY + float(r) * kSeaCellSize, 0.0f,
                                float(c) / float(kSeaCells), float(r) / float(kSeaCells)});
        }
        return static_cast<uint16_t>(n);
    };
    for (int32_t r = 0; r < kSeaCells; ++r)
        for (int32_t c = 0; c < kSeaCells; ++c)
        {
            const TRectF cell{float(c) * kSeaCellSize, float(r) * kSeaCellSize, kSeaCellSize, kSeaCellSize};
            if (!HasWater(heights, column, row, cell))
                continue;
            const uint16_t a = vertex(c, r), b = vertex(c + 1, r), cc = vertex(c + 1, r + 1), d = vertex(c, r + 1);
            indices.insert(indices.end(), {a, b, cc, a, cc, d});
        }
    vertexCount = int32_t(vertices.size());
    triangleCount = int32_t(indices.size() / 3);
}
