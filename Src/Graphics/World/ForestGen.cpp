/*
 * Scatters trees over the map from a density source with a seeded random stream, and looks up the
 * pictures the trees are sized from. GenerateForests has one CPlanter plant the cells row by row;
 * in a cell it walks sample points, turns the density at each into a number of attempts, and drops
 * those too near another tree, a road or impassable ground, or at the wrong height. Trees are
 * appended in cell order, as the forests file needs them. The picture sizes and base rows have to
 * be filled in before generation, since they set how large a tree is and how deep it sinks.
 */
#include "Graphics/World/ForestGen.h"

#include "Base/Maths.h"
#include "Base/NameKey.h"
#include "Base/Random.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/TerrainHeights.h"
#include "Graphics/World/VisGrid.h"

#include <algorithm>
#include <cmath>

// A row's index is the kind stored in each tree record, so reordering the rows would change what
// existing files show.
const TForestKind kForestKinds[kForestKindCount] = {
    {"arbusto_01", 13, 95.0f, 1700.0f, 1.05f}, {"arbusto_02", 13, 95.0f, 1700.0f, 1.15f},
    {"arbol_01", 11, 95.0f, 1700.0f, 1.15f},   {"arbol_02", 9, 95.0f, 1700.0f, 1.05f},
    {"arbol_03", 8, 95.0f, 1700.0f, 1.05f},    {"arbol_04", 4, 45.0f, 1100.0f, 1.25f},
    {"arbol_05", 4, 45.0f, 1100.0f, 0.95f},    {"arbol_06", 5, 45.0f, 1100.0f, 0.75f},
    {"arbol_07", 13, 45.0f, 1100.0f, 1.15f},
};

const CForestGround* g_pForestGround = nullptr;

namespace
{
// A fixed seed, so the same ground, grid and pictures give the same forest each time.
constexpr uint32_t kForestSeed = 1221;
constexpr float kSampleStep = 0.1f;
constexpr float kRowJitter = 0.05f;
constexpr float kAttemptReach = 0.1f;
// 28 units squared, compared with squared distances to spare a square root.
constexpr float kSpacingSquared = 784.0f;
constexpr float kRoadClearance = 300.0f;
constexpr float kRoadClearanceSpread = 250.0f;
constexpr float kPictureScale = 0.215f;
// The share of the picture's density that plants: the full density would put some 25 million
// billboards on a map whose woods cover a third of the land; at this share it gets some six
// million, enough to read as woods from the strategic camera and light enough to load and draw.
constexpr float kPlantingShare = 0.45f;

// Keeps references to the ground and the grid and the bare pictures pointer, so all three have to
// outlive it. All cells draw from one random stream: adding, removing or reordering a draw changes
// every tree after it.
class CPlanter
{
public:
    CPlanter(const CForestGround& ground, const TForestGrid& grid, const TForestPicture* pictures)
        : m_ground(ground), m_grid(grid), m_pictures(pictures), m_random(kForestSeed)
    {
        // The shares fill 80 of the 100 slots; the rest stay kind 0, as the shipped files were
        // made.
        int32_t slot = 0;
        // Kind 0 ends up with its own 13 slots and the 20 left at zero, a third of the draws.
        for (int32_t kind = 0; kind < kForestKindCount; ++kind)
            for (int32_t k = 0; k < kForestKinds[kind].share && slot < 100; ++k)
                m_kindTable[slot++] = static_cast<uint8_t>(kind);
    }

    void PlantCell(int32_t column, int32_t row, TForestData& data)
    {
        const float s = m_grid.cellSize;
        const float x0 = m_grid.originX + static_cast<float>(column) * s;
        const float y0 = m_grid.originY + static_cast<float>(row) * s;
        TForestCell cell;
        cell.first = static_cast<uint32_t>(data.trees.size());
        float x = x0, y = y0;
        while (y < y0 + s)
        {
            PlantAround(x, y, x0, y0, data);
            x += kSampleStep * s;
            // Samples lie a tenth of a cell apart. A new row starts up to 0.05 of a cell either
            // side of the edge, so the samples do not line up in columns.
            if (x > x0 + s)
            {
                x = x0 - (U() * 2.0f - 1.0f) * kRowJitter * s;
                y += kSampleStep * s;
            }
        }
        cell.count = static_cast<uint32_t>(data.trees.size()) - cell.first;
        data.cells.push_back(cell);
    }

private:
    float U() { return m_random.Next01(); }

    void PlantAround(float px, float py, float x0, float y0, TForestData& data)
    {
        const float g = kPlantingShare * m_ground.Density((px - m_grid.originX) / m_grid.mapWidth,
                                                          (py - m_grid.originY) / m_grid.mapHeight);
        const float a = U();
        // The random part lets a few trees grow where the density is 0. At full density g is 0.45,
        // and a = 0.5 makes q = 0.075 + 0.45 = 0.525.
        const float q = 0.3f * a * a + g;
        if (q <= 0.0f)
            return;
        const float m = q * q * (U() + 0.05f);
        // Going on with q = 0.525 and a draw of 0.5, m is about 0.152. A divisor draw of 0 then
        // gives 0.152 / 0.035, so 4 attempts; a draw of 65535 gives 0.152 / 0.065, so 2.
        const int32_t attempts =
            static_cast<int32_t>(m / (static_cast<float>(m_random.Next()) * 4.5777767e-07f + 0.035f));
        // Spacing is kept among the trees of one sample point; those of neighbouring points are
        // not compared.
        m_planted.clear();
        const float reach = kAttemptReach * m_grid.cellSize;
        for (int32_t k = 0; k < attempts; ++k)
        {
            const float dx = (U() * 2.0f - 1.0f) * reach;
            const float dy = (U() * 2.0f - 1.0f) * reach;
            if (TooClose(dx, dy))
                continue;
            const float x = px + dx, y = py + dy;
            if (m_ground.Impassable(x, y))
                continue;
            const float r = U();
            // Squaring r favours wide clearances: r = 0.5 still asks for 237.5 units, and only r
            // near 1 comes down to 50.
            if (m_ground.RoadWithin(x, y, kRoadClearance - kRoadClearanceSpread * r * r))
                continue;
            // Noted before PlantTree, so a spot stays taken even when the height test there drops
            // the tree.
            m_planted.push_back({dx, dy});
            PlantTree(x, y, x0, y0, data);
        }
    }

    bool TooClose(float dx, float dy) const
    {
        for (const TVec2& p : m_planted)
            if ((p.x - dx) * (p.x - dx) + (p.y - dy) * (p.y - dy) < kSpacingSquared)
                return true;
        return false;
    }

    void PlantTree(float x, float y, float x0, float y0, TForestData& data)
    {
        // The min keeps a draw of exactly 1 inside the 100 slots.
        const int32_t kind = m_kindTable[std::min(static_cast<int32_t>(U() * 100.0f), 99)];
        if (kind >= kForestKindCount)
            return;
        const TForestKind& info = kForestKinds[kind];
        const float h = m_ground.GroundHeight(x, y);
        // Random margins blur the tree line: a kind with limits 95 and 1700 starts somewhere
        // between 95 and 145 and ends between 1350 and 1700.
        if (h < info.lowest + 50.0f * U() || h > info.highest - 350.0f * U())
            return;
        // `a` is shared, so width and height grow together; the separate draws then change the
        // proportions by up to 0.3 each way.
        const float a = U() - 0.5f;
        const float sx = 1.0f + a + (0.6f * U() - 0.3f);
        const float sy = 1.0f + a + (0.6f * U() - 0.3f);
        const TForestPicture& picture = m_pictures[kind];
        // A picture 128 wide gives trunc(27.52) = 27, times size 1.05 and sx 1 is 28.35, stored as
        // 28.
        const float width = info.size * std::trunc(static_cast<float>(picture.width) * kPictureScale) * sx;
        const float height = info.size * std::trunc(static_cast<float>(picture.height) * kPictureScale) * sy;
        const float shade = static_cast<float>(m_random.Next()) / 65535.0f - 0.7f;
        const float va = U(), vb = U(), vc = U();
        // The picture's bottom row stands below the ground by the part under the trunk's foot.
        const float texHeight = static_cast<float>(std::max(picture.height, 1));
        // The picture counts as 2 x height tall. With height 20, 128 rows and the foot at row 120,
        // the tree sinks 40 / 128 x 8 = 2.5; a foot at the last row's end sinks it by nothing.
        const float z = h - (2.0f * height / texHeight) * (texHeight - static_cast<float>(picture.baseRow));
        TForestTree tree;
        tree.x = EncodeForestCoord(x - x0, m_grid.cellSize);
        tree.y = EncodeForestCoord(y - y0, m_grid.cellSize);
        tree.z = TerrainMetresToCode(z);
        tree.width = static_cast<uint8_t>(std::clamp(width, 0.0f, 255.0f));
        tree.height = static_cast<uint8_t>(std::clamp(height, 0.0f, 255.0f));
        tree.shade = EncodeForestShade(shade);
        tree.kind = static_cast<uint8_t>(kind);
        tree.variation = EncodeForestVariation(va, vb, vc);
        data.trees.push_back(tree);
    }

    const CForestGround& m_ground;
    const TForestGrid& m_grid;
    const TForestPicture* m_pictures;
    CRandom m_random;
    uint8_t m_kindTable[100] = {};
    // Offsets from the current sample point, not map positions.
    std::vector<TVec2> m_planted;
};
} // namespace

// Splits each visibility cell into 8 x 8 forest cells, so 10 columns become 80. The cell counts
// come from the grid, the origin and size from the map.
TForestGrid ForestGridOf(const TVisGrid& grid, const TRectF& map)
{
    constexpr int32_t kPerVisCell = 8;
    TForestGrid forest;
    forest.columns = grid.Columns() * kPerVisCell;
    forest.rows = grid.Rows() * kPerVisCell;
    forest.cellSize = TVisGrid::kCellSize / static_cast<float>(kPerVisCell);
    forest.originX = map.x;
    forest.originY = map.y;
    forest.mapWidth = map.w;
    forest.mapHeight = map.h;
    return forest;
}

// A kind without an entry keeps what the caller put in its picture and rect, so both arrays should
// be initialised before the call.
TTexBlock* ReadForestPictures(const CTexBlockMgr& blocks, TForestPicture pictures[kForestKindCount],
                              float rects[kForestKindCount][4])
{
    const TNameKey block = MakeNameKey("TREES");
    for (int32_t kind = 0; kind < kForestKindCount; ++kind)
    {
        const TTexEntry* entry = blocks.FindTextureOrDefault(block, MakeNameKey(kForestKinds[kind].texture));
        if (!entry)
            continue;
        TForestPicture& picture = pictures[kind];
        picture.width = static_cast<int32_t>(entry->width);
        picture.height = static_cast<int32_t>(entry->height);
        // Without a hotspot the foot is taken to be at the picture's bottom, and the tree does not
        // sink.
        picture.baseRow = entry->hasHotspot ? entry->hotspotY : picture.height;
        const float rect[4] = {entry->u0, entry->v0, entry->du, entry->dv};
        std::copy_n(rect, 4, rects[kind]);
    }
    return blocks.FindBlock(block);
}

TForestData GenerateForests(const CForestGround& ground, const TForestGrid& grid,
                            const TForestPicture pictures[kForestKindCount])
{
    TForestData data;
    // The negated tests refuse NaN as well as zero and negative sizes, which would otherwise break
    // the divisions and the sample steps.
    if (grid.columns <= 0 || grid.rows <= 0 || !(grid.cellSize > 0.0f) || !(grid.mapWidth > 0.0f) ||
        !(grid.mapHeight > 0.0f))
        return data;
    data.cells.reserve(static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows));
    CPlanter planter(ground, grid, pictures);
    for (int32_t row = 0; row < grid.rows; ++row)
        for (int32_t column = 0; column < grid.columns; ++column)
            planter.PlantCell(column, row, data);
    return data;
}

// Reads the nearest pixel without blending and takes bits 8 to 15 as the density, 0 to 1. An empty
// picture, or one with too few pixels, counts as bare land.
float ForestDensityAt(const TImage& picture, float u, float v)
{
    if (picture.width == 0 || picture.height == 0 || picture.pixels.size() < size_t{picture.width} * picture.height)
        return 0.0f;
    const auto index = [](float t, uint32_t side)
    {
        const float i = t * static_cast<float>(side);
        // Clamps to the picture: with side 256, 0.5 gives 128, 1.0 gives 255, and a negative or
        // NaN gives 0.
        return i > 0.0f ? std::min(static_cast<uint32_t>(i), side - 1) : 0u;
    };
    const uint32_t column = index(u, picture.width);
    // Rows are stored from the other end than v runs: with 256 rows, v = 0 reads row 255 and v = 1
    // reads row 0.
    const uint32_t row = picture.height - 1 - index(v, picture.height);
    return static_cast<float>((picture.pixels[size_t{row} * picture.width + column] >> 8) & 0xFFu) / 255.0f;
}
