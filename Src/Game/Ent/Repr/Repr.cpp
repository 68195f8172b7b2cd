/*
 * Turns a script entry into the object that shows an entity, and holds the placement, visibility
 * and save code its kinds share. CRepr::Create picks the class from the slot name and optional
 * TYPE and fills in slot, owner and kind; Init then takes the placement from an aspect and lets
 * the node's own keys override it. After that GetWorldPos works from the owner's position and the
 * current zoom, and BaseVisible combines the enabled flag, the container and the visibility
 * criteria. Changes of the enabled flag are reported to the container. Save and LoadBase must
 * agree on field order and widths.
 */
#include "Game/Ent/Repr/Repr.h"

#include "Base/Dtb.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/Ent/Repr/Repr_3DGroup.h"
#include "Game/Ent/Repr/Repr_3DModel.h"
#include "Game/Ent/Repr/Repr_3DStatusModel.h"
#include "Game/Ent/Repr/Repr_AirGroup.h"
#include "Game/Ent/Repr/Repr_Area.h"
#include "Game/Ent/Repr/Repr_Bar.h"
#include "Game/Ent/Repr/Repr_City.h"
#include "Game/Ent/Repr/Repr_DiscoveryIcon.h"
#include "Game/Ent/Repr/Repr_MultiSprite.h"
#include "Game/Ent/Repr/Repr_NamePlate.h"
#include "Game/Ent/Repr/Repr_ShootableIcon.h"
#include "Game/Ent/Repr/Repr_Sprite.h"
#include "Game/SaveStream.h"
#include "Graphics/Visual/Visual.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/VisualizationMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
struct TSlotRow
{
    const char* name;
    int32_t defaultKind;
};

// A row's index is its slot number, so inserting a row renumbers those after it. GROUP and
// MODEL_GROUP default to RKIND_UNKNOWN, for which Create makes nothing, so their entries must name
// a TYPE.
const TSlotRow kSlots[kReprSlotCount] = {
    {"FLAG", RKIND_SPRITE},
    {"FLAG_SURRENDER", RKIND_SPRITE},
    {"GROUP", RKIND_UNKNOWN},
    {"BAR", RKIND_BAR},
    {"MARKER", RKIND_3DMODEL},
    {"MARKER_BATTALION", RKIND_3DMODEL},
    {"MODEL", RKIND_3DMODEL},
    {"MODEL_GROUP", RKIND_UNKNOWN},
    {"ARM", RKIND_SPRITE},
    {"ARM_NEAR", RKIND_SPRITE},
    {"DISCOVERYICON", RKIND_DISCOVERY_ICON},
    {"NAMEPLATE", RKIND_NAMEPLATE},
    {"AREA", RKIND_AREA},
    {"ICON", RKIND_SPRITE},
    {"AIRGROUP", RKIND_AIRGROUP},
    {"WARNINGICON", RKIND_SPRITE},
    {"SHOOTABLEICON", RKIND_SHOOTABLE},
    {"STATUS_MODEL", RKIND_STATUS_MODEL},
    {"STATUSICON_BG", RKIND_MULTISPRITE},
    {"STATUSICON_STATE", RKIND_MULTISPRITE},
    {"STATUSICON_TERRAIN", RKIND_MULTISPRITE},
    {"STATUSICON_INFORTRESS", RKIND_MULTISPRITE},
    {"STATUSICON_FOREST", RKIND_MULTISPRITE},
    {"ICON_COUNTRY", RKIND_MULTISPRITE},
    {"ADJACENCY_ICON", RKIND_SPRITE},
    {"BOMBING_ICON", RKIND_SPRITE},
    {"BAR_FORTIFYING", RKIND_BAR},
    {"BAR_HOLDING", RKIND_BAR},
    {"SUPPLIES_ICON", RKIND_SPRITE},
    {"SUPPLIES_ICON_CROSS", RKIND_SPRITE},
    {"BAR_DESTRUCT_TIME", RKIND_BAR},
    {"BAR_TASK_TIME", RKIND_BAR},
    {"BAR_INTEGRITY", RKIND_BAR},
    {"BAR_RELOADINGTIME", RKIND_BAR},
};

// Indexed by kind number and compared exactly with a script's TYPE: the last name is written with
// a space, not an underscore.
const char* const kKindNames[kReprKindCount] = {
    "UNKNOWN",        "3DMODEL", "SPRITE",   "3DGROUP",      "CITY",        "BAR",
    "NAMEPLATE",      "AREA",    "AIRGROUP", "STATUS_MODEL", "MULTISPRITE", "SHOOTABLE_BY_ARTILLERY",
    "DISCOVERY ICON",
};

// Row 0 is neutral and also serves selection values outside the table.
const float kSelectionTints[4][4] = {
    {1.0f, 1.0f, 1.0f, 1.0f},
    {1.65f, 1.55f, 1.45f, 1.0f},
    {1.8f, 1.1f, 1.1f, 1.0f},
    {1.8f, 1.8f, 1.0f, 1.0f},
};

// The buffer starts from the current value of `out`, so a component the read leaves untouched
// keeps it.
void ReadVec3Key(const TDtbNode* node, const TDtbReadCtx& ctx, TVec3& out)
{
    float v[3] = {out.x, out.y, out.z};
    GetDtbVec3(node, &ctx, v);
    out = {v[0], v[1], v[2]};
}
} // namespace

int32_t ReprSlotFromName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kReprSlotCount; ++i)
        if (std::strcmp(kSlots[i].name, name) == 0)
            return i;
    return -1;
}

const char* ReprSlotName(int32_t slot)
{
    return slot >= 0 && slot < kReprSlotCount ? kSlots[slot].name : "";
}

int32_t ReprSlotDefaultKind(int32_t slot)
{
    return slot >= 0 && slot < kReprSlotCount ? kSlots[slot].defaultKind : RKIND_UNKNOWN;
}

int32_t ReprKindFromName(const char* name)
{
    if (!name)
        return -1;
    for (int32_t i = 0; i < kReprKindCount; ++i)
        if (std::strcmp(kKindNames[i], name) == 0)
            return i;
    return -1;
}

const char* ReprKindName(int32_t kind)
{
    return kind >= 0 && kind < kReprKindCount ? kKindNames[kind] : "";
}

// Only a missing TYPE falls back to the slot's default. A TYPE with an unknown name gives -1, so a
// misspelling is reported by Create and not hidden: BAR without TYPE gives RKIND_BAR, BAR with
// TYPE "BARR" gives -1.
int32_t ReprEntryKind(int32_t slot, const TDtbNode* entry)
{
    const TDtbNode* type = FindDtbChild(entry, "TYPE", nullptr, false);
    return type ? ReprKindFromName(GetDtbString(type, nullptr)) : ReprSlotDefaultKind(slot);
}

bool ReprKindInPlayingAreaOnly(int32_t kind)
{
    return kind == RKIND_CITY;
}

const float* SelectionTint(uint32_t value)
{
    return kSelectionTints[value < 4 ? value : 0];
}

// Value 0 copies the neutral row and clears tintOn, so the same call also removes a selection
// tint.
void ApplySelectionTint(CVisual* visual, uint32_t value)
{
    if (!visual)
        return;
    std::copy_n(SelectionTint(value), 4, visual->tint);
    visual->tintOn = value != 0 ? 1 : 0;
}

// Defined where Aspect.h is included, since destroying localAspect needs the complete TAspect.
CRepr::~CRepr() = default;

// Returns null on failure, with the reason in `error` when the caller passed one. The entry's
// placement keys are not read here; that is Init's work.
std::unique_ptr<CRepr> CRepr::Create(CEnt* owner, const TDtbNode* entry, std::string* error)
{
    const auto fail = [error](const std::string& why)
    {
        if (error)
            *error = why;
        return std::unique_ptr<CRepr>();
    };
    if (!entry)
        return fail("no entry");
    const int32_t slot = ReprSlotFromName(entry->name);
    if (slot < 0)
        return fail(std::string("unknown slot \"") + (entry->name ? entry->name : "") + "\"");
    const int32_t kind = ReprEntryKind(slot, entry);
    if (kind < 0)
    {
        const char* text = GetDtbString(FindDtbChild(entry, "TYPE", nullptr, false), nullptr);
        return fail(std::string("slot ") + kSlots[slot].name + ": unknown TYPE \"" + (text ? text : "") + "\"");
    }
    std::unique_ptr<CRepr> made;
    switch (kind)
    {
    case RKIND_3DMODEL:
        made = std::make_unique<CRepr_3DModel>();
        break;
    case RKIND_3DGROUP:
        made = std::make_unique<CRepr_3DGroup>();
        break;
    case RKIND_STATUS_MODEL:
        made = std::make_unique<CRepr_3DStatusModel>();
        break;
    case RKIND_SPRITE:
        made = std::make_unique<CRepr_Sprite>();
        break;
    case RKIND_MULTISPRITE:
        made = std::make_unique<CRepr_MultiSprite>();
        break;
    case RKIND_DISCOVERY_ICON:
        made = std::make_unique<CRepr_DiscoveryIcon>();
        break;
    case RKIND_SHOOTABLE:
        made = std::make_unique<CRepr_ShootableIcon>();
        break;
    case RKIND_CITY:
        made = std::make_unique<CRepr_City>();
        break;
    case RKIND_BAR:
        made = std::make_unique<CRepr_Bar>();
        break;
    case RKIND_AREA:
        made = std::make_unique<CRepr_Area>();
        break;
    case RKIND_NAMEPLATE:
        made = std::make_unique<CRepr_NamePlate>();
        break;
    case RKIND_AIRGROUP:
        made = std::make_unique<CRepr_AirGroup>();
        break;
    // A slot whose default is RKIND_UNKNOWN lands here when its entry has no TYPE.
    default:
        return fail(std::string("slot ") + kSlots[slot].name + " makes nothing without a TYPE");
    }
    // The slot must be set before Init runs, because Init and Fail put its name into their
    // messages.
    made->slot = slot;
    made->owner = owner;
    made->kind = kind;
    return made;
}

// Keeps only the first message, which is usually closest to the cause, and returns 1 so that
// callers can assign the result directly.
int32_t CRepr::Fail(const std::string& why)
{
    if (m_error.empty())
        m_error = std::string(ReprSlotName(slot)) + ": " + why;
    return 1;
}

// Reads in layers: aspect values first, then the node's own keys over them, so an aspect scale of
// 2 with SCALE 3 ends as 3. A failure does not stop the reading; the remaining keys are still
// applied and the result is 1.
int32_t CRepr::Init(const TDtbNode* node)
{
    int32_t result = 0;
    int32_t keyError = 0;
    const TDtbReadCtx ctx{__FILE__, "CRepr::Init", ReprSlotName(slot), &keyError};
    if (const TDtbNode* named = FindDtbChild(node, "ASPECT", nullptr, false))
    {
        const char* name = GetDtbString(named, nullptr);
        aspect = FindReprAspect(name);
        if (!aspect)
            result = Fail(std::string("aspect \"") + (name ? name : "") + "\" not found");
    }
    // The local aspect is used only when the node has no ASPECT key at all. A named aspect that
    // was not found stays an error and is not replaced by the local one.
    if (const TDtbNode* local = FindDtbChild(node, "ASPECT_LOCAL", nullptr, false))
    {
        if (aspect)
            result = Fail("both ASPECT and ASPECT_LOCAL");
        else if (!FindDtbChild(node, "ASPECT", nullptr, false))
        {
            localAspect = std::make_unique<TAspect>();
            if (localAspect->ReadFromDTB(local) != 0)
                result = Fail("ASPECT_LOCAL does not read");
            // `aspect` only points at the object localAspect owns, so the copying below treats
            // named and local aspects alike.
            aspect = localAspect.get();
        }
    }
    // This copy has to come before the key reads below, or it would overwrite the node's own
    // values.
    if (aspect)
    {
        posRel = aspect->posRel;
        posRelMax = aspect->posRelMax;
        hasFar = aspect->hasPosRelMax;
        angRel = aspect->angRel;
        scale = aspect->scale;
        fixedScale = aspect->fixedScale;
        fade = aspect->fade;
        orientable = aspect->orientable;
        criteria = aspect->visCriteria;
        camOffset = {aspect->camOrientedOffset[0], aspect->camOrientedOffset[1]};
    }
    if (const TDtbNode* far = FindDtbChild(node, "POS_REL_MAX", nullptr, false))
    {
        // The key alone, without a readable vector, still asks for the far position.
        int32_t ignored = 0;
        const TDtbReadCtx lenient{__FILE__, "CRepr::Init", ReprSlotName(slot), &ignored};
        ReadVec3Key(far, lenient, posRelMax);
        hasFar = 1;
    }
    if (const TDtbNode* row = FindDtbChild(node, "VISCRITERIA", nullptr, false))
        criteria = ParseVisCriteria(GetDtbString(row, nullptr));
    if (const TDtbNode* rel = FindDtbChild(node, "POS_REL", nullptr, false))
        ReadVec3Key(rel, ctx, posRel);
    if (const TDtbNode* offset = FindDtbChild(node, "POS_CAMORIENTED_OFFSET", nullptr, false))
    {
        float v[2] = {camOffset.x, camOffset.y};
        GetDtbFloat2(offset, &ctx, v);
        camOffset = {v[0], v[1]};
    }
    if (const TDtbNode* angles = FindDtbChild(node, "ANG_REL", nullptr, false))
        ReadVec3Key(angles, ctx, angRel);
    if (const TDtbNode* value = FindDtbChild(node, "SCALE", nullptr, false))
        scale = GetDtbFloat(value, &ctx);
    if (const TDtbNode* value = FindDtbChild(node, "FIXED_SCALE", nullptr, false))
        fixedScale = GetDtbBool(value, &ctx) ? 1 : 0;
    if (const TDtbNode* value = FindDtbChild(node, "FADE", nullptr, false))
        fade = GetDtbBool(value, &ctx) ? 1 : 0;
    if (const TDtbNode* value = FindDtbChild(node, "ORIENTABLE", nullptr, false))
        orientable = GetDtbBool(value, &ctx) ? 1 : 0;
    // The reads made with `ctx` share this one flag, so a single check covers them; errors from
    // POS_REL_MAX went to `ignored` and do not count.
    if (keyError)
        result = Fail("a placement key holds no readable value");
    return result;
}

int32_t CRepr::Link(CReprCtr& ctr)
{
    (void)ctr;
    return 0;
}

// The container is told only when the flag really flips; any nonzero `on` is stored as 1, which
// keeps the saved byte within the range LoadBase accepts.
void CRepr::SetEnabled(uint8_t on)
{
    if (enabled != (on ? 1 : 0))
        NoteLookChange();
    enabled = on ? 1 : 0;
}

void CRepr::NoteLookChange() const
{
    if (container)
        container->NoteLookChange();
}

// The base only remembers the value and reports whether it is nonzero; it touches no visual.
bool CRepr::SetSelected(uint32_t value)
{
    selected = value;
    return selected != 0;
}

// LoadBase reads these fields back in the same order and widths, between the same two markers.
void CRepr::Save(CSaveStream& stream) const
{
    stream.WriteMarker();
    stream.WriteU8(enabled);
    stream.WriteU32(static_cast<uint32_t>(criteria));
    stream.WriteU8(visible);
    stream.WriteMarker();
}

// The saved visible flag is dropped here; visibility is worked out again by ApplyVisibility, and
// only if the section was sound.
void CRepr::Load(CSaveStream& stream)
{
    if (LoadBase(stream) >= 0)
        ApplyVisibility();
}

// Returns the saved visible flag, 0 or 1, or -1 for a damaged section. Everything is read and
// checked before anything is applied, so a failure leaves enabled and criteria as they were.
int32_t CRepr::LoadBase(CSaveStream& stream)
{
    stream.ReadMarker();
    const uint8_t savedEnabled = stream.ReadU8();
    const uint32_t row = stream.ReadU32();
    const uint8_t savedVisible = stream.ReadU8();
    stream.ReadMarker();
    if (stream.Failed())
        return -1;
    // The row is compared unsigned, so a negative criteria number, which was saved as a huge
    // value, is rejected too.
    if (savedEnabled > 1 || row >= static_cast<uint32_t>(kVisCriteriaCount) || savedVisible > 1)
    {
        stream.error = 1;
        return -1;
    }
    SetEnabled(savedEnabled);
    criteria = static_cast<int32_t>(row);
    return savedVisible;
}

// Offsets grow with the zoom. With posRel.z 2, posRelMax.z 6 and t 0.5 the relative height is 4,
// and at zoom 3 the point lies 12 above the owner. Without an owner the base is the origin.
TVec3 CRepr::GetWorldPos() const
{
    const float zoom = ReprZoom();
    TVec3 r = posRel;
    if (hasFar)
    {
        // The clamp holds the near position up to kNearZoom and stops the blend at the far
        // position, so it never overshoots either end.
        const float t = std::clamp((zoom - kNearZoom) * kFarZoomSpanInverse, 0.0f, 1.0f);
        r = {posRel.x + (posRelMax.x - posRel.x) * t, posRel.y + (posRelMax.y - posRel.y) * t,
             posRel.z + (posRelMax.z - posRel.z) * t};
    }
    const TVec3 base = owner ? owner->position : TVec3{};
    TVec3 p{base.x + r.x * zoom, base.y + r.y * zoom, base.z + r.z * zoom};
    const TVec2 o = GetScreenOffset();
    // The screen axes are fetched only for an offset that matters. An offset of (1, 0) at zoom 2
    // shifts the point by twice the right axis.
    if (std::fabs(o.x) > 0.00001f || std::fabs(o.y) > 0.00001f)
    {
        TVec3 right, up;
        ReprScreenAxes(right, up);
        p.x += (right.x * o.x + up.x * o.y) * zoom;
        p.y += (right.y * o.x + up.y * o.y) * zoom;
        p.z += (right.z * o.x + up.z * o.y) * zoom;
    }
    return p;
}

// A representation without a container counts as not hidden by one. The stored `visible` flag
// plays no part in the answer.
bool CRepr::BaseVisible() const
{
    return enabled && !(container && container->Hidden()) && ReprCriteriaVisible(criteria);
}

void SwitchVisual(CVisual* visual, bool show, float fadeSeconds)
{
    if (!visual)
        return;
    if (fadeSeconds > 0.0f)
    {
        if (show)
            visual->FadeIn(fadeSeconds);
        else
            visual->FadeOut(fadeSeconds);
    }
    // While a fade runs, the flag is left alone; clearing it at once would cut a fade-out short.
    if (!visual->fade.fading)
        visual->visible = show ? 1 : 0;
}

// The fade is asked for only when `changed` is set, so repeated calls with the same state do not
// start it again. The scale follows the same zoom as GetWorldPos, keeping size and offset in
// proportion, unless fixedScale is set.
void CRepr::ShowVisual(CVisual* visual, bool show, bool fadeIt, bool changed) const
{
    SwitchVisual(visual, show, fadeIt && changed ? kFadeSeconds : 0.0f);
    if (visual && show && !fixedScale)
        visual->SetScale(ReprZoom());
}
