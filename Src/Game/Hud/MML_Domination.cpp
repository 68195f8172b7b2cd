/*
 * Draws the domination frontier on the minimap as a list of lines. Rebuild turns the grid into
 * frontier masks and the masks into pixel segments measured from the map's corner. Update repeats
 * that only when the grid or the drawn map size changed; otherwise it just moves the list, which
 * is enough for a pan.
 */
#include "Game/DominationGrid.h"
#include "Game/Hud/IE_MiniMap.h"
#include "Game/Hud/MinimapLayer.h"
#include "Graphics/DrawBlocks.h"
#include "Graphics/Visual2D.h"

#include <cmath>

namespace
{
// The pixels `cells` grid cells span on a map drawn `mapPixels` wide over `worldSize` units.
int32_t GridSpan(int32_t mapPixels, int32_t cells, float worldSize)
{
    // An empty world would divide by zero, so the grid is then taken to span the whole map.
    if (worldSize <= 0.0f)
        return mapPixels;
    // The grid need not end where the world does, so its span is scaled by its own extent: cells
    // covering 1100 units of a 1000-unit world take 220 pixels on a 200-pixel map.
    const double span = static_cast<double>(mapPixels) * cells * CDominationGrid::kCellSize / worldSize;
    return static_cast<int32_t>(std::lround(span));
}
} // namespace

CMML_Domination::~CMML_Domination()
{
    if (m_lines && m_element && m_element->DrawBlocks())
        m_element->DrawBlocks()->DeleteVisual(m_lines);
}

int32_t CMML_Domination::Init(CIE_MiniMap& element, uint32_t drawLayer)
{
    CMinimapLayer::Init(element, drawLayer);
    if (const CDominationGrid* grid = BattleDominationGrid())
    {
        m_columns = grid->Columns();
        m_rows = grid->Rows();
    }
    CDrawBlockMgr* blocks = element.DrawBlocks();
    m_lines = blocks ? blocks->CreateLines(static_cast<int32_t>(drawLayer), element.ClipGroup()) : nullptr;
    // This failure is passed up through CreateLayers and makes the minimap's Init fail.
    if (!m_lines)
        return 1;
    ApplyVisibility(element.Shown());
    return 0;
}

void CMML_Domination::ApplyVisibility(bool shown)
{
    if (m_lines)
        m_lines->SetVisible(shown && Enabled());
}

void CMML_Domination::SetEnabled(bool enabled)
{
    CMinimapLayer::SetEnabled(enabled);
    // The switch alone never shows the lines of a hidden minimap.
    ApplyVisibility(ElementShown());
}

void CMML_Domination::Show(bool shown)
{
    ApplyVisibility(shown);
}

void CMML_Domination::LayLines(const CDominationGrid& grid, TFrontierMasks& masks, CV2D_Lines& lines,
                               const TPointI& span)
{
    lines.Clear();
    ComputeFrontierMasks(grid, masks);
    ForEachFrontierSegment(masks, true,
                           [&](int32_t column, int32_t row, const TFrontierSegment& segment)
                           {
                               // The box starts at 0, 0 because the list's position already adds
                               // the map's corner; adding it here would shift the lines twice.
                               const TFrontierCellBox<int32_t> box =
                                   FrontierPixelBox(column, row, masks.columns, masks.rows, 0, 0, span.x, span.y);
                               lines.AddLine(kLineColour, box.X(segment.from), box.Y(segment.from), box.X(segment.to),
                                             box.Y(segment.to));
                           });
}

void CMML_Domination::Rebuild()
{
    if (!m_lines || !m_element)
        return;
    // Relative to the list's position, the map's corner: a pan only moves the list.
    const TPointI origin = m_element->MapOrigin();
    m_lines->SetPosition(origin.x, origin.y);
    // The size is recorded even when there is no grid, so that Update does not come back here
    // every frame for an unchanged map.
    m_builtSize = m_element->MapSize();
    ++m_builds;
    const CDominationGrid* grid = BattleDominationGrid();
    if (!grid)
    {
        m_lines->Clear();
        return;
    }
    m_columns = grid->Columns();
    m_rows = grid->Rows();
    const TRectF& world = m_element->WorldRect();
    LayLines(*grid, m_masks, *m_lines,
             {GridSpan(m_builtSize.x, m_columns, world.w), GridSpan(m_builtSize.y, m_rows, world.h)});
}

void CMML_Domination::Update()
{
    if (!m_lines || !m_element)
        return;
    const bool changed = TakeGridChange(BattleDominationGrid());
    const TPointI size = m_element->MapSize();
    if (changed || size.x != m_builtSize.x || size.y != m_builtSize.y)
    {
        Rebuild();
        return;
    }
    const TPointI origin = m_element->MapOrigin();
    m_lines->SetPosition(origin.x, origin.y);
}
