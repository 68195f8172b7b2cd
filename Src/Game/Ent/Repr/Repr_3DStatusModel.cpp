/*
 * Reads up to four status blocks into records and keeps at most one model on show. Reading takes
 * the aspect first, then lays the block's own keys over it. A change of status picks a record,
 * makes its model and copies its placement into the inherited fields, which placing then works
 * from. The shown record is a plain pointer into the stored ones, null while nothing is shown.
 * Loading replays the saved status through the same path.
 */
#include "Game/Ent/Repr/Repr_3DStatusModel.h"

#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/VI_Obj3D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/VisualizationMgr.h"

namespace
{
// Needs the record's aspect to be set. It runs before the block's own placement keys are read, so
// that those keys win; called after them it would wipe them.
void TakeAspectDefaults(TStatusRecord& record)
{
    const TAspect& a = *record.aspect;
    record.posRel = a.posRel;
    record.posRelMax = a.posRelMax;
    record.angRel = a.angRel;
    record.scale = a.scale;
    record.orientable = a.orientable;
    record.criteria = a.visCriteria;
}

// The current value seeds the read, so a key missing from the block leaves the aspect's default
// standing.
void ReadVec3(const TDtbNode* block, const char* key, const TDtbReadCtx& ctx, TVec3& out)
{
    if (const TDtbNode* node = FindDtbChild(block, key, nullptr, false))
    {
        float v[3] = {out.x, out.y, out.z};
        GetDtbVec3(node, &ctx, v);
        out = {v[0], v[1], v[2]};
    }
}
} // namespace

int32_t CRepr_3DStatusModel::Init(const TDtbNode* node)
{
    int32_t result = CRepr::Init(node);
    for (int32_t status = 0; status < kStatusCount; ++status)
    {
        const TDtbNode* block = FindDtbChild(node, kStatusNames[status], nullptr, false);
        if (block && block->kind == DTB_BLOCK && ReadSlotModelDTB(status, block) != 0)
            result = 1;
    }
    // After an error nothing is shown. The change is forced so that a status 0 already current is
    // still rebuilt from the record just read.
    if (result == 0 && m_main[0])
        SetStatus(0, true);
    return result;
}

int32_t CRepr_3DStatusModel::ReadSlotModelDTB(int32_t status, const TDtbNode* block)
{
    int32_t result = 0;
    int32_t keyError = 0;
    const TDtbReadCtx ctx{__FILE__, "CRepr_3DStatusModel::ReadSlotModelDTB", kStatusNames[status], &keyError};
    auto record = std::make_unique<TStatusRecord>();
    if (const TDtbNode* named = FindDtbChild(block, "ASPECT", nullptr, false))
    {
        const char* name = GetDtbString(named, nullptr);
        record->aspect = FindReprAspect(name);
        if (!record->aspect)
            result = Fail(std::string(kStatusNames[status]) + ": aspect \"" + (name ? name : "") + "\" not found");
    }
    if (const TDtbNode* local = FindDtbChild(block, "ASPECT_LOCAL", nullptr, false))
    {
        if (FindDtbChild(block, "ASPECT", nullptr, false))
            result = Fail(std::string(kStatusNames[status]) + ": both ASPECT and ASPECT_LOCAL");
        else
        {
            record->localAspect = std::make_unique<TAspect>();
            if (record->localAspect->ReadFromDTB(local) != 0)
                result = Fail(std::string(kStatusNames[status]) + ": ASPECT_LOCAL does not read");
            record->aspect = record->localAspect.get();
        }
    }
    if (record->aspect)
        TakeAspectDefaults(*record);
    // POS_REL_MAX is read for the record's layout, but status models always stand at POS_REL.
    ReadVec3(block, "POS_REL_MAX", ctx, record->posRelMax);
    if (const TDtbNode* row = FindDtbChild(block, "VISCRITERIA", nullptr, false))
        record->criteria = ParseVisCriteria(GetDtbString(row, nullptr));
    ReadVec3(block, "POS_REL", ctx, record->posRel);
    ReadVec3(block, "ANG_REL", ctx, record->angRel);
    if (const TDtbNode* value = FindDtbChild(block, "SCALE", nullptr, false))
        record->scale = GetDtbFloat(value, &ctx);
    if (const TDtbNode* value = FindDtbChild(block, "ORIENTABLE", nullptr, false))
        record->orientable = GetDtbBool(value, &ctx) ? 1 : 0;
    if (const TDtbNode* value = FindDtbChild(block, "MODEL3D", nullptr, false))
    {
        const char* name = GetDtbString(value, nullptr);
        record->model = name ? name : "";
    }
    if (keyError)
        result = Fail(std::string(kStatusNames[status]) + ": a placement key holds no readable value");
    // SetStatus dereferences the aspect unchecked, so a record that found none gets a blank one of
    // its own. Nothing is copied from it: the record keeps its own defaults and what the keys
    // gave.
    if (!record->aspect)
    {
        record->localAspect = std::make_unique<TAspect>();
        record->aspect = record->localAspect.get();
    }
    m_main[status] = std::move(record);
    // Read only behind a main record without errors. The marker's placement is its own aspect's;
    // the block's POS_REL, ANG_REL and SCALE do not reach it.
    if (const TDtbNode* markerName = FindDtbChild(block, "ASPECT_MARKER", nullptr, false); markerName && result == 0)
    {
        const char* name = GetDtbString(markerName, nullptr);
        auto marker = std::make_unique<TStatusRecord>();
        marker->aspect = FindReprAspect(name);
        if (!marker->aspect)
            return Fail(std::string(kStatusNames[status]) + ": marker aspect \"" + (name ? name : "") + "\" not found");
        TakeAspectDefaults(*marker);
        m_marker[status] = std::move(marker);
    }
    return result;
}

void CRepr_3DStatusModel::SetStatus(int32_t status, bool force)
{
    if (status == m_current && !force)
        return;
    NoteLookChange();
    m_model.Retire();
    m_shown = nullptr;
    if (status >= 0 && status < kStatusCount)
    {
        // With models on and markers off the main record is used; otherwise the marker is
        // preferred, and a status without one falls back to its main record.
        const bool markers = !ReprUnitModelsOn() || ReprUnitMarkersOn();
        const TStatusRecord* record = markers && m_marker[status] ? m_marker[status].get() : m_main[status].get();
        if (record)
        {
            m_model.Make(*record->aspect, record->model.c_str(), owner, visible != 0, record->scale);
            m_shown = record;
            // Place reads these fields, not the record. A status without a record leaves the last
            // values in them, which does no harm there because Place stops at a null m_shown.
            posRel = record->posRel;
            posRelMax = record->posRelMax;
            angRel = record->angRel;
            scale = record->scale;
            orientable = record->orientable;
            hasFar = 0;
            criteria = record->criteria;
            ApplySelectionTint(m_model.Visual(), selected);
        }
    }
    m_current = status;
    Place();
}

void CRepr_3DStatusModel::Place()
{
    CVI_Obj3D* visual = m_model.Visual();
    if (!m_shown || !visual || !owner)
        return;
    // The offset is added along the world axes and does not turn with the owner. Only the yaw
    // does: angRel.z 0.5 and heading 1.0 give 1.5, or 0.5 when not orientable.
    const TVec3 at{owner->position.x + posRel.x, owner->position.y + posRel.y, owner->position.z + posRel.z};
    const TVec3 angles{angRel.x, angRel.y, angRel.z + (orientable ? owner->heading : 0.0f)};
    m_model.PlaceAt(at, angles);
}

void CRepr_3DStatusModel::ApplyVisibility()
{
    // Without a shown record the visible byte stays as it was, and the next SetStatus hands it to
    // the new model.
    if (!m_shown)
        return;
    const bool show = BaseVisible();
    const bool changed = (show ? 1 : 0) != visible;
    visible = show ? 1 : 0;
    ShowVisual(m_model.Visual(), show, true, changed);
    m_model.SetClickable(show);
}

bool CRepr_3DStatusModel::SetSelected(uint32_t value)
{
    CRepr::SetSelected(value);
    ApplySelectionTint(m_model.Visual(), value);
    return selected != 0;
}

void CRepr_3DStatusModel::Save(CSaveStream& stream) const
{
    CRepr::Save(stream);
    stream.WriteMarker();
    stream.WriteU32(static_cast<uint32_t>(m_current));
    stream.WriteMarker();
}

void CRepr_3DStatusModel::Load(CSaveStream& stream)
{
    const int32_t savedVisible = LoadBase(stream);
    stream.ReadMarker();
    const uint32_t status = stream.ReadU32();
    stream.ReadMarker();
    // The checks come before visible and the status are touched, so a damaged stream does not
    // replace the shown model.
    if (savedVisible < 0 || stream.Failed())
        return;
    // The unsigned compare also turns away negative numbers: 4 and 4294967295 are damage, 0 to 3
    // and 5 pass.
    if (status >= static_cast<uint32_t>(kStatusCount) && status != static_cast<uint32_t>(kNoStatus))
    {
        stream.error = 1;
        return;
    }
    // The visible byte goes on from where the saved game had it, even while no status is shown:
    // the saved status's model is made shown as it was, and the look change the new model notes
    // lets the next refresh decide again, fading only on a real change, as the unsaved game would.
    visible = static_cast<uint8_t>(savedVisible);
    SetStatus(static_cast<int32_t>(status), true);
}
