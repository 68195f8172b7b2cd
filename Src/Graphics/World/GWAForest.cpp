/*
 * Draws the map's trees from a file of forest cells, which is generated first when it is absent or
 * the setup asks for it. Init reads the pictures and the file and prepares a window of cells that
 * follows the camera. The window decides which trees are in view and calls back here for a cell's
 * trees, its visibility and the writing of its vertices into one buffer. The shadow pass brings
 * that buffer up to date and the forest pass draws what it finds there, so the shadow pass has to
 * come first in a frame.
 */
#include "Graphics/World/GWAForest.h"

#include "Base/DataFile.h"
#include "Base/Setup.h"
#include "DevTools/DebugDrawMgr.h"
#include "Graphics/Camera.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Shader.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
constexpr int32_t kStatsX = 10;
constexpr int32_t kStatsTop = 120;
constexpr int32_t kStatsLineHeight = 14;
constexpr uint32_t kStatsColour = 0xFFFFFFFFu;
constexpr double kBytesPerMB = 1024.0 * 1024.0;

// Null when there is no graphics manager, which the destructor and ReadPictures both allow for.
CTexBlockMgr* TexBlocks()
{
    return g_pGraphicsMgr ? g_pGraphicsMgr->TexBlocks() : nullptr;
}
} // namespace

// Gives back the use of the tree pictures that ReadPictures took, provided the texture block
// manager still exists.
CGWA_Forest::~CGWA_Forest()
{
    m_buffer.reset();
    if (m_trees && TexBlocks())
        TexBlocks()->DropUse(*m_trees);
}

// Having no world, no grid or no density is not an error and returns 0. The result is 1 when the
// passes cannot be joined or the file's contents are refused.
int CGWA_Forest::Init()
{
    if (!g_pGRWorld || !g_pGRWorld->Grid())
        return 0;
    CGRWorld& world = *g_pGRWorld;
    const CSetup& setup = world.Setup();
    m_density = setup.detail.forestsDensity;
    // A density of 0 (or below) is no forest: nothing is read or drawn.
    if (!(m_density > 0.0f))
        return 0;
    m_terrain = dynamic_cast<CGWA_Terrain*>(world.FindAddOn(ADDON_TERRAIN));
    m_grid = ForestGridOf(*world.Grid(), world.Bounds());
    // The grid and the pictures must be ready before GenerateFile, which places the trees by them.
    ReadPictures();
    m_buffer = world.Device().CreateForestBuffer(kInitialVertices);
    m_capacity = m_buffer ? kInitialVertices : 0;
    if (JoinPasses({PASS_FOREST, PASS_SHADOW}) != 0)
        return 1;
    // The file is looked for in the pack, then beside it.
    if (setup.precalcs.createForestsFile || (!DataFileExists(kForestsFolder, kForestsFileName, true) &&
                                             !DataFileExists(kForestsFolder, kForestsFileName, false)))
        GenerateFile();
    // A failed generation is not checked above: reading the file settles what there is to draw.
    const int result = ReadFile();
    // A density of 0.25 gives a stride of 4; a density of 2 would give 0.5 and is raised to 1.
    m_stride = std::max(1.0f / m_density, 1.0f);
    // The window works from the address of `m_data` and a callback bound to this object, so
    // neither may move or go away while the window is in use.
    m_window.Reset(&m_data, m_grid.columns, m_grid.rows, m_stride,
                   [this](const TForestCell& cell) { return CellTrees(cell); });
    if (result != 0)
        std::fprintf(stderr, "%s\n", m_error.c_str());
    return result;
}

void CGWA_Forest::ReadPictures()
{
    CTexBlockMgr* blocks = TexBlocks();
    if (!blocks)
        return;
    m_trees = ReadForestPictures(*blocks, m_pictures, m_treeRects);
    if (m_trees)
        blocks->AddUse(*m_trees);
}

// Needs the forest ground to place trees on; without it nothing is written. False also means the
// file could not be written.
bool CGWA_Forest::GenerateFile()
{
    if (!g_pForestGround)
        return false;
    const TForestData made = GenerateForests(*g_pForestGround, m_grid, m_pictures);
    if (WriteForestsFile(made) != 0)
    {
        std::fprintf(stderr, "%s%s cannot be written\n", kForestsFolder, kForestsFileName);
        return false;
    }
    return true;
}

// Only an outcome of 1 from the reader is an error and leaves a message in `m_error`; its other
// outcomes are turned into 0. The cell count comes from this map's grid.
int CGWA_Forest::ReadFile()
{
    const uint32_t cells = static_cast<uint32_t>(m_grid.columns) * static_cast<uint32_t>(m_grid.rows);
    std::string why;
    // A file that cannot be opened leaves the forest without trees.
    const int result = m_reader.Open(cells, m_data, why);
    if (result == 1)
        m_error = "The forests cannot be drawn: " + why;
    return result == 1 ? 1 : 0;
}

// Fills the caller's own vector, so unlike CellTrees it leaves the shared `m_cellTrees` alone. The
// result is the reader's, 0 on success.
int CGWA_Forest::ReadTrees(const TForestCell& cell, std::vector<TForestTree>& trees) const
{
    std::string why;
    return m_reader.ReadCell(cell, trees, why);
}

// The pointer leads into `m_cellTrees`, which the next call overwrites, so it must be used before
// another cell is asked for. Null means the cell could not be read.
const TForestTree* CGWA_Forest::CellTrees(const TForestCell& cell)
{
    std::string why;
    if (m_reader.ReadCell(cell, m_cellTrees, why) == 0)
        return m_cellTrees.data();
    if (!m_cellErrorSaid)
        std::fprintf(stderr, "Some trees cannot be drawn: %s\n", why.c_str());
    // Set at the first failure, so that a bad file gives one message and not one for each cell and
    // frame.
    m_cellErrorSaid = true;
    return nullptr;
}

bool CGWA_Forest::DrawsThisFrame() const
{
    // The negated test also turns away a density that is not a number.
    if (!(m_density > 0.0f) || !m_buffer)
        return false;
    if (m_terrain && m_terrain->simpleTerrain)
        return false;
    return !(g_pVisualizationMgr && g_pVisualizationMgr->reducedScene);
}

void CGWA_Forest::Draw(int32_t pass)
{
    if (!DrawsThisFrame() || !g_pGRWorld)
    {
        // The camera may move while the forest is not drawn, so the window is marked to be updated
        // at the next shadow pass even if the camera is then at rest.
        m_windowStale = 1;
        return;
    }
    CGRWorldDevice& device = g_pGRWorld->Device();
    if (pass == PASS_SHADOW)
    {
        // A reset lost the buffer's vertices: every visible cell is written again.
        if (device.RestoreForestBuffer(*m_buffer))
        {
            m_window.RewriteAll(Writer());
            m_treesWritten += m_window.TreesWritten();
        }
        if (m_windowStale || g_pGRWorld->Camera().Moved())
            UpdateWindow();
        // Only the drawing depends on light and shadows. The upkeep above runs regardless, because
        // the forest pass needs the window even with shadows off.
        if (g_pGRWorld->lightFactor != 0.0f && g_pGRWorld->Setup().profile.shadows)
            DrawTrees(TECH_SHADOW, kShadowDepthBias);
    }
    else if (pass == PASS_FOREST)
        DrawTrees(TECH_DEFAULT, kForestDepthBias);
}

void CGWA_Forest::UpdateWindow()
{
    if (!g_pGRWorld || !m_buffer)
        return;
    m_windowStale = 0;
    const TVec3& eye = g_pGRWorld->Camera().Position();
    // Floor keeps positions just before the origin out of cell 0: 5 units before it, with cells of
    // 16, gives -1 where a plain cast would give 0. The clamp comes before the cast because a
    // float beyond the integer's range has no defined conversion.
    const auto cellOf = [this](float p, float origin)
    {
        // A camera off any number stands nowhere near the map: in cell 0, never undefined.
        const float c = std::floor((p - origin) / m_grid.cellSize);
        return std::isnan(c) ? 0 : static_cast<int32_t>(std::clamp(c, -1.0e6f, 1.0e6f));
    };
    const int32_t column = cellOf(eye.x, m_grid.originX), row = cellOf(eye.y, m_grid.originY);
    CGRWorldDevice& device = g_pGRWorld->Device();
    const CForestWindow::TWriter write = Writer();
    const auto visible = [this](int32_t c, int32_t r) { return CellVisible(c, r); };
    // False means the visible trees need more vertices than `m_capacity`.
    if (!m_window.Update(column, row, visible, m_capacity, write))
    {
        // The buffer is made again larger, and everything in view written anew.
        m_capacity = m_window.NeededVertices() + kRegrowthVertices;
        // The capacity includes a margin over the present need, so a slightly larger view later
        // does not force another new buffer.
        m_buffer = device.CreateForestBuffer(m_capacity);
        ++m_regrowths;
        if (!m_buffer)
            return;
        m_window.RewriteAll(write);
    }
    m_treesWritten += m_window.TreesWritten();
}

CForestWindow::TWriter CGWA_Forest::Writer()
{
    // The buffer is looked up at each write: a regrowth replaces it between writes.
    return [this](uint32_t first, const TForestVertex* vertices, uint32_t count)
    {
        if (m_buffer && g_pGRWorld)
            g_pGRWorld->Device().WriteForestVertices(*m_buffer, first, vertices, count);
    };
}

// Several forest cells share one cell of the visibility grid: at 4 per side, columns 4 to 7 fall
// in visibility column 1. The shared cell's state decides at once if it is fully visible or not
// visible at all; only a partly visible one needs the forest cell's own box tested.
bool CGWA_Forest::CellVisible(int32_t column, int32_t row) const
{
    const TVisGrid& grid = *g_pGRWorld->Grid();
    const int32_t per = kCellsPerVisCell;
    const int32_t visColumn = column / per, visRow = row / per;
    if (visColumn >= grid.Columns() || visRow >= grid.Rows())
        return false;
    // Cells are stored row by row: row 2, column 3 of a grid 10 columns wide is cell 23.
    const TVisCell& cell = grid.Cell(visRow * grid.Columns() + visColumn);
    if (cell.fullyVisible)
        return true;
    if (!cell.partlyVisible)
        return false;
    // Trees stand up to half a cell beyond their cell on every side.
    const float s = m_grid.cellSize;
    // With cells of 16 and the origin at 0, column 3 spans 48 to 64 and its box 40 to 72. The
    // height comes from the visibility cell.
    const TVec3 corner{m_grid.originX + (static_cast<float>(column) - 0.5f) * s,
                       m_grid.originY + (static_cast<float>(row) - 0.5f) * s, cell.boxMin.z};
    return g_pGRWorld->Camera().BoxInFrustum(corner, {2.0f * s, 2.0f * s, cell.boxSize.z}) != FRUSTUM_OUTSIDE;
}

// Both passes draw the same vertices in one call; only the technique and the depth bias differ. An
// empty window makes no call and is not counted.
void CGWA_Forest::DrawTrees(int32_t technique, float depthBias)
{
    const uint32_t vertices = m_window.UsedVertices();
    if (vertices == 0)
        return;
    TForestDrawSetup setup;
    setup.technique = technique;
    setup.depthBias = depthBias;
    setup.trees = m_trees;
    // Copies the rectangles as one flat run, four values for each kind.
    std::copy_n(&m_treeRects[0][0], kForestKindCount * 4, &setup.treeRects[0][0]);
    ForestWindowOrigin(m_grid.originX, m_grid.originY, m_grid.cellSize, m_window.CornerColumn(), m_window.CornerRow(),
                       setup.window);
    setup.vertices = vertices;
    g_pGRWorld->Device().DrawForest(*m_buffer, setup);
    ++m_drawCalls;
}

// `line` is the caller's running line number, left 10 higher here so that the next block of text
// continues below.
void CGWA_Forest::PrintDebugStats(int32_t& line)
{
    if (!g_pDebugDrawMgr)
        return;
    CDebugDrawMgr& debug = *g_pDebugDrawMgr;
    const auto y = [&line] { return kStatsTop + kStatsLineHeight * line++; };
    debug.DebugText(kStatsX, y(), kStatsColour, "Hierbas pintadas:");
    debug.DebugText(kStatsX, y(), kStatsColour, "%d/%d", static_cast<int>(m_window.DrawnTrees()),
                    static_cast<int>(TreeCount()));
    debug.DebugText(kStatsX, y(), kStatsColour, "Celdas visibles:");
    debug.DebugText(kStatsX, y(), kStatsColour, "%d", static_cast<int>(m_window.VisibleCells()));
    debug.DebugText(kStatsX, y(), kStatsColour, "Total Vertices:");
    debug.DebugText(kStatsX, y(), kStatsColour, "%d", static_cast<int>(m_window.UsedVertices()));
    debug.DebugText(kStatsX, y(), kStatsColour, "VB mem used:");
    // Counts the vertices in use, not the buffer's full capacity.
    debug.DebugText(kStatsX, y(), kStatsColour, "%5.1f",
                    static_cast<double>(m_window.UsedVertices()) * sizeof(TForestVertex) / kBytesPerMB);
    debug.DebugText(kStatsX, y(), kStatsColour, "( %d, %d )",
                    static_cast<int>(m_window.CornerColumn() + CForestWindow::kHalf),
                    static_cast<int>(m_window.CornerRow() + CForestWindow::kHalf));
    debug.DebugText(kStatsX, y(), kStatsColour, "J -> ver cell coor");
}
