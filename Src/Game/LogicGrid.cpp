/*
 * Divides the map into cells and files entities, road nodes, roads and fortress zones in them, so
 * that searches by place visit a few cells instead of the whole battle. Init must come first,
 * since it makes the cells and drops whatever was filed before. Entities are then kept up to date
 * through UpdateEntity and RemoveEntity, which rely on the cell range stored in the entity itself
 * to find its old cells. Queries turn a point and radius into a cell range, walk its cells and
 * test the real distance, because a cell range is a rectangle and reaches beyond the circle. The
 * grid holds plain pointers and owns none of the filed objects.
 */
#include "Game/LogicGrid.h"

#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Logistics/RoadNetwork.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/Logistics/TerrainMap.h"
#include "Game/SaveStream.h"
#include "Graphics/GraphicsMgr.h"
#include "Graphics/Image.h"
#include "Graphics/TexBlockMgr.h"
#include "Graphics/World/GRWorldDevice.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

namespace
{
float DistanceSq(const CEnt& entity, float x, float y)
{
    const float dx = entity.position.x - x, dy = entity.position.y - y;
    return dx * dx + dy * dy;
}

float OwnRadius(const CEnt& entity)
{
    return entity.gameEntity ? entity.gameEntity->radius : 0.0f;
}

// A cell lists its entities by id, not by when they came into it: a loaded game, which files them
// all anew, then finds them in the order the game it was saved from does.
void InsertById(std::vector<CEnt*>& list, CEnt* entity)
{
    // The list must already be sorted by id for this binary search to work, so entities should
    // enter a cell list through here alone. For ids 3, 7 and 9, id 8 goes in before 9.
    const auto at = std::upper_bound(list.begin(), list.end(), entity,
                                     [](const CEnt* a, const CEnt* b) { return a->Id() < b->Id(); });
    list.insert(at, entity);
}

void EraseFirst(std::vector<CEnt*>& list, const CEnt* entity)
{
    const auto found = std::find(list.begin(), list.end(), entity);
    if (found != list.end())
        list.erase(found);
}

TGridCellRange StoredRange(const CEnt& entity)
{
    const TEntCellRange& r = entity.cellRange;
    return {r.firstColumn, r.firstRow, r.lastColumn, r.lastRow};
}

void StoreRange(CEnt& entity, const TGridCellRange& range)
{
    // The trailing 1 sets the filed flag, which tells UpdateEntity and RemoveEntity that the range
    // is really occupied.
    entity.cellRange = {range.firstColumn, range.firstRow, range.lastColumn, range.lastRow, 1};
}

// Kinds 1 to 20 but 10 (crossroads) have a list; the others are never filed.
bool IsFiledKind(int32_t kind)
{
    return kind >= ENT_GROUP && kind <= ENT_EXPLORER && kind != ENT_CROSSROAD;
}
} // namespace

// --- the overlay ---

uint32_t* CGridOverlay::GetTexture(CTexBlockMgr& blocks, int32_t width, int32_t height)
{
    // The picture is made again when the size or the block manager changes; otherwise the same
    // pixel buffer is returned, with what was last written to it. Release has to run before the
    // new size is stored, because it resets both size fields and still needs the old manager to
    // give the picture back. A width or height of 0 leaves no picture and returns null.
    if (width != m_width || height != m_height || m_blocks != &blocks)
    {
        Release();
        m_width = width;
        m_height = height;
        if (width > 0 && height > 0)
        {
            m_blocks = &blocks;
            m_picture = blocks.CreateDynamicBlock("Suplies Texture", static_cast<uint32_t>(width),
                                                  static_cast<uint32_t>(height));
        }
    }
    if (!m_picture)
        return nullptr;
    if (!m_picture->image)
    {
        m_picture->image = std::make_unique<TImage>();
        m_picture->image->Allocate(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), 0);
    }
    return m_picture->image->pixels.data();
}

void CGridOverlay::Draw(CGRWorldDevice& device) const
{
    if (m_picture)
        device.DrawOverlayQuad(*m_picture, rect, kDrawHeight);
}

void CGridOverlay::Release()
{
    // The picture belongs to the manager that made it, so it is handed back there rather than
    // deleted.
    if (m_picture && m_blocks)
        m_blocks->ReleaseTexture(m_picture);
    m_picture = nullptr;
    m_blocks = nullptr;
    m_width = m_height = 0;
}

// --- geometry and filing ---

int32_t CLogicGrid::Init(const TRectF& mapRect)
{
    // The new cells replace the old ones, so roads, nodes and zones have to be filed again. The
    // ranges stored in entities lie outside the grid and are not reset here.
    m_geometry.Init(mapRect);
    // The allocation reports failure with null instead of throwing; the geometry is then cleared
    // so that it describes no cells that do not exist.
    m_cells.reset(new (std::nothrow) TLogicCell[static_cast<size_t>(m_geometry.CellCount())]);
    if (!m_cells)
        m_geometry.Clear();
    m_overlay.rect = mapRect;
    return 0;
}

int32_t CLogicGrid::Init(const CTerrainMap& map)
{
    return Init(map.Rect());
}

int32_t CLogicGrid::FileRoadNodes(const CLogicRoadSource& roads)
{
    for (size_t i = 0; i < roads.NodeCount(); ++i)
    {
        TVec2 position;
        const TRoadNode* node = roads.Node(i, position);
        // A node outside the map has no cell and is skipped. Nothing checks for repeats, so a
        // second call without Init would list the nodes twice.
        if (TLogicCell* cell = GetCell(position.x, position.y))
            cell->roadNodes.push_back(node);
    }
    return 0;
}

int32_t CLogicGrid::FileRoads(const CLogicRoadSource& roads)
{
    for (size_t road = 0; road < roads.RoadCount(); ++road)
    {
        const TRoadEdge* edge = roads.Road(road);
        // A road is listed in the cells its points fall in, once per cell however many points lie
        // there. A cell that a segment merely crosses, with no point inside, does not list the
        // road.
        for (size_t point = 0; point < roads.RoadPointCount(road); ++point)
        {
            const TVec2 p = roads.RoadPoint(road, point);
            TLogicCell* cell = GetCell(p.x, p.y);
            if (cell && std::find(cell->roads.begin(), cell->roads.end(), edge) == cell->roads.end())
                cell->roads.push_back(edge);
        }
    }
    return 0;
}

bool CLogicGrid::GetCellOfPos(float x, float y, int32_t& column, int32_t& row) const
{
    return m_geometry.GetCellOfPos(x, y, column, row);
}

TLogicCell* CLogicGrid::GetCell(float x, float y)
{
    int32_t column = 0, row = 0;
    return m_geometry.GetCellOfPos(x, y, column, row) ? &m_cells[m_geometry.Index(column, row)] : nullptr;
}

const TLogicCell* CLogicGrid::GetCell(float x, float y) const
{
    return const_cast<CLogicGrid*>(this)->GetCell(x, y);
}

TGridCellRange CLogicGrid::GetCellRange(float x, float y, float radius) const
{
    return m_geometry.GetCellRange(x, y, radius);
}

TLogicCell* CLogicGrid::Cell(int32_t column, int32_t row)
{
    if (column < 0 || column >= m_geometry.Columns() || row < 0 || row >= m_geometry.Rows())
        return nullptr;
    return &m_cells[m_geometry.Index(column, row)];
}

const TLogicCell* CLogicGrid::Cell(int32_t column, int32_t row) const
{
    return const_cast<CLogicGrid*>(this)->Cell(column, row);
}

// Null means that the kind is not filed. UpdateEntity and RemoveEntity use the result unchecked,
// so IsFiledKind must be tested before and must agree with the ranges here whenever a kind is
// added.
std::vector<CEnt*>* CLogicGrid::GetListForKind(TLogicCell& cell, int32_t kind)
{
    if (kind >= ENT_GROUP && kind <= ENT_BATTALION)
        return &cell.units;
    if (IsConstructionKind(kind))
        return &cell.constructions;
    if (kind == ENT_MINEFIELD)
        return &cell.minefields;
    if (kind >= ENT_AIRGROUP && kind <= ENT_EXPLORER)
        return &cell.others;
    return nullptr;
}

const std::vector<CEnt*>* CLogicGrid::GetListForKind(const TLogicCell& cell, int32_t kind)
{
    return GetListForKind(const_cast<TLogicCell&>(cell), kind);
}

bool CLogicGrid::IsConstructionKind(int32_t kind)
{
    // This depends on the order of the ENT_ values: a new kind placed inside one of the two runs
    // becomes a construction.
    return (kind >= ENT_CITY && kind <= ENT_BRIDGE_HEAVY) || (kind >= ENT_HEADQUARTER && kind <= ENT_BUNKER);
}

void CLogicGrid::EraseFromStoredRange(CEnt& entity, int32_t kind)
{
    // The stored range is used, not the position, because the entity has usually moved by now and
    // its old cells could not be worked out from where it stands. The kind must be the one it was
    // filed under, or the wrong lists are searched.
    const TGridCellRange stored = StoredRange(entity);
    for (int32_t row = stored.firstRow; row <= stored.lastRow; ++row)
        for (int32_t column = stored.firstColumn; column <= stored.lastColumn; ++column)
            if (TLogicCell* cell = Cell(column, row))
                EraseFirst(*GetListForKind(*cell, kind), &entity);
}

// Refiles an entity after it moved or its radius changed, and does nothing while its cell range
// stays the same, so it is cheap to call often. Example: a unit going from columns 2 to 3 to
// columns 3 to 4 of one row is erased from cells 2 and 3, then inserted into 3 and 4.
void CLogicGrid::UpdateEntity(CEnt& entity)
{
    const int32_t kind = entity.kind;
    if (m_geometry.CellCount() == 0 || !IsFiledKind(kind))
        return;
    const bool filed = entity.cellRange.filed != 0;
    TGridCellRange range;
    if (OwnRadius(entity) > 0.0f)
    {
        range = GetCellRange(entity.position.x, entity.position.y, OwnRadius(entity));
        if (filed && range == StoredRange(entity))
            return;
    }
    else
    {
        int32_t column = 0, row = 0;
        // An entity without a radius whose position has no cell stays filed where it was last.
        if (!GetCellOfPos(entity.position.x, entity.position.y, column, row))
            return;
        range = {column, row, column, row};
        // A unit whose radius fell to 0 leaves every cell of its old square, not only the last.
        if (filed && range == StoredRange(entity))
            return;
    }
    // Erasing must come before StoreRange below, which overwrites the only record of the old
    // cells.
    if (filed)
        EraseFromStoredRange(entity, kind);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            InsertById(*GetListForKind(*Cell(column, row), kind), &entity);
    StoreRange(entity, range);
}

void CLogicGrid::RemoveEntity(CEnt& entity)
{
    if (!entity.cellRange.filed || !IsFiledKind(entity.kind))
        return;
    // This has to run while the filed range is still stored, since the entity's pointer would
    // otherwise remain in the cells after it is gone.
    EraseFromStoredRange(entity, entity.kind);
    // Unfiled, so that placing it again files it even where it stood.
    entity.cellRange.filed = 0;
}

// --- queries ---

void CLogicGrid::FindUnitsInRadius(const CEnt* excluded, float radius, int32_t kind, int32_t side, bool exact, float x,
                                   float y, std::vector<CEnt*>& out) const
{
    // Appends to `out` without clearing it; -1 as kind or side accepts any. A unit with a radius
    // is filed in the cells around it as well, so one whose centre lies outside this range can
    // still be met here.
    const TGridCellRange range = GetCellRange(x, y, radius);
    // A unit filed in this one cell alone cannot be met twice: only a list that came in with
    // units, or a unit spread over several cells, needs the search for one already taken.
    const bool startedEmpty = out.empty();
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            for (CEnt* unit : Cell(column, row)->units)
            {
                // The tests read the entity before its game entity: most units of a cell stand out
                // of reach, and the entity's own place answers for them.
                if ((kind != -1 && unit->kind != kind) || unit == excluded)
                    continue;
                if (exact && DistanceSq(*unit, x, y) > radius * radius)
                    continue;
                const CGameEntity* ge = unit->gameEntity.get();
                // A unit without a game entity has no side: it passes when any side will do and is
                // skipped when one is asked for.
                if ((side != -1 && (!ge || ge->side != side)) || (ge && ge->destroyed))
                    continue;
                if (!exact)
                {
                    // The inexact search measures to the unit's edge. With radius 100 and a unit
                    // of radius 20 at distance 110, the exact test fails (12100 > 10000) and this
                    // one passes (12100 <= 14400).
                    const float reach = radius + OwnRadius(*unit);
                    if (DistanceSq(*unit, x, y) > reach * reach)
                        continue;
                }
                const TEntCellRange& filed = unit->cellRange;
                const bool onlyHere = startedEmpty && filed.filed && filed.firstColumn == column &&
                                      filed.lastColumn == column && filed.firstRow == row && filed.lastRow == row;
                // The search starts from the back because a unit spread over neighbouring cells
                // was probably added a short while ago.
                if (onlyHere || std::find(out.rbegin(), out.rend(), unit) == out.rend())
                    out.push_back(unit);
            }
}

bool CLogicGrid::AnyBattalionInRadius(const CEnt* excluded, float radius, int32_t side, float x, float y) const
{
    // Radius 0 stands for no limit, so the distance test must then let the whole map through.
    const float reachSq = radius == 0.0f ? FLT_MAX : radius * radius;
    const TGridCellRange range = GetCellRange(x, y, radius);
    // Columns outer, rows inner: the one walk that goes this way.
    for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
        for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        {
            const std::vector<CEnt*>& units = Cell(column, row)->units;
            if (units.empty())
                continue;
            for (const CEnt* unit : units)
            {
                // The place first, read from the entity itself, as in FindUnitsInRadius.
                if (unit->kind != ENT_BATTALION || unit == excluded || !(DistanceSq(*unit, x, y) <= reachSq))
                    continue;
                // Unlike FindUnitsInRadius, a battalion without a game entity does not count here
                // even when any side will do.
                const CGameEntity* ge = unit->gameEntity.get();
                if (ge && (side == -1 || ge->side == side) && !ge->destroyed)
                    return true;
            }
        }
    return false;
}

void CLogicGrid::CollectConstructionsNear(float x, float y, std::vector<CEnt*>& out) const
{
    // Constructions are appended without a search for repeats, so one that is filed in several of
    // these cells appears once for each of them. Callers that count or change the results must
    // allow for that.
    const TGridCellRange range = GetCellRange(x, y, kConstructionSearchRadius);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            for (CEnt* construction : Cell(column, row)->constructions)
            {
                const float reach = kConstructionSearchRadius + OwnRadius(*construction);
                if (DistanceSq(*construction, x, y) <= reach * reach)
                    out.push_back(construction);
            }
}

bool CLogicGrid::AnyUnitInCellRange(float x, float y, float radius, const TGridCellRange& range) const
{
    // The caller's range is kept inside the grid.
    const int32_t firstColumn = std::max(range.firstColumn, 0), firstRow = std::max(range.firstRow, 0);
    const int32_t lastColumn = std::min(range.lastColumn, Columns() - 1);
    const int32_t lastRow = std::min(range.lastRow, Rows() - 1);
    // The radius and the cell range come separately, so a range smaller than the radius hides
    // units that are near enough. The limit itself is excluded: with radius 50, a unit exactly 50
    // away does not count.
    const float radiusSq = radius * radius;
    for (int32_t row = firstRow; row <= lastRow; ++row)
        for (int32_t column = firstColumn; column <= lastColumn; ++column)
            for (const CEnt* unit : Cell(column, row)->units)
                if (!(unit->gameEntity && unit->gameEntity->ignoredByCities) && DistanceSq(*unit, x, y) < radiusSq)
                    return true;
    return false;
}

void CLogicGrid::UpdateAdjacencyOf(CEnt& battalion) const
{
    CGameEntity* ge = battalion.gameEntity.get();
    if (battalion.kind != ENT_BATTALION || !ge)
        return;
    // The list is emptied before the radius is known, so that a radius of 0 leaves no old
    // neighbours behind. It also lets FindUnitsInRadius start from an empty list and skip most
    // searches for repeats. Only this battalion's list changes; its neighbours' lists need their
    // own call.
    ge->adjacentBattalions.clear();
    const float radius = g_dataTables.misc.adjacencyRadius * (ge->aiControlled ? kComputerAdjacencyFactor : 1.0f);
    // Without a radius nothing is adjacent (a search of radius 0 would scan the whole map).
    if (radius > 0.0f)
        FindUnitsInRadius(&battalion, radius, ENT_BATTALION, ge->side, true, battalion.position.x, battalion.position.y,
                          ge->adjacentBattalions);
}

void CLogicGrid::AddFortressZone(float x, float y, const TFortressZone* zone, float radius)
{
    // The zone goes into a rectangle of cells, so finding it in a cell does not prove that a point
    // there lies within the radius. The pointer is kept as it is: the zone must outlive the cells.
    const TGridCellRange range = GetCellRange(x, y, radius);
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            Cell(column, row)->fortressZones.push_back(zone);
}

// --- saved games ---

void CLogicGrid::Save(CSaveStream& stream) const
{
    // Only the overlay's flag is written, since the contents of the cells can be filed anew from
    // entities and roads.
    stream.WriteMarker();
    stream.WriteU8(m_overlay.flag);
    stream.WriteMarker();
}

int32_t CLogicGrid::Load(CSaveStream& stream, const TRectF& mapRect, const CLogicRoadSource* roads)
{
    // Init must come before the nodes are filed, because it throws the cells away. Of the roads,
    // this files the nodes only; the cells' road lists are filled by FileRoads.
    Init(mapRect);
    if (roads)
        FileRoadNodes(*roads);
    stream.ReadMarker();
    const uint8_t flag = stream.ReadU8();
    stream.ReadMarker();
    // A damaged part leaves the flag as a new grid has it.
    m_overlay.flag = stream.Failed() ? 0 : flag;
    return stream.Failed() ? 1 : 0;
}

namespace
{
// Hands `visit` every cell of the range, rows first to last, columns first to last in a row.
template <typename TVisit> void ForEachCellIn(const CLogicGrid& grid, const TGridCellRange& range, TVisit visit)
{
    for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
            if (const TLogicCell* cell = grid.Cell(column, row))
                visit(*cell);
}

float DistanceSq(float x, float y, float px, float py)
{
    return (px - x) * (px - x) + (py - y) * (py - y);
}
} // namespace

void CLogicGrid::FindRoadNodesInRadius(float x, float y, float radius, std::vector<const TRoadNode*>& out) const
{
    // The limit is included here, and a node sits in one cell, so nodes filed once are found once.
    const float radiusSq = radius * radius;
    ForEachCellIn(*this, GetCellRange(x, y, radius),
                  [&](const TLogicCell& cell)
                  {
                      for (const TRoadNode* node : cell.roadNodes)
                          if (DistanceSq(x, y, node->position.x, node->position.y) <= radiusSq)
                              out.push_back(node);
                  });
}

// Measures the points of the roads listed nearby and, where a point itself is no better than the
// best so far, the middle of the segment after it. Such a hit reports the segment's first point.
// Example: a road from (0, 0) to (100, 0), asked from (50, 10) with radius 40. Point 0 gives 2600,
// not below 1600, but the middle (50, 0) gives 100, so the answer is index 0 with a squared
// distance of 100.
bool CLogicGrid::FindNearestRoadPoint(float x, float y, float radius, TRoadPos& out, float* distanceSq) const
{
    float best = radius * radius;
    bool found = false;
    ForEachCellIn(*this, GetCellRange(x, y, radius),
                  [&](const TLogicCell& cell)
                  {
                      for (const TRoadEdge* road : cell.roads)
                      {
                          const std::vector<TVec3>& points = road->points;
                          for (size_t i = 0; i < points.size(); ++i)
                          {
                              float d = DistanceSq(x, y, points[i].x, points[i].y);
                              if (d >= best && i + 1 < points.size())
                                  d = DistanceSq(x, y, (points[i].x + points[i + 1].x) * 0.5f,
                                                 (points[i].y + points[i + 1].y) * 0.5f);
                              // The strict comparison keeps the first of equal finds, so a road
                              // met again in another cell changes nothing. It also leaves out a
                              // point lying exactly at the radius.
                              if (d < best)
                              {
                                  best = d;
                                  out = {const_cast<TRoadEdge*>(road), static_cast<int32_t>(i)};
                                  found = true;
                              }
                          }
                      }
                  });
    // This is written even when nothing was found, and then holds the squared radius, so the
    // return value has to be checked first.
    if (distanceSq != nullptr)
        *distanceSq = best;
    return found;
}

bool CLogicGrid::FindNearestRoadEnd(float x, float y, float radius, TRoadPos& out) const
{
    float best = radius * radius;
    bool found = false;
    ForEachCellIn(*this, GetCellRange(x, y, radius),
                  [&](const TLogicCell& cell)
                  {
                      for (const TRoadNode* node : cell.roadNodes)
                      {
                          // A node without a road cannot be turned into a road position, and
                          // front() on an empty list would be undefined.
                          if (node->links.empty() || node->edges.empty())
                              continue;
                          const float d = DistanceSq(x, y, node->position.x, node->position.y);
                          if (d >= best)
                              continue;
                          TRoadEdge* road = node->edges.front();
                          best = d;
                          found = true;
                          // A node at the road's `a` end is its first point, otherwise its last:
                          // on a road of 5 points that is index 0 or 4. A road without points
                          // would give -1, which is raised to 0 below.
                          out = {road, road->a == node ? 0 : static_cast<int32_t>(road->points.size()) - 1};
                          if (out.index < 0)
                              out.index = 0;
                      }
                  });
    return found;
}

bool CLogicGrid::PickRoadAtScreen(int32_t x, int32_t y, TRoadPos& out, bool* isEnd) const
{
    TVec3 ground, beside;
    // The second screen point is projected onto a level plane at the height of the first. Their
    // distance tells how much ground kRoadPickPixels cover at this zoom, and a slope beside the
    // cursor cannot distort it.
    if (!g_pGraphicsMgr || !g_pGraphicsMgr->ScreenToGround(static_cast<float>(x), static_cast<float>(y), ground) ||
        !g_pGraphicsMgr->ScreenToPlane(static_cast<float>(x + kRoadPickPixels), static_cast<float>(y), ground.z,
                                       beside))
        return false;
    const float dx = beside.x - ground.x, dy = beside.y - ground.y, dz = beside.z - ground.z;
    const float radius = std::sqrt(dx * dx + dy * dy + dz * dz) + kRoadPickMargin;
    return PickRoadNear(ground.x, ground.y, radius, out, isEnd);
}

bool CLogicGrid::PickRoadNear(float x, float y, float radius, TRoadPos& out, bool* isEnd) const
{
    // An end within its own radius wins even if another road point lies nearer. When none is found
    // `out` is still untouched, and the point search may fill it.
    const bool end = FindNearestRoadEnd(x, y, radius * kRoadEndPickFactor, out);
    if (isEnd != nullptr)
        *isEnd = end;
    return end || FindNearestRoadPoint(x, y, radius, out);
}

void SortRoadCandidates(std::vector<TRoadCandidate>& candidates)
{
    // Reversing before a stable sort puts the candidate collected last first among equal
    // distances. Collected as A 25, B 9, C 25, they are reversed to C, B, A and sorted to B, C, A.
    std::reverse(candidates.begin(), candidates.end());
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TRoadCandidate& a, const TRoadCandidate& b) { return a.distanceSq < b.distanceSq; });
}

bool CLogicGrid::FindNearestFreeRoadPoint(float x, float y, TRoadPos& out, uint8_t mask, CTerrainAttrMap& cells,
                                          TRoadPos& fallback, bool& fallbackSet)
{
    // `fallback` receives the nearest road point whether or not the way is free, while `out` is
    // written only for a free one. A false result can therefore still come with a usable fallback,
    // which fallbackSet tells.
    fallbackSet = false;
    const float reachSq = kFreeRoadReach * kFreeRoadReach;
    // The list is a member that keeps its memory between calls, so two searches on one grid must
    // not overlap.
    m_roadCandidates.clear();
    ForEachCellIn(*this, GetCellRange(x, y, kFreeRoadReach),
                  [&](const TLogicCell& cell)
                  {
                      for (const TRoadEdge* road : cell.roads)
                          for (size_t i = 0; i < road->points.size(); ++i)
                          {
                              const float d = DistanceSq(x, y, road->points[i].x, road->points[i].y);
                              if (d <= reachSq)
                                  m_roadCandidates.push_back({road, static_cast<int32_t>(i), d});
                          }
                  });
    if (m_roadCandidates.empty())
        return false;
    SortRoadCandidates(m_roadCandidates);
    const auto toPos = [](const TRoadCandidate& c) { return TRoadPos{const_cast<TRoadEdge*>(c.road), c.pointIndex}; };
    fallback = toPos(m_roadCandidates.front());
    fallbackSet = true;
    const TVec2 from{x, y};
    for (const TRoadCandidate& candidate : m_roadCandidates)
    {
        const TVec3& point = candidate.road->points[static_cast<size_t>(candidate.pointIndex)];
        // The candidates are sorted by distance, so the first free segment leads to the nearest
        // reachable point and the remaining, costlier tests are spared.
        if (cells.IsSegmentFree(from, {point.x, point.y}, mask, false, nullptr))
        {
            out = toPos(candidate);
            return true;
        }
    }
    return false;
}
