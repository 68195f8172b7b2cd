/*
 * Feeds road polylines to the road mesh, puts the baked result on the device and draws the cells
 * that the visibility grid reports. Init or InitGrid lays out the road cells; then either
 * BuildMesh calls followed by BuildCellBuffers, or ReadSegments alone, end in Upload, which sets
 * m_built. In a frame QueueCells gathers cells and Draw empties that queue through the coarse or
 * the detailed path. The queue and the strip slots hold plain pointers to the mesh's cells, so
 * both are emptied before the mesh is reset or read again.
 */
#include "Graphics/World/GWARoads.h"

#include "Base/FrameClock.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Texture.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/VisGrid.h"

#include <algorithm>

namespace
{
constexpr char kRoadsFolder[] = "DATA/GRAPHICS/TERRAIN/";
constexpr char kRoadsPicture[] = "TexRoads.tga";

// Section i of the own indices joins point pair i to pair i + 1.
std::vector<uint16_t> StripIndices()
{
    std::vector<uint16_t> indices;
    indices.reserve(static_cast<size_t>(CGWA_Roads::kStripSections) * 6);
    for (int32_t i = 0; i < CGWA_Roads::kStripSections; ++i)
    {
        // Section 1 gives the triangles 2, 3, 4 and 4, 3, 5. The last section, 10239, reaches
        // vertex 20481, which fits sixteen bits; more than 32767 sections would not.
        const auto v = static_cast<uint16_t>(2 * i);
        for (const int32_t offset : {0, 1, 2, 2, 1, 3})
            indices.push_back(static_cast<uint16_t>(v + offset));
    }
    return indices;
}
} // namespace

CGWA_Roads::CGWA_Roads() = default;

CGWA_Roads::~CGWA_Roads()
{
    if (m_texture && g_pGraphicsMgr && g_pGraphicsMgr->Textures())
        g_pGraphicsMgr->Textures()->ReleaseTexture(m_texture);
}

int CGWA_Roads::Init()
{
    if (!g_pGRWorld || !g_pGRWorld->Grid())
        return 0;
    const TVisGrid& grid = *g_pGRWorld->Grid();
    const TRectF& bounds = g_pGRWorld->Bounds();
    m_mesh.SetGrid(bounds.x, bounds.y, TVisGrid::kCellSize, grid.Columns(), grid.Rows());
    const std::vector<uint16_t> indices = StripIndices();
    m_stripIndices = g_pGRWorld->Device().CreateRoadStripIndices(indices.data(), static_cast<uint32_t>(indices.size()));
    JoinPasses({PASS_ROADS});
    g_pGRWorld->Grid()->AddListener(this);
    if (g_pGraphicsMgr && g_pGraphicsMgr->Textures())
        m_texture = g_pGraphicsMgr->Textures()->LoadTexture(kRoadsFolder, kRoadsPicture, TEXKIND_FILE);
    return 0;
}

void CGWA_Roads::InitGrid(const TRectF& map)
{
    // A throwaway grid, built to get the same column and row counts as the world's grid would
    // give. When its Init fails the mesh keeps the grid it had.
    TVisGrid grid;
    if (grid.Init({map.x, map.y, 0.0f}, {map.w, map.h, 1.0f}, nullptr) == 0)
        m_mesh.SetGrid(map.x, map.y, TVisGrid::kCellSize, grid.Columns(), grid.Rows());
}

void CGWA_Roads::ResetCells()
{
    m_quadBuffer.reset();
    ReleaseSlots();
    m_queue.clear();
    m_built = 0;
    m_mesh.ResetCells();
}

void CGWA_Roads::BuildMesh(const std::vector<TVec3>& polyline, CRandom& random, const CTerrainHeights* heights)
{
    m_mesh.BuildMesh(polyline, random, heights);
}

int CGWA_Roads::BuildCellBuffers(TDataFile* cache)
{
    m_mesh.Bake();
    // The section is written before Upload, because Upload ends by dropping the mesh's vertices. A
    // failed write is reported only after the upload, so the roads still reach the device.
    const int result = cache ? m_mesh.WriteSection(*cache) : 0;
    Upload();
    return result;
}

int CGWA_Roads::ReadSegments(TDataFile& cache)
{
    m_quadBuffer.reset();
    ReleaseSlots();
    m_queue.clear();
    m_built = 0;
    // On a bad section m_built stays 0, and Draw then discards whatever is queued.
    if (m_mesh.ReadSection(cache) != 0)
        return 1;
    Upload();
    return 0;
}

void CGWA_Roads::Upload()
{
    const std::vector<TRoadVertex>& vertices = m_mesh.Vertices();
    if (g_pGRWorld)
    {
        CGRWorldDevice& device = g_pGRWorld->Device();
        // With no vertices the quad buffer stays null, which DrawCoarse checks for.
        if (!vertices.empty())
            m_quadBuffer = device.CreateRoadBuffer(vertices.data(), static_cast<uint32_t>(vertices.size()));
        device.ReserveRoadQuads(m_mesh.LargestQuadCount());
    }
    m_mesh.ReleaseVertices();
    m_built = 1;
}

void CGWA_Roads::QueueCells(const std::vector<TVisCell*>& cells)
{
    if (m_mesh.Cells().empty())
        return;
    for (const TVisCell* visCell : cells)
    {
        TRoadCell& cell = m_mesh.CellUnder(visCell->column, visCell->row);
        // A cell can be reported more than once in a frame; the flag keeps it to one entry. Every
        // path through Draw must clear it, or the cell would never be queued again.
        if (cell.queued)
            continue;
        cell.queued = 1;
        m_queue.push_back(&cell);
    }
}

void CGWA_Roads::Draw(int32_t /*pass*/)
{
    if (!g_pGRWorld || m_queue.empty())
        return;
    if (!m_built)
    {
        // Nothing to draw until the roads are baked or read.
        for (TRoadCell* cell : m_queue)
            cell->queued = 0;
        m_queue.clear();
        return;
    }
    CGRWorldDevice& device = g_pGRWorld->Device();
    device.BeginRoads(m_texture);
    if (g_pGRWorld->Camera().ZoomScale() > kDetailZoom)
        DrawCoarse(device);
    else
        DrawDetailed(device);
    m_queue.clear();
    device.EndRoads();
}

void CGWA_Roads::DrawCoarse(CGRWorldDevice& device)
{
    for (TRoadCell* cell : m_queue)
    {
        if (cell->quadCount > 0 && m_quadBuffer)
            device.DrawRoadQuads(*m_quadBuffer, static_cast<uint32_t>(cell->firstQuad),
                                 static_cast<uint32_t>(cell->quadCount));
        cell->queued = 0;
    }
}

void CGWA_Roads::DrawDetailed(CGRWorldDevice& device)
{
    for (TRoadCell* cell : m_queue)
    {
        cell->queued = 0;
        // The flag is cleared before this test, so a cell without strips can still be queued next
        // frame.
        if (cell->points.empty() || !m_stripIndices)
            continue;
        TRoadStripSlot& slot = SlotFor(device, *cell);
        if (slot.vertexCount <= 0 || !slot.buffer)
            continue;
        // The strips in pieces the own indices can hold; each piece starts on the last point of
        // the one before, so no joining triangle is lost.
        const auto points = static_cast<uint32_t>(slot.vertexCount / 2);
        // With 15000 points the first piece takes points 0 to 10240 (10241 of them) and the second
        // starts at 10240 with the remaining 4760. With exactly 10241 points the loop stops after
        // one piece.
        for (uint32_t first = 0; first + 1 < points; first += kStripSections)
            device.DrawRoadStrip(*slot.buffer, *m_stripIndices, first,
                                 std::min<uint32_t>(points - first, kMaxStripPoints));
        slot.stamp = g_frameClock.totalSeconds;
    }
}

TRoadStripSlot& CGWA_Roads::SlotFor(CGRWorldDevice& device, const TRoadCell& cell)
{
    for (TRoadStripSlot& slot : m_slots)
        if (slot.cell == &cell)
            return slot;
    // A free slot first, else the least recently drawn (the lowest on a tie).
    TRoadStripSlot* chosen = &m_slots[0];
    for (TRoadStripSlot& slot : m_slots)
    {
        if (!slot.cell)
        {
            chosen = &slot;
            break;
        }
        // The strict comparison keeps the lowest slot on a tie. When a fifth cell is drawn in one
        // frame and all four stamps are equal, slot 0 is rebuilt; its earlier strips have already
        // been drawn by then.
        if (slot.stamp < chosen->stamp)
            chosen = &slot;
    }
    chosen->buffer.reset();
    m_stripVertices.clear();
    m_stripVertices.reserve(cell.points.size() * 2);
    for (size_t k = 0; k < cell.points.size(); ++k)
    {
        const TRoadPoint& point = cell.points[k];
        const auto v = static_cast<float>(k);
        // Point k becomes vertices 2k and 2k + 1, the pairing StripIndices relies on: same
        // position, opposite side vectors, 1 on one edge and 0 on the other, with k running along
        // the road.
        m_stripVertices.push_back({point.position, point.side, 1.0f, v});
        m_stripVertices.push_back({point.position, Vec3Scale(point.side, -1.0f), 0.0f, v});
    }
    chosen->buffer = device.CreateRoadBuffer(m_stripVertices.data(), static_cast<uint32_t>(m_stripVertices.size()));
    chosen->vertexCount = static_cast<int32_t>(m_stripVertices.size());
    chosen->cell = &cell;
    return *chosen;
}

void CGWA_Roads::ReleaseSlots()
{
    for (TRoadStripSlot& slot : m_slots)
    {
        slot.buffer.reset();
        slot.vertexCount = 0;
        slot.cell = nullptr;
        slot.stamp = 0.0f;
    }
}
