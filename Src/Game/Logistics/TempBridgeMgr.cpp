/*
 * Turns impassable water under a line into a crossing and back, and keeps each such bridge in a
 * numbered slot. BuildTemporaryBridge checks an order and Load checks a save, each by its own
 * limits, and both hand over to Place, which changes the cells and makes the models. What Place
 * records in TTempBridge is what RemoveTemporaryBridge closes, DestroyBattalionsOn searches and
 * Save writes. Place records only cells that read kFlagNoTrans, so Load needs a grid that still
 * shows water where the saved bridges stood. The preview keeps its own fixed set of models and
 * never changes the grid.
 */
#include "Game/Logistics/TempBridgeMgr.h"

#include "Base/Log.h"
#include "Game/CellFlagGrid.h"
#include "Game/DataTables.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/LogicGrid.h"
#include "Game/Logistics/TempBridgePreview.h"
#include "Game/Logistics/TerrainAttr.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/GRWorld.h"
#include "Graphics/World/TerrainHeights.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
// Two sample points closer than this on both axes are one point.
constexpr float kSamePoint = 1e-5f;
// A saved point: x, y and its cell index.
constexpr uint32_t kPointBytes = 12;
// The preview's tint when the placement is refused: red, opaque.
constexpr float kRefusedTint[4] = {1.0f, 0.0f, 0.0f, 1.0f};

bool Finite(const TVec2& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// A line of the battle's log (the log file when one is open, else standard error).
template <typename... TArgs> void LogBridge(const char* format, TArgs... args)
{
    std::fprintf(LogFile() ? LogFile() : stderr, format, args...);
}

bool SamePoint(const TVec2& a, const TVec2& b)
{
    return std::fabs(a.x - b.x) < kSamePoint && std::fabs(a.y - b.y) < kSamePoint;
}

// The grid index of the cell under a point, or -1 off the grid.
int64_t CellIndexAt(const TCellFlagGrid& grid, const TVec2& at)
{
    const TPointI cell = grid.WorldToCell(at.x, at.y);
    if (cell.x < 0 || cell.y < 0 || cell.x >= TCellFlagGrid::kSize || cell.y >= TCellFlagGrid::kSize)
        return -1;
    // Row 3, column 5 gives 3 x 2048 + 5 = 6149, the numbering TTempBridge::cells uses.
    return int64_t{cell.y} * TCellFlagGrid::kSize + cell.x;
}

// Replaces the whole byte instead of one flag: a cell set to kFlagRiverTrans no longer reads
// kFlagNoTrans. An index past the grid is ignored, which covers the -1 of CellIndexAt once it is
// cast to 4294967295.
void SetCell(CTerrainAttrMap& attr, uint32_t index, uint8_t byte)
{
    if (index < attr.grid.cells.size())
        attr.grid.cells[index] = byte;
}
} // namespace

CTempBridgeMgr::CTempBridgeMgr(const TTempBridgeWorld& world) : m_world(world)
{
}

// The preview's models are killed here because ClearHighlights and the preview itself only hide
// them.
CTempBridgeMgr::~CTempBridgeMgr()
{
    for (std::unique_ptr<TTempBridge>& bridge : m_slots)
        if (bridge)
            KillModels(*bridge);
    for (CGPointer_Visual& model : m_preview)
        KillVisual(model.Get());
}

// Finite ends can still lie so far apart that their distance overflows, hence the second isfinite.
// The tolerance applies to the upper limit only: with a maximum of 300, an order of 304 passes and
// one of 306 fails.
bool CTempBridgeMgr::Buildable(const TVec2& start, const TVec2& end) const
{
    if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
        return false;
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    const TMiscParams& misc = g_dataTables.misc;
    return std::isfinite(length) && length >= misc.bridgeMinLength && length <= misc.bridgeMaxLength + kLengthTolerance;
}

int32_t CTempBridgeMgr::BuildTemporaryBridge(int32_t slot, float startX, float startY, float endX, float endY)
{
    const TVec2 start{startX, startY}, end{endX, endY};
    // Slot -1 asks Place to choose; lower numbers are refused here, before Place uses the slot as
    // an index.
    if (!Buildable(start, end) || slot < -1)
        return -1;
    return Place(slot, start, end);
}

// Does no length check of its own, so Load can rebuild a bridge that Buildable would refuse. The
// distance between the ends must be finite, since the sampling loop ends only when t passes it.
int32_t CTempBridgeMgr::Place(int32_t slot, const TVec2& start, const TVec2& end)
{
    if (slot == -1)
    {
        // With no empty slot, find returns the end, so the slot becomes the current count and the
        // resize below adds it: three full slots give slot 3.
        const auto empty = std::find(m_slots.begin(), m_slots.end(), nullptr);
        slot = static_cast<int32_t>(empty - m_slots.begin());
    }
    // A slot further out fits too; the new slots before it stay empty.
    if (static_cast<size_t>(slot) >= m_slots.size())
        m_slots.resize(static_cast<size_t>(slot) + 1);
    if (m_slots[static_cast<size_t>(slot)])
        KillModels(*m_slots[static_cast<size_t>(slot)]);
    auto bridge = std::make_unique<TTempBridge>();
    bridge->start = start;
    bridge->end = end;
    const float length = std::hypot(end.x - start.x, end.y - start.y);
    // A saved bridge may have both ends at one point; the zero direction then avoids a division by
    // zero, and the loop samples the start once.
    const TVec2 direction = length > 0.0f ? TVec2{(end.x - start.x) / length, (end.y - start.y) / length} : TVec2{};
    float span = 0.0f;
    // The start is sampled, the end only when the length is a multiple of the step: a line of 203
    // units has its last sample at 200.
    for (float t = 0.0f; t <= length; t += kBridgePreviewStep)
    {
        const TVec2 p{start.x + direction.x * t, start.y + direction.y * t};
        if (m_world.attr && (m_world.attr->grid.GetByteAt(p.x, p.y) & kFlagNoTrans))
        {
            const int64_t cell = CellIndexAt(m_world.attr->grid, p);
            // The cell turns into a crossing here, so the next sample in the same cell fails the
            // kFlagNoTrans test and a cell on the grid is recorded once.
            if (cell >= 0)
                SetCell(*m_world.attr, static_cast<uint32_t>(cell), kFlagRiverTrans);
            if (bridge->points.empty() || !SamePoint(bridge->points.back(), p))
            {
                // Points and cells must grow together, because Save indexes both with one counter.
                bridge->points.push_back(p);
                bridge->cells.push_back(static_cast<uint32_t>(cell));
            }
        }
        span += kBridgePreviewStep;
        // The first sample already counts a full step, so the first model stands 75 units from the
        // start and the next at 155. The preview's walk spaces its models the same way.
        if (span >= kBridgeModelSpacing)
        {
            span -= kBridgeModelSpacing;
            bridge->modelPoints.push_back(p);
            auto model = std::make_unique<CGPointer_Visual>();
            model->Set(MakeModel(p, direction));
            bridge->models.push_back(std::move(model));
        }
    }
    // The slot takes the bridge only when it is finished; the record of a bridge that stood there
    // before is released here.
    m_slots[static_cast<size_t>(slot)] = std::move(bridge);
    return slot;
}

void CTempBridgeMgr::RemoveTemporaryBridge(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size() || !m_slots[static_cast<size_t>(slot)])
        return;
    // Moving the bridge out empties the slot first, so Bridge(slot) is already null and the cells
    // already read as water when the battalions are destroyed.
    std::unique_ptr<TTempBridge> bridge = std::move(m_slots[static_cast<size_t>(slot)]);
    if (m_world.attr)
        for (const uint32_t cell : bridge->cells)
            SetCell(*m_world.attr, cell, kFlagNoTrans);
    DestroyBattalionsOn(*bridge);
    KillModels(*bridge);
}

void CTempBridgeMgr::DestroyBattalionsOn(const TTempBridge& bridge) const
{
    if (!m_world.logicGrid || !m_world.attr || bridge.cells.empty())
        return;
    // A circle of the bridge's length around either end covers the whole line, so the query only
    // narrows the search; the exact test compares the unit's cell with the recorded cells.
    const float length = std::hypot(bridge.end.x - bridge.start.x, bridge.end.y - bridge.start.y);
    std::vector<CEnt*> near;
    for (const TVec2& at : {bridge.start, bridge.end})
        m_world.logicGrid->FindUnitsInRadius(nullptr, length, ENT_BATTALION, -1, false, at.x, at.y, near);
    // Both queries fill one list, so a battalion near both ends is listed once; they are listed
    // first and destroyed afterwards, since leaving play takes them out of the grid.
    for (CEnt* unit : near)
    {
        if (!unit->gameEntity || unit->gameEntity->destroyed || unit->removed || unit->dead)
            continue;
        // Only recorded cells count: a battalion on the line but over ground that was not water is
        // spared.
        const int64_t cell = CellIndexAt(m_world.attr->grid, {unit->position.x, unit->position.y});
        if (cell < 0 ||
            std::find(bridge.cells.begin(), bridge.cells.end(), static_cast<uint32_t>(cell)) == bridge.cells.end())
            continue;
        // Both lists are emptied before Destroy, so whatever Destroy runs finds no supplier or
        // relay in them.
        if (auto* battalion = BattalionRules(unit->gameEntity.get()))
        {
            battalion->suppliers.clear();
            battalion->relays.clear();
        }
        unit->gameEntity->Destroy(0);
    }
}

bool CTempBridgeMgr::PreviewTemporaryBridge(TVec2& end, float startX, float startY, float directionX, float directionY)
{
    std::vector<TVec2> points;
    bool valid = false;
    // Without an attribute map the preview ends at its start, is not valid and shows no model.
    end = {startX, startY};
    if (m_world.attr)
        valid = ::PreviewTemporaryBridge(m_world.attr->grid, m_world.bounds, {startX, startY}, {directionX, directionY},
                                         g_dataTables.misc.bridgeMinLength, g_dataTables.misc.bridgeMaxLength, end,
                                         &points);
    const float length = std::hypot(directionX, directionY);
    // The fallback only keeps the division defined: the walk refuses a zero or infinite direction
    // and gives no points, so no model is placed with it.
    const TVec2 direction =
        length > 0.0f && std::isfinite(length) ? TVec2{directionX / length, directionY / length} : TVec2{1.0f, 0.0f};
    // Counts the points of the walk, even where no graphic world makes visuals for them.
    m_previewShown = static_cast<int32_t>(std::min(points.size(), m_preview.size()));
    for (int32_t i = 0; i < m_previewShown; ++i)
    {
        CGPointer_Visual& slot = m_preview[static_cast<size_t>(i)];
        // A model is made on first use, then kept and moved, so repeated previews do not create
        // new ones while it lives.
        if (!slot.Get())
            slot.Set(MakeModel(points[static_cast<size_t>(i)], direction));
        CVisual* model = slot.Get();
        if (!model)
            continue;
        PlaceModel(*model, points[static_cast<size_t>(i)], direction);
        model->visible = 1;
        model->SetAlpha(valid ? kPreviewAlphaValid : kPreviewAlphaInvalid);
        std::copy(std::begin(kRefusedTint), std::end(kRefusedTint), model->tint);
        model->tintOn = valid ? 0 : 1;
    }
    // A preview shorter than the last one leaves models over; they are hidden, not killed, so that
    // a later call can show them again.
    for (size_t i = static_cast<size_t>(m_previewShown); i < m_preview.size(); ++i)
        if (CVisual* model = m_preview[i].Get())
            model->visible = 0;
    return valid;
}

void CTempBridgeMgr::ClearHighlights()
{
    for (CGPointer_Visual& model : m_preview)
        if (CVisual* visual = model.Get())
            visual->visible = 0;
    m_previewShown = 0;
}

CVisual* CTempBridgeMgr::PreviewModel(int32_t index) const
{
    if (index < 0 || index >= kPreviewModels)
        return nullptr;
    return m_preview[static_cast<size_t>(index)].Get();
}

const TTempBridge* CTempBridgeMgr::Bridge(int32_t slot) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_slots.size())
        return nullptr;
    return m_slots[static_cast<size_t>(slot)].get();
}

void CTempBridgeMgr::KillModels(TTempBridge& bridge)
{
    // The visuals are killed while the pointers to them still exist; clearing the list afterwards
    // drops the pointers.
    for (std::unique_ptr<CGPointer_Visual>& model : bridge.models)
        KillVisual(model->Get());
    bridge.models.clear();
}

CVisual* CTempBridgeMgr::MakeModel(const TVec2& at, const TVec2& direction) const
{
    if (!g_pGRWorld)
        return nullptr;
    CVI_Obj3D* model = g_pGRWorld->CreateObj3D(kModelName);
    model->baseScale = kModelScale;
    model->SetScale(1.0f);
    model->visible = 1;
    PlaceModel(*model, at, direction);
    return model;
}

void CTempBridgeMgr::PlaceModel(CVisual& model, const TVec2& at, const TVec2& direction) const
{
    // Without height data the model stands at height 0. The direction has no vertical part, so it
    // does not follow the slope of the ground.
    const float ground = m_world.heights ? m_world.heights->GroundHeightAt(at.x, at.y) : 0.0f;
    SetPosDirMatrix(model, {at.x, at.y, ground}, {direction.x, direction.y, 0.0f});
}

void CTempBridgeMgr::Save(CSaveStream& stream) const
{
    // Load reads the fields in exactly this order, so a change here needs the same change there.
    // An empty slot is a single 0 byte, which keeps the numbers of the slots after it.
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_slots.size()));
    for (const std::unique_ptr<TTempBridge>& bridge : m_slots)
    {
        stream.WriteU8(bridge ? 1 : 0);
        if (!bridge)
            continue;
        stream.WriteMarker();
        const float start[2] = {bridge->start.x, bridge->start.y};
        const float end[2] = {bridge->end.x, bridge->end.y};
        stream.WriteVec2(start);
        stream.WriteVec2(end);
        stream.WriteNodeRef(bridge->builder);
        stream.WriteU32(static_cast<uint32_t>(bridge->points.size()));
        for (size_t i = 0; i < bridge->points.size(); ++i)
        {
            stream.WriteF32(bridge->points[i].x);
            stream.WriteF32(bridge->points[i].y);
            stream.WriteU32(bridge->cells[i]);
        }
        stream.WriteMarker();
    }
    stream.WriteMarker();
}

// Works in three passes: read the whole section, check each bridge, then build. Nothing in the
// manager changes before the first two succeed, so a return of 1 leaves the slots and the grid as
// they were.
int32_t CTempBridgeMgr::Load(CSaveStream& stream)
{
    struct TSaved
    {
        int32_t slot;
        TVec2 start, end;
        int32_t builder;
    };
    std::vector<TSaved> saved;
    stream.ReadMarker();
    // Every slot takes at least its present byte.
    const uint32_t slots = stream.ReadCount(1);
    for (uint32_t slot = 0; slot < slots && !stream.Failed(); ++slot)
    {
        if (!stream.ReadPresent())
            continue;
        stream.ReadMarker();
        float start[2], end[2];
        stream.ReadVec2(start);
        stream.ReadVec2(end);
        const uint32_t builder = stream.ReadU32();
        // The points are rebuilt from the ends: read past them.
        const uint32_t points = stream.ReadCount(kPointBytes);
        for (uint32_t i = 0; i < points && !stream.Failed(); ++i)
        {
            stream.ReadF32();
            stream.ReadF32();
            stream.ReadU32();
        }
        stream.ReadMarker();
        // A builder above INT32_MAX does not fit a node id and becomes -1, for none; 4294967295 is
        // such a value.
        saved.push_back({static_cast<int32_t>(slot),
                         {start[0], start[1]},
                         {end[0], end[1]},
                         builder > static_cast<uint32_t>(INT32_MAX) ? -1 : static_cast<int32_t>(builder)});
    }
    stream.ReadMarker();
    if (stream.Failed())
        return 1;
    // A bridge whose ends are no numbers, or lie further apart than any river is wide, cannot
    // stand anywhere: the save is damaged, and nothing is built, so that no builder keeps the
    // number of a slot left empty.
    for (const TSaved& bridge : saved)
    {
        if (!Finite(bridge.start) || !Finite(bridge.end))
        {
            LogBridge("Temporary bridge %d is refused on load: its ends (%g, %g) and (%g, %g) are no numbers\n",
                      bridge.slot, bridge.start.x, bridge.start.y, bridge.end.x, bridge.end.y);
            return 1;
        }
        const float length = std::hypot(bridge.end.x - bridge.start.x, bridge.end.y - bridge.start.y);
        // Finite ends can still give an infinite length; it is refused here, before Place would
        // loop over it.
        if (!(length <= kLongestSavedBridge))
        {
            LogBridge("Temporary bridge %d is refused on load: its ends (%g, %g) and (%g, %g) are %g apart, longer "
                      "than any bridge\n",
                      bridge.slot, bridge.start.x, bridge.start.y, bridge.end.x, bridge.end.y, length);
            return 1;
        }
    }
    for (std::unique_ptr<TTempBridge>& bridge : m_slots)
        if (bridge)
            KillModels(*bridge);
    m_slots.clear();
    // Empty slots are created as well, so each bridge returns to the number it was saved under.
    m_slots.resize(slots);
    // Every bridge stands again as it was built, its water crossing again: the length limits are
    // for placing new bridges, and one placed before the limits changed keeps its place, named in
    // the log.
    for (const TSaved& bridge : saved)
    {
        if (!Buildable(bridge.start, bridge.end))
            LogBridge("Temporary bridge %d from (%.1f, %.1f) to (%.1f, %.1f) is %.1f long, outside the lengths %.1f "
                      "to %.1f a new bridge may have; it stands again as saved\n",
                      bridge.slot, bridge.start.x, bridge.start.y, bridge.end.x, bridge.end.y,
                      std::hypot(bridge.end.x - bridge.start.x, bridge.end.y - bridge.start.y),
                      g_dataTables.misc.bridgeMinLength, g_dataTables.misc.bridgeMaxLength + kLengthTolerance);
        // Place starts a fresh record without a builder, so the saved one can only be set after
        // it.
        Place(bridge.slot, bridge.start, bridge.end);
        m_slots[static_cast<size_t>(bridge.slot)]->builder = bridge.builder;
    }
    return 0;
}
