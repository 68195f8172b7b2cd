// A representation (`CRepr`): one way an entity is shown on the map (a model, a group of models,
// a status model, a picture or icon, bars, a ground area, a name plate, a settlement's houses),
// filling one of the 34 named slots of its entity's container. The base holds what every kind
// shares: the slot, the enabled and visible bytes, the visibility-criteria row, the placement keys
// (POS_REL, POS_REL_MAX, ANG_REL, SCALE, FIXED_SCALE, FADE, ORIENTABLE, POS_CAMORIENTED_OFFSET)
// taken from an aspect and overridden by the entry, the position rule that keeps on-map markers a
// constant size on screen, and the base saved record. A representation owns its local aspect
// only; its visuals belong to the graphic world. Errors are return values (0 ok, 1 error). Main
// thread only.
#pragma once

#include "Base/Maths.h"
#include "Graphics/World/Aspect.h"

#include <cstdint>
#include <memory>
#include <string>

class CEnt;
class CReprCtr;
class CSaveStream;
class CVisual;
struct TDtbNode;

// The container's slots, by index.
enum EReprSlot : int32_t
{
    RSLOT_FLAG = 0,
    RSLOT_FLAG_SURRENDER,
    RSLOT_GROUP,
    RSLOT_BAR,
    RSLOT_MARKER,
    RSLOT_MARKER_BATTALION,
    RSLOT_MODEL,
    RSLOT_MODEL_GROUP,
    RSLOT_ARM,
    RSLOT_ARM_NEAR,
    RSLOT_DISCOVERYICON,
    RSLOT_NAMEPLATE,
    RSLOT_AREA,
    RSLOT_ICON,
    RSLOT_AIRGROUP,
    RSLOT_WARNINGICON,
    RSLOT_SHOOTABLEICON,
    RSLOT_STATUS_MODEL,
    RSLOT_STATUSICON_BG,
    RSLOT_STATUSICON_STATE,
    RSLOT_STATUSICON_TERRAIN,
    RSLOT_STATUSICON_INFORTRESS,
    RSLOT_STATUSICON_FOREST,
    RSLOT_ICON_COUNTRY,
    RSLOT_ADJACENCY_ICON,
    RSLOT_BOMBING_ICON,
    RSLOT_BAR_FORTIFYING,
    RSLOT_BAR_HOLDING,
    RSLOT_SUPPLIES_ICON,
    RSLOT_SUPPLIES_ICON_CROSS,
    RSLOT_BAR_DESTRUCT_TIME,
    RSLOT_BAR_TASK_TIME,
    RSLOT_BAR_INTEGRITY,
    RSLOT_BAR_RELOADINGTIME,
};
inline constexpr int32_t kReprSlotCount = 34;

// The representation kinds, by the code of their TYPE text.
enum EReprKind : int32_t
{
    RKIND_UNKNOWN = 0,
    RKIND_3DMODEL = 1,
    RKIND_SPRITE = 2,
    RKIND_3DGROUP = 3,
    RKIND_CITY = 4,
    RKIND_BAR = 5,
    RKIND_NAMEPLATE = 6,
    RKIND_AREA = 7,
    RKIND_AIRGROUP = 8,
    RKIND_STATUS_MODEL = 9,
    RKIND_MULTISPRITE = 10,
    RKIND_SHOOTABLE = 11,
    RKIND_DISCOVERY_ICON = 12,
};
inline constexpr int32_t kReprKindCount = 13;

// The slot of a name (exact case), or -1.
int32_t ReprSlotFromName(const char* name);
// A slot's name; "" outside the table.
const char* ReprSlotName(int32_t slot);
// The kind a slot takes when its entry gives no TYPE (0: TYPE is required).
int32_t ReprSlotDefaultKind(int32_t slot);
// The kind of a TYPE text (exact case, "DISCOVERY ICON" with its blank), or -1.
int32_t ReprKindFromName(const char* name);
// A kind's TYPE text; "" outside the table.
const char* ReprKindName(int32_t kind);
// The kind an entry asks for: its TYPE, else its slot's default; -1 for a TYPE not in the table.
int32_t ReprEntryKind(int32_t slot, const TDtbNode* entry);
// Whether a kind is made only for an owner inside the battle's playing area (only CITY).
bool ReprKindInPlayingAreaOnly(int32_t kind);

// The selection tint: the colour of selection value 0..3 (others take row 0).
const float* SelectionTint(uint32_t value);
// Sets a visual's tint to the selection row of the value, tinting on when the value is not 0.
void ApplySelectionTint(CVisual* visual, uint32_t value);
// Shows or hides a visual: faded over `fadeSeconds` when above 0, else at once (a visual still
// fading keeps its shown byte until its fade ends).
void SwitchVisual(CVisual* visual, bool show, float fadeSeconds);

class CRepr
{
public:
    static constexpr float kFadeSeconds = 1.0f;
    // The zoom between which a far position slides from POS_REL to POS_REL_MAX: 0.3 .. 14.0.
    static constexpr float kNearZoom = 0.3f;
    static constexpr float kFarZoomSpanInverse = 0.072992704808712f;

    CRepr() = default;
    // Releases the local aspect.
    virtual ~CRepr();
    CRepr(const CRepr&) = delete;
    CRepr& operator=(const CRepr&) = delete;

    // The factory: the entry's name is the slot, its TYPE (or the slot's default) the kind. Null
    // with `error` naming the slot or the type when the name or the kind makes nothing, or when
    // the kind is not available.
    static std::unique_ptr<CRepr> Create(CEnt* owner, const TDtbNode* entry, std::string* error);

    // Reads the common keys (every kind reads them first); 0, or 1 with Error() set.
    virtual int32_t Init(const TDtbNode* node);
    // After every representation of the container exists; 0.
    virtual int32_t Link(CReprCtr& container);
    // What the owner wants shown.
    virtual void SetEnabled(uint8_t on);
    // The per-frame hook of the kinds that ask for it.
    virtual void UpdateFrame() {}
    // Whether the kind has a per-frame step (the container lists it in its frame list).
    virtual bool WantsFrameUpdate() const { return false; }
    // Puts the visuals at the owner's current place.
    virtual void Place() = 0;
    // Re-applies the visibility.
    virtual void Refresh() { ApplyVisibility(); }
    // Decides visible and shows or hides the visuals.
    virtual void ApplyVisibility() {}
    // Whether ApplyVisibility shows the same again while its container's look inputs and its own
    // state stay as they were (every change of its own state is noted to the container); a kind
    // that reads more (the game time, planes in flight, guns in reach) is applied every frame.
    virtual bool SteadyLook() const { return false; }
    // Keeps the selection value (0..3); whether it selects.
    virtual bool SetSelected(uint32_t value);
    // The base record: marker, enabled, criteria row, visible, marker.
    virtual void Save(CSaveStream& stream) const;
    // Reads the base record, then re-applies enabled, the criteria row and the visibility; a row
    // outside the table is damage (the stream's error).
    virtual void Load(CSaveStream& stream);
    // The camera-plane offset the position rule adds.
    virtual TVec2 GetScreenOffset() const { return camOffset; }
    // The visual others lay themselves out against (a bar against the arm symbol), or null.
    virtual CVisual* MainVisual() const { return nullptr; }

    // The position rule of on-map markers: the owner's position plus the relative offset (sliding
    // to POS_REL_MAX as the camera zooms out) and the screen offset, both grown by the zoom.
    TVec3 GetWorldPos() const;
    // The rule shared by every kind: enabled, the container not hidden, the criteria row visible.
    bool BaseVisible() const;
    // Why Init failed; empty when it did not.
    const std::string& Error() const { return m_error; }

    int32_t slot = -1;
    uint8_t enabled = 1;
    uint8_t visible = 1;
    int32_t kind = RKIND_UNKNOWN;
    uint32_t selected = 0;
    int32_t criteria = 0;
    CEnt* owner = nullptr;
    CReprCtr* container = nullptr;
    TVec3 posRel, posRelMax;
    TVec2 camOffset;
    uint8_t hasFar = 0;
    TVec3 angRel;
    uint8_t orientable = 1;
    const TAspect* aspect = nullptr;
    std::unique_ptr<TAspect> localAspect;
    float scale = 1.0f;
    uint8_t fixedScale = 0;
    uint8_t fade = 0;
    // The marker style the battalion brain gives the entity's first representation (14 while the
    // unit moves in a formation, 27 otherwise; 0 until a brain sets it).
    int32_t styleValue = 0;

protected:
    // Reads the base record and restores enabled and the criteria row; the saved visible byte, or
    // -1 when the record is damaged (the stream's error) or the stream failed.
    int32_t LoadBase(CSaveStream& stream);
    // Tells the container that this representation's own look inputs changed.
    void NoteLookChange() const;
    // Notes the first failure of Init; returns 1.
    int32_t Fail(const std::string& why);
    // Shows or hides a visual by a new decision: a fade over 1.0 s when asked and the decision
    // changed, else (unless it is fading) its shown byte; a shown one grows with the zoom unless
    // FIXED_SCALE is set.
    void ShowVisual(CVisual* visual, bool show, bool fadeIt, bool changed) const;

private:
    std::string m_error;
};
