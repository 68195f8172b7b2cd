/*
 * Shows the state of supply in three forms: gauge icons along the roads, a texture over the
 * terrain with one texel per supply cell, and lines and circles for developers. The icons are
 * placed once and hidden; later updates choose which of them show by the camera's level, the
 * segment's side and whether it is supplied. The texture is computed in memory first and then
 * handed to the terrain if the graphics are there. Both meet in the overlay update, which rebuilds
 * the texture when the view's switches differ from those it was last built with.
 */
#include "Game/Logistics/SupplyDisplay.h"

#include "DevTools/DebugDrawMgr.h"
#include "Game/DominationGrid.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_SupplyHolder.h"
#include "Game/Game.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/SupplyNetwork.h"
#include "Graphics/Camera.h"
#include "Graphics/Device3D.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/Visual/VI_Sprite2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/GWATerrain.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>

namespace
{
// The icon's gauge: full at 2, its level twice the fill ratio, nothing drawn below it, normal
// brightness.
constexpr float kGaugeFull = 2.0f;
constexpr float kGaugeFloor = 0.0f;
constexpr float kGaugeBrightness = 1.0f;
constexpr int32_t kTerrainAddOn = 0;
// The developer page: where its lines start and how far apart; the colours of the sides and of
// the roads by index.
constexpr int32_t kTraceX = 10;
constexpr int32_t kTraceTop = 120;
constexpr int32_t kTraceLine = 14;
constexpr uint32_t kTraceColour = 0xFFFFFFFFu;
constexpr uint32_t kSideColours[3] = {0xFF40FF40u, 0xFFFF4040u, 0xFFC0C0C0u};
constexpr uint32_t kRoadColours[8] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u,
                                      0xFFFF00FFu, 0xFF00FFFFu, 0xFFFF8000u, 0xFF8000FFu};

// Every side but 0 and 1 takes the third colour, so no value can index past the table.
uint32_t SideColour(int32_t side)
{
    return kSideColours[side == 0 || side == 1 ? side : 2];
}

// The colour with its red, green and blue scaled by `factor` (0..1).
uint32_t Dimmed(uint32_t colour, float factor)
{
    // Each channel is cut to a whole number and the alpha is kept: 0xFF40FF40 at 0.5 becomes
    // 0xFF207F20. A factor above 1 could carry a channel into its neighbour.
    const auto channel = [&](int shift)
    { return static_cast<uint32_t>(static_cast<float>((colour >> shift) & 0xFFu) * factor) << shift; };
    return (colour & 0xFF000000u) | channel(16) | channel(8) | channel(0);
}

// Null for a node without an entity and for an entity that is not a supply holder; callers count
// on that to skip it.
const CGE_SupplyHolder* HolderOf(const TRoadNode* node)
{
    if (!node || !node->entity)
        return nullptr;
    return dynamic_cast<const CGE_SupplyHolder*>(node->entity->gameEntity.get());
}

CGWA_Terrain* Terrain()
{
    return g_pGRWorld ? dynamic_cast<CGWA_Terrain*>(g_pGRWorld->FindAddOn(kTerrainAddOn)) : nullptr;
}
} // namespace

CSupplyDisplay::CSupplyDisplay() = default;

CSupplyDisplay::~CSupplyDisplay()
{
    ReleaseTexture();
    // Only the world that made the sprites may be asked to remove them. Once it is gone or
    // replaced by another, the pointers are left untouched.
    const bool worldRuns = g_pGRWorld && g_pGRWorld == m_iconWorld;
    for (std::vector<TRoadSupplyIcon>& road : m_roads)
        for (TRoadSupplyIcon& icon : road)
            if (icon.sprite && worldRuns)
                KillVisual(icon.sprite);
}

// --- road icons ---

void CSupplyDisplay::AddRoad(const std::vector<TRoadEdge*>& edges, const TRoadNode* start)
{
    std::vector<TRoadSupplyIcon> icons;
    const TRoadNode* entering = start;
    // Runs on from edge to edge, so the icons keep their spacing over the whole road. With a
    // spacing of 4, an edge of 6 points gets icons at points 0 and 4, and the next edge gets its
    // first at the third point walked.
    int32_t counter = 0;
    for (const TRoadEdge* edge : edges)
    {
        if (!edge)
            continue;
        // The walk enters each edge at the node the previous one left by.
        const bool reversed = entering && edge->b == entering && edge->a != entering;
        // An edge without points adds no icon, but the walk still passes through it to its far
        // node.
        const auto count = static_cast<int32_t>(edge->points.size());
        for (int32_t k = 0; k < count; ++k)
        {
            // A reversed edge is walked from its last point: with 10 points, k = 0 stands for
            // point 9. The stored index always counts from the start of the polyline.
            if (counter == 0)
                icons.push_back({edge, reversed ? count - 1 - k : k, nullptr, 0, 0.0f});
            counter = (counter + 1) % kIconSpacing;
        }
        entering = reversed ? edge->a : edge->b;
    }
    m_roads.push_back(std::move(icons));
}

void CSupplyDisplay::CreateRoadIcons(CSupplyNetwork& network)
{
    if (m_created)
        return;
    // Set before the checks below, so a call that finds no roads is not repeated either.
    m_created = 1;
    // Forgets the level last applied, so that the next overlay update goes through the new icons
    // without being forced.
    m_level = kNoLevel;
    const CRoadNetwork* roads = network.Context().roads;
    if (!roads)
        return;
    // An edge can belong to several connections; FillRatio adds up the holders of them all.
    for (const auto& connection : roads->Connections())
        for (const TRoadEdge* edge : connection->edges)
            m_connectionsOf[edge].push_back(connection.get());
    // Notes the edges that some link walks. The others become roads of one edge each, walked from
    // node A.
    std::unordered_map<const TRoadEdge*, bool> linked;
    for (const auto& link : roads->Links())
    {
        AddRoad(link->edges, link->start);
        for (const TRoadEdge* edge : link->edges)
            linked[edge] = true;
    }
    for (const auto& edge : roads->Edges())
        if (!linked.count(edge.get()))
            AddRoad({edge.get()}, edge->a);

    const CAspectMgr* aspects = g_pGame ? g_pGame->Aspects() : nullptr;
    const TAspect* aspect = aspects ? aspects->Find(kIconAspect) : nullptr;
    // Leaves the icon records in place without sprites; ShowIcon still keeps their shown and fill
    // values.
    if (!g_pGRWorld || !aspect)
        return;
    m_iconWorld = g_pGRWorld;
    for (std::vector<TRoadSupplyIcon>& road : m_roads)
        for (TRoadSupplyIcon& icon : road)
        {
            icon.sprite = g_pGRWorld->CreateSprite2D(*aspect, kIconBlock, kIconImage, nullptr);
            if (!icon.sprite)
                continue;
            // The index was taken from this polyline in AddRoad, so the polyline must not have
            // become shorter since then.
            icon.sprite->SetPosition(icon.segment->points[static_cast<size_t>(icon.point)]);
            icon.sprite->SetAlpha(kIconAlpha);
            // Hidden until an overlay update has decided about the icon.
            icon.sprite->visible = 0;
        }
}

int32_t CSupplyDisplay::CameraLevel(float cameraHeight)
{
    int32_t level = 0;
    // Counts the thresholds at or below the height, which needs them in rising order. With
    // thresholds 10, 20 and 30, a height of 20 gives level 2.
    for (const float start : kCameraLevels)
    {
        if (start > cameraHeight)
            break;
        ++level;
    }
    return level;
}

// Divides the summed supplies by the summed capacity, so large holders weigh more: 100 of 100 and
// 0 of 300 give 0.25, not 0.5. A holder at the end of two of the segment's connections counts
// twice. A segment in no connection gives 0.
float CSupplyDisplay::FillRatio(const TRoadEdge& segment) const
{
    const auto found = m_connectionsOf.find(&segment);
    if (found == m_connectionsOf.end())
        return 0.0f;
    float supplies = 0.0f, capacity = 0.0f;
    for (const TRoadConnection* connection : found->second)
        for (const TRoadNode* end : {connection->start, connection->end})
            if (const CGE_SupplyHolder* holder = HolderOf(end))
            {
                supplies += holder->supplies;
                capacity += holder->capacity;
            }
    // Holders without capacity hold nothing to show: an empty crate, never a division by zero.
    return capacity > 0.0f ? supplies / capacity : 0.0f;
}

void CSupplyDisplay::ShowIcon(TRoadSupplyIcon& icon, bool shown, float fill)
{
    // The state is stored before the sprite is looked at, so it is right for icons without one as
    // well.
    icon.shown = shown ? 1 : 0;
    icon.fill = shown ? fill : 0.0f;
    if (!icon.sprite)
        return;
    // A hidden icon keeps its old gauge. A shown one gets it anew: a fill of 0.25 sets the level
    // to 0.5 of 2.
    icon.sprite->visible = icon.shown;
    if (shown)
        icon.sprite->SetGauge(kGaugeFull, fill * kGaugeFull, kGaugeFloor, kGaugeBrightness);
}

void CSupplyDisplay::UpdateRoadOverlay(CSupplyNetwork& network, bool force, float cameraHeight, bool wanted)
{
    const int32_t level = CameraLevel(cameraHeight);
    // Only a change of level is noticed here. After a change of supplies, sides or the routes
    // switch the caller has to pass `force`, or the icons keep their old state.
    if (!force && level == m_level)
        return;
    m_level = level;
    // One icon in mask + 1 may show: each one at level 0, every second at level 1, every eighth at
    // level 3.
    const uint32_t mask = level > 0 ? (1u << level) - 1u : 0u;
    const int32_t localSide = network.Context().localSide;
    for (std::vector<TRoadSupplyIcon>& road : m_roads)
    {
        // Starts afresh for each road, so a road's first icon is a candidate at every level,
        // however short the road.
        uint32_t counter = 0;
        for (TRoadSupplyIcon& icon : road)
        {
            const TRoadEdge& segment = *icon.segment;
            const bool shown =
                counter == 0 && wanted && segment.side == localSide && segment.supplied && level <= kMaxIconLevel;
            ShowIcon(icon, shown, shown ? FillRatio(segment) : 0.0f);
            // Advances for hidden icons too. The candidates thus depend on their place in the road
            // alone, and those of a higher level are among those of the lower one.
            counter = counter == mask ? 0 : counter + 1;
        }
    }
}

void CSupplyDisplay::UpdateRoadOverlay(CSupplyNetwork& network, bool force)
{
    const CVisualizationMgr* view = g_pVisualizationMgr;
    // Without a visualization manager the default flags stand in for the switches.
    const TSupplyViewFlags flags =
        view ? TSupplyViewFlags{view->showSupplyLayer != 0, view->showDomination != 0} : TSupplyViewFlags{};
    // A view switch changed without the header telling: the texture follows it here.
    if (m_textureBuilt && !(flags == m_flags))
    {
        UpdateTexture(network, flags);
        // The changed switches also refresh the icons, even at the same camera level.
        force = true;
    }
    const float height = g_pGRWorld ? g_pGRWorld->Camera().ZoomScale() : 0.0f;
    // The crates along the roads are the supply routes: the view's routes switch shows them.
    UpdateRoadOverlay(network, force, height, !view || view->showSupplyRoutes != 0);
}

// --- texture ---

int32_t CSupplyDisplay::TextureSide(int32_t cells)
{
    // The smallest power of two that holds the cells: 100 gives 128, 128 stays 128, and 0 gives 1.
    // The limit in the loop keeps the shift from overflowing the signed value.
    int32_t side = 1;
    while (side < cells && side < (1 << 30))
        side <<= 1;
    return side;
}

uint32_t CSupplyDisplay::Texel(int32_t localSide, int32_t dominationSide, uint16_t own, uint16_t other,
                               TSupplyViewFlags flags)
{
    // With the domination view off, blue and red are both full; with it on, at most one of them
    // is, blue for the local side's ground and red for the other side's.
    uint32_t blue = 255, red = 255;
    if (flags.domination)
    {
        // Without this test a local side of 2 would look for side 1 - 2 = -1 as its opponent. A
        // local side that is neither 0 nor 1 leaves both channels at 0.
        const bool realSide = localSide == 0 || localSide == 1;
        blue = realSide && dominationSide == localSide ? 255u : 0u;
        red = realSide && dominationSide == 1 - localSide ? 255u : 0u;
    }
    uint32_t green = 0, alpha = 0;
    if (flags.supplies && own != 0)
    {
        // The local side's word is scaled down to at most 208: 65535 gives 208 and 32768 gives
        // 104. It goes to alpha where the other side has access too, and to green where it has
        // not.
        const uint32_t value = ((uint32_t{own} * 208u) / 256u + 48u) / 256u;
        if (other != 0)
            alpha = value;
        else
            green = value;
    }
    return alpha << 24 | red << 16 | green << 8 | blue;
}

void CSupplyDisplay::UpdateTexture(CSupplyNetwork& network, TSupplyViewFlags flags)
{
    const CSupplyGrid& grid = network.grid;
    const int32_t across = grid.CellsAcross(), down = grid.CellsDown();
    // Recorded before the exit for an empty grid, so the overlay update does not see a difference
    // in the flags and build again on each call.
    m_flags = flags;
    m_textureBuilt = 1;
    ++m_builds;
    if (across <= 0 || down <= 0)
    {
        m_texels.clear();
        m_width = m_height = 0;
        return;
    }
    m_width = TextureSide(across);
    m_height = TextureSide(down);
    // Texels past the last cell across or down have no cell: they stay 0 and show nothing.
    m_texels.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height), 0u);
    const TSupplyContext& context = network.Context();
    const int32_t localSide = context.localSide;
    // A local side other than 1 is read as side 0 here, which makes side 1 the other one.
    const int32_t otherSide = localSide == 1 ? 0 : 1;
    const uint16_t* ownWords = grid.AccessibilityWords(localSide == 1 ? 1 : 0);
    const uint16_t* otherWords = grid.AccessibilityWords(otherSide);
    const TRectF& map = grid.MapRect();
    const TSupplyCellRange& range = grid.PlayingRange();
    // Cuts the playing range to the grid, with both ends included. Cells outside the range keep
    // the 0 texels set above.
    const int32_t firstX = std::max(0, range.firstX), firstY = std::max(0, range.firstY);
    const int32_t lastX = std::min(across - 1, range.lastX), lastY = std::min(down - 1, range.lastY);
    for (int32_t y = firstY; y <= lastY; ++y)
        for (int32_t x = firstX; x <= lastX; ++x)
        {
            // Words are stored in rows of `across`, texels in rows of the rounded-up width: with
            // 100 cells across and a width of 128, cell (5, 2) is word 205 and texel 261.
            const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(across) + static_cast<size_t>(x);
            // Domination is asked at the cell's middle, half a cell in from its corner.
            const float cx = map.x + (static_cast<float>(x) + 0.5f) * CSupplyGrid::kCellSize;
            const float cy = map.y + (static_cast<float>(y) + 0.5f) * CSupplyGrid::kCellSize;
            // Side 2 matches neither player, so without a domination grid the domination view
            // tints nothing.
            const int32_t side = context.domination ? context.domination->GetSideAt(cx, cy) : 2;
            const uint16_t own = ownWords ? ownWords[cell] : 0;
            const uint16_t other = otherWords ? otherWords[cell] : 0;
            m_texels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
                Texel(localSide, side, own, other, flags);
        }
    // Comes last and may do nothing; the texels are complete without any graphics.
    Upload(network);
}

void CSupplyDisplay::UpdateTexture(CSupplyNetwork& network)
{
    const CVisualizationMgr* view = g_pVisualizationMgr;
    UpdateTexture(network,
                  view ? TSupplyViewFlags{view->showSupplyLayer != 0, view->showDomination != 0} : TSupplyViewFlags{});
}

void CSupplyDisplay::Upload(const CSupplyNetwork& network)
{
    CTexBlockMgr* blocks = g_pGraphicsMgr ? g_pGraphicsMgr->TexBlocks() : nullptr;
    CGWA_Terrain* terrain = Terrain();
    if (!blocks || !g_pDevice3D || !terrain || m_texels.empty())
        return;
    // Made at the first upload that has graphics to go to, and used again by later ones.
    if (!m_overlay)
        m_overlay = std::make_unique<CGridOverlay>();
    const TRectF& map = network.grid.MapRect();
    m_overlay->rect = map;
    uint32_t* pixels = m_overlay->GetTexture(*blocks, m_width, m_height);
    TTexEntry* picture = m_overlay->Picture();
    if (!pixels || !picture || !picture->block)
        return;
    // Writes m_width * m_height texels, the size asked of GetTexture above, and has to come before
    // the image is uploaded.
    std::copy(m_texels.begin(), m_texels.end(), pixels);
    picture->block->UploadImage(*g_pDevice3D);
    // The terrain keeps pointing at this block, as ReleaseTexture relies on, so the overlay must
    // not go before the terrain has let go of it.
    terrain->SetSupplyOverlay(picture->block, map.x, map.y, CSupplyGrid::kCellSize);
}

void CSupplyDisplay::ReleaseTexture()
{
    // The terrain's overlay is cleared only when it is still this display's block; one set by
    // somebody else stays.
    if (CGWA_Terrain* terrain = Terrain();
        terrain && m_overlay && m_overlay->Picture() && terrain->SupplyOverlay() == m_overlay->Picture()->block)
        terrain->SetSupplyOverlay(nullptr, 0.0f, 0.0f, 0.0f);
    // Destroyed only after the terrain has been detached from its block.
    m_overlay.reset();
}

// --- developer page ---

void CSupplyDisplay::DrawTrace(CSupplyNetwork& network, CDebugDrawMgr& debug, const TVec3* cursorGround,
                               float nextGenerationIn, uint32_t frame)
{
    if (!debug.TraceOn(TRACE_SUPPLIES))
        return;
    int32_t y = kTraceTop;
    // Prints one line and moves `y` down, so the lines left out below leave no gaps.
    const auto line = [&](auto... args)
    {
        debug.DebugText(kTraceX, y, kTraceColour, args...);
        y += kTraceLine;
    };
    const CSupplyGrid& grid = network.grid;
    if (cursorGround && grid.CellsAcross() > 0 && grid.CellsDown() > 0)
    {
        int32_t column = 0, row = 0;
        grid.CellOfPos(cursorGround->x, cursorGround->y, column, row);
        const TRectF& map = grid.MapRect();
        const float x0 = map.x + static_cast<float>(column) * CSupplyGrid::kCellSize;
        const float y0 = map.y + static_cast<float>(row) * CSupplyGrid::kCellSize;
        const uint16_t allies = grid.Word(0, column, row), axis = grid.Word(1, column, row);
        line("Cell index: (%i,%i)", column, row);
        line("Cell pos:   (%.0f,%.0f) (%.0f,%.0f)", static_cast<double>(x0), static_cast<double>(y0),
             static_cast<double>(x0 + CSupplyGrid::kCellSize), static_cast<double>(y0 + CSupplyGrid::kCellSize));
        // The words run from 0 to 65535, the latter shown as 100%.
        line("ALLIES supply accesibility: %i (%.0f%%)", static_cast<int>(allies), allies * 100.0 / 65535.0);
        line("AXIS supply accesibility: %i (%.0f%%)", static_cast<int>(axis), axis * 100.0 / 65535.0);
    }
    line("Time to next supply generation: %.0f game secs", static_cast<double>(nextGenerationIn));
    line("Total supplies acquired by cities: %.2f", static_cast<double>(network.CitiesAcquired()));
    if (debug.Option(DBGOPT_SUPPLY_HOLDERS))
        TraceHolders(network, debug);
    // Rebuilds the texture on each traced call while the option is on.
    if (debug.Option(DBGOPT_SUPPLY_REFRESH))
        UpdateTexture(network);
    TraceRoads(network, debug, frame);
}

void CSupplyDisplay::TraceHolders(const CSupplyNetwork& network, CDebugDrawMgr& debug) const
{
    if (!g_pGraphicsMgr)
        return;
    const float width = static_cast<float>(g_pGraphicsMgr->Device().BackBufferWidth());
    const float height = static_cast<float>(g_pGraphicsMgr->Device().BackBufferHeight());
    // Each holder's figures stand at its place.
    const CDebugDrawMgr::CAnchored anchored(debug);
    for (const CEnt* place : network.Holders())
    {
        const auto* holder = place ? dynamic_cast<const CGE_SupplyHolder*>(place->gameEntity.get()) : nullptr;
        float sx = 0.0f, sy = 0.0f;
        // Only the holders on the screen.
        if (!holder || !g_pGraphicsMgr->WorldToScreenF(place->position, sx, sy) || sx < 0.0f || sy < 0.0f ||
            sx >= width || sy >= height)
            continue;
        const int32_t side = holder->side;
        // Held to 0..1 because Dimmed needs a factor in that range: the circle's colour runs from
        // half strength when empty to full strength at capacity.
        const float ratio =
            holder->capacity > 0.0f ? std::clamp(holder->supplies / holder->capacity, 0.0f, 1.0f) : 0.0f;
        // An empty holder keeps a faint circle.
        debug.AddDebugCircle3D(1000.0f, place->position, 24, Dimmed(SideColour(side), 0.5f + ratio * 0.5f));
        // A producer gets seven rings, from 2000 to 9200 in steps of 1200; the fifth, at 6800, has
        // the producing side's colour.
        if (holder->producer)
            for (int32_t i = 0; i < 7; ++i)
                debug.AddDebugCircle3D(2000.0f + 1200.0f * static_cast<float>(i), place->position, 32,
                                       i == 4 ? SideColour(holder->producingSide) : 0x80FFFFFFu);
        const int32_t x = static_cast<int32_t>(sx), y = static_cast<int32_t>(sy);
        debug.DebugText(x, y, SideColour(side), "%0.f/%0.f", static_cast<double>(holder->supplies),
                        static_cast<double>(holder->capacity));
        // Printed one line below the stock figures. A gain gets its plus sign from the format, a
        // loss brings its own minus, and 0 or a missing road node prints nothing.
        const float gain = holder->roadNode ? holder->roadNode->gain : 0.0f;
        if (gain > 0.0f)
            debug.DebugText(x, y + kTraceLine, SideColour(side), "+%0.f", static_cast<double>(gain));
        else if (gain < 0.0f)
            debug.DebugText(x, y + kTraceLine, SideColour(side), "%0.f", static_cast<double>(gain));
    }
}

void CSupplyDisplay::TraceRoads(const CSupplyNetwork& network, CDebugDrawMgr& debug, uint32_t frame) const
{
    const CRoadNetwork* roads = network.Context().roads;
    if (!roads)
        return;
    if (debug.Option(DBGOPT_SUPPLY_ROADS))
    {
        uint32_t index = 0;
        for (const auto& link : roads->Links())
        {
            // Runs through 0 to 7 as the frames go by, which fades a link from full strength to
            // 0.125 and then starts again. Links next to each other in the list are one step
            // apart.
            const uint32_t phase = (frame + index) & 7u;
            if (link->start && link->end)
                debug.AddDebugLine3D(link->start->position, link->end->position,
                                     Dimmed(kRoadColours[index & 7u], 1.0f - static_cast<float>(phase) * 0.125f));
            // Counts links without a start or end as well, so the colour of a link follows its
            // place in the list.
            ++index;
        }
    }
    // Joins each road node to the entity that stands for it, which shows how far apart the two
    // lie.
    if (debug.Option(DBGOPT_SUPPLY_NODES))
        for (const auto& node : roads->Nodes())
            if (node->entity)
                debug.AddDebugLine3D(node->position, node->entity->position, 0xFFFFFFFFu);
}
