/*
 * Draws up to three gauges over an entity in a single visual and decides which of a battalion's
 * bars are on. Init makes the visual and turns the data blocks into bars; from then on entry i of
 * the types, values and maxima belongs to bar i of the visual, so they must grow together.
 * UpdateFrame reads the numbers from the owner through Read and hands the visual their shares,
 * while ApplyVisibility settles showing, anchor, place and clicks. SwitchBattalionBars works on a
 * container's slots instead of on one bar.
 */
#include "Game/Ent/Repr/Repr_Bar.h"

#include "Base/Dtb.h"
#include "Base/Setup.h"
#include "Game/Ent/Brain/BR_Battalion.h"
#include "Game/Ent/Brain/BR_Structure.h"
#include "Game/Ent/Ent.h"
#include "Game/Ent/GE_Battalion.h"
#include "Game/Ent/Repr/ReprCtr.h"
#include "Game/Ent/Repr/ReprEnv.h"
#include "Game/GameWorld.h"
#include "Graphics/Visual/VI_Bar2D.h"
#include "Graphics/World/Aspect.h"
#include "Graphics/World/GRWorld.h"
#include "Interface/ItfInputMgr.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

namespace
{
// The index of a name is its EBarType code, so the order must match the enum:
// BAR_HOLDTIME_NORMALIZED stands at 4, which is BARTYPE_HOLDTIME.
const char* const kBarTypeNames[] = {
    "BAR_LIFE",
    "BAR_SUPPLIES",
    "BAR_EFFECTIVENESSLIFE",
    "BAR_FORTIFYTIME_NORMALIZED",
    "BAR_HOLDTIME_NORMALIZED",
    "BAR_DESTRUCTTIME_NORMALIZED",
    "BAR_TASKTIME_NORMALIZED",
    "BAR_RELOADINGTIME",
};

const char* const kBarDataBlocks[CRepr_Bar::kBars] = {"BARDATA1", "BARDATA2", "BARDATA3"};

float GameTime()
{
    return g_pGameWorld ? g_pGameWorld->gameTime : 0.0f;
}

const CBR_Battalion* BattalionBrain(const CEnt& owner)
{
    return AsBattalionBrain(owner.brain.get());
}

// A battalion's life is its men against its full strength; any other entity's its integrity.
bool ReadLife(const CEnt& owner, float& value, float& maximum)
{
    const CGameEntity* entity = owner.gameEntity.get();
    if (!entity)
        return false;
    if (const auto* unit = BattalionRules(entity))
    {
        value = static_cast<float>(unit->men);
        maximum = static_cast<float>(unit->maxMen);
        return true;
    }
    value = entity->integrity;
    maximum = entity->maxIntegrity;
    return true;
}

// Puts the bar at a point unless it stands there already, filed in the grid: the frame lays
// every shown bar and the owner's move places it too, mostly at the same point.
void MoveBar(CVI_Bar2D& visual, const TVec3& at)
{
    // The bytes are compared, not the numbers: 0.0 and -0.0 count as different, which costs no
    // more than an extra SetPosition.
    if (!visual.inGrid || std::memcmp(&visual.position, &at, sizeof at) != 0)
        visual.SetPosition(at);
}

} // namespace

int32_t BarTypeFromName(const char* name)
{
    if (!name)
        return BARTYPE_NONE;
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kBarTypeNames)); ++i)
        if (std::strcmp(kBarTypeNames[i], name) == 0)
            return i;
    return BARTYPE_NONE;
}

float BarShare(float value, float maximum)
{
    // Written as a negated test so that a maximum that is no number also ends here. 30 of 120
    // gives 0.25, and 150 of 120 is held to 1.
    if (!(maximum > 0.0f) || std::isnan(value))
        return 0.0f;
    return std::clamp(value / maximum, 0.0f, 1.0f);
}

bool ReadReload(const CEnt& owner, float& remaining, float& reloadTime)
{
    const CBR_Battalion* brain = BattalionBrain(owner);
    const CGE_Battalion* unit = brain ? brain->Unit() : nullptr;
    if (!unit || !unit->arm || unit->arm->weaponCount <= 0)
        return false;
    const TWeaponParams* weapon = unit->arm->weapons[0];
    // Without weapon data the reload time is 0, which BarShare turns into an empty bar.
    reloadTime = weapon ? weapon->cadence : 0.0f;
    // The timer holds the game time at which the weapon is ready: 105 at time 102 leaves 3
    // seconds, and a time already past gives 0.
    remaining = std::max(0.0f, brain->state.weaponTimers[0] - GameTime());
    return true;
}

void SwitchBattalionBars(const CReprCtr& container, const CEnt& owner)
{
    const auto* unit = BattalionRules(owner.gameEntity.get());
    // For any other arm index the reload slot is left as it is, not switched off.
    if (unit && unit->armIndex == 0)
    {
        float remaining = 0.0f, reloadTime = 0.0f;
        container.EnableSlot(RSLOT_BAR_RELOADINGTIME, ReadReload(owner, remaining, reloadTime) && remaining > 0.0f);
    }
    const CBR_Battalion* brain = BattalionBrain(owner);
    // Without a battalion brain the fortify, hold and task slots keep their state.
    if (!brain)
        return;
    const TBattalionBrainState& state = brain->state;
    // Both bars read the one progress: each shows only for its own level, so it never shows twice.
    const bool digging = state.holdProgress < 1.0f;
    container.EnableSlot(RSLOT_BAR_FORTIFYING, digging && state.holdLevel == HOLD_FORTIFIED);
    container.EnableSlot(RSLOT_BAR_HOLDING, digging && state.holdLevel == HOLD_HELD);
    const bool working =
        state.state == BST_SABOTAGING || state.state == BST_REPAIRING || state.state == BST_BUILDING_BRIDGE;
    container.EnableSlot(RSLOT_BAR_TASK_TIME, working);
}

float CRepr_Bar::GetTimeFraction(float firingTime, float startTime, float now)
{
    // A charge laid and firing in the same instant has no countdown to show.
    if (startTime == 0.0f || firingTime == startTime)
        return 0.0f;
    // With a start at 100 and firing at 160, time 115 gives 45 / 60 = 0.75. Nothing is clamped
    // here: once such a firing time is past, the result is negative.
    return (firingTime - now) / (firingTime - startTime);
}

CRepr_Bar::~CRepr_Bar()
{
    if (m_area && g_pItfInputMgr)
        g_pItfInputMgr->DeleteClickArea(m_area);
    KillVisual(m_visual.Get());
}

CVI_Bar2D* CRepr_Bar::Visual() const
{
    return static_cast<CVI_Bar2D*>(m_visual.Get());
}

int32_t CRepr_Bar::Init(const TDtbNode* node)
{
    // A failure in the common keys ends Init before a visual or a click area is made.
    if (CRepr::Init(node) != 0)
        return 1;
    CGRWorld* world = ReprWorld();
    // With no graphic world the bars are still read and counted, just without a visual.
    CVI_Bar2D* visual = world ? world->CreateBar2D(nullptr) : nullptr;
    m_visual.Set(visual);
    int32_t result = 0;
    if (aspect)
    {
        // The blocks after a failed one are still read, and one failure is enough to make the
        // whole result a failure.
        for (const char* name : kBarDataBlocks)
            if (const TDtbNode* block = FindDtbChild(node, name, nullptr, false))
                result |= ReadBarData(block);
        // Set before the call of Place below, which does nothing for a hidden bar.
        visible = 1;
    }
    if (result == 0 && visual && owner && g_pItfInputMgr)
    {
        m_area = g_pItfInputMgr->CreateClickAreaOfType(CA_3D_BILLBOARD, CA_OWNER_WORLD, owner);
        if (m_area)
        {
            m_area->AttachToVisual(visual);
            m_area->SetEnabled(true);
        }
    }
    Place();
    return result;
}

int32_t CRepr_Bar::ReadBarData(const TDtbNode* block)
{
    int32_t keyError = 0;
    // The reads that are given ctx note a bad value in keyError; it is looked at once, after the
    // last of them.
    const TDtbReadCtx ctx{__FILE__, "CRepr_Bar::ReadBarData", ReprSlotName(slot), &keyError};
    // Tested before a bar is added, so a skipped block takes up no bar index. An owner without a
    // game entity counts as not local.
    if (const TDtbNode* exclusive = FindDtbChild(block, "PLAYER_EXCLUSIVE", nullptr, false))
        if (GetDtbBool(exclusive, &ctx) && (!owner || !owner->gameEntity || owner->gameEntity->side != LocalSide()))
            return 0;
    TBarDesc bar;
    bar.value = 0.0f;
    if (const TDtbNode* colour = FindDtbChild(block, "COLOR_BACKGROUND", nullptr, false))
        GetDtbColor(colour, &ctx, &bar.background);
    if (const TDtbNode* colour = FindDtbChild(block, "COLOR_FOREGROUND", nullptr, false))
        GetDtbColor(colour, &ctx, &bar.foreground);
    if (const TDtbNode* colour = FindDtbChild(block, "COLOR_BORDER", nullptr, false))
        GetDtbColor(colour, &ctx, &bar.border);
    float size[2] = {0.0f, 0.0f};
    if (const TDtbNode* value = FindDtbChild(block, "SIZE_WORLD", nullptr, false))
        GetDtbFloat2(value, &ctx, size);
    bar.width2D = size[0];
    bar.height2D = size[1];
    bar.heightShare = kDefaultHeightShare;
    if (const TDtbNode* value = FindDtbChild(block, "HEIGHT_PROPORTION", nullptr, false))
        bar.heightShare = GetDtbFloat(value, &ctx);
    bar.widthShare = kDefaultWidthShare;
    if (const TDtbNode* value = FindDtbChild(block, "SPRITEWIDTH_PROPORTION", nullptr, false))
        bar.widthShare = GetDtbFloat(value, &ctx);
    uint8_t overlay = 0;
    if (const TDtbNode* value = FindDtbChild(block, "OVERLAYBAR", nullptr, false))
        overlay = GetDtbBool(value, &ctx) ? 1 : 0;
    // An overlay bar lies over the one before it instead of above it.
    bar.stacked = overlay;
    // Read without ctx, so an unknown text is no error: the bar is added with BARTYPE_NONE, takes
    // up one of the three places and stays empty.
    const int32_t type = BarTypeFromName(GetDtbString(FindDtbChild(block, "BARTYPE", nullptr, false), nullptr));
    if (keyError)
        return Fail(std::string(block->name ? block->name : "BARDATA") + " holds a value that does not read");
    // Checked before AddBar, so the arrays never run over and the visual gets no bar that lacks a
    // type entry.
    if (m_count >= kBars)
        return Fail("more than three bars");
    if (CVI_Bar2D* visual = Visual())
        visual->AddBar(bar, overlay);
    m_types[m_count++] = type;
    return 0;
}

int32_t CRepr_Bar::Link(CReprCtr& ctr)
{
    const CRepr* arm = ctr.Slot(RSLOT_ARM);
    // An arm symbol serves as an anchor only when it is a sprite. Both anchors are plain pointers
    // to the container's representations and are not owned here.
    m_armAnchor = arm && arm->kind == RKIND_SPRITE ? arm : nullptr;
    m_stateAnchor = ctr.Slot(RSLOT_BAR_DESTRUCT_TIME) ? ctr.Slot(RSLOT_STATUSICON_STATE) : nullptr;
    return 0;
}

void CRepr_Bar::SetEnabled(uint8_t on)
{
    CRepr::SetEnabled(on);
    ApplyVisibility();
}

bool CRepr_Bar::Read(int32_t type, float& value, float& maximum) const
{
    if (!owner)
        return false;
    switch (type)
    {
    case BARTYPE_LIFE:
        return ReadLife(*owner, value, maximum);
    case BARTYPE_SUPPLIES:
        if (const auto* unit = BattalionRules(owner->gameEntity.get()))
        {
            value = unit->supplies;
            maximum = unit->supplyCapacity;
            return true;
        }
        return false;
    case BARTYPE_EFFECTIVENESSLIFE:
        if (!ReadLife(*owner, value, maximum))
            return false;
        // ReadLife returned true, so the game entity exists. Only the value is scaled: 80 of 100
        // at a factor of 0.5 shows as 40 of 100.
        value *= owner->gameEntity->GetValueA();
        return true;
    case BARTYPE_FORTIFYTIME:
    case BARTYPE_HOLDTIME:
        if (const CBR_Battalion* brain = BattalionBrain(*owner))
        {
            value = brain->state.holdProgress;
            maximum = 1.0f;
            return true;
        }
        return false;
    case BARTYPE_DESTRUCTTIME:
        // The cast gives null for a missing brain or one of another kind, and the bar then has
        // nothing to read.
        if (const auto* structure = dynamic_cast<const CBR_Structure*>(owner->brain.get()))
        {
            value = structure->CountdownFraction(GameTime());
            maximum = 1.0f;
            return true;
        }
        return false;
    case BARTYPE_TASKTIME:
        if (const CBR_Battalion* brain = BattalionBrain(*owner))
        {
            value = brain->GetTaskProgress();
            maximum = 1.0f;
            return true;
        }
        return false;
    case BARTYPE_RELOADINGTIME:
        // The remaining seconds against the reload time: full right after a shot, empty when ready.
        return ReadReload(*owner, value, maximum);
    default:
        return false;
    }
}

void CRepr_Bar::UpdateFrame()
{
    if (!visible)
        return;
    CVI_Bar2D* visual = Visual();
    for (int32_t i = 0; i < m_count; ++i)
    {
        // A failed read leaves the last numbers in place, so the bar keeps its last share instead
        // of dropping to empty.
        Read(m_types[i], m_values[i], m_maxima[i]);
        if (visual && static_cast<size_t>(i) < visual->bars.size())
            visual->bars[static_cast<size_t>(i)].value = BarShare(m_values[i], m_maxima[i]);
    }
}

void CRepr_Bar::Place()
{
    // A hidden bar is laid where it belongs when it shows again (ApplyVisibility).
    if (!visible)
        return;
    if (CVI_Bar2D* visual = Visual())
        MoveBar(*visual, GetWorldPos());
}

CVisual* CRepr_Bar::ShownAnchor() const
{
    // An anchor that is shown or hidden later counts only from the next ApplyVisibility, which is
    // where this is asked.
    for (const CRepr* anchor : {m_stateAnchor, m_armAnchor})
        if (CVisual* visual = anchor ? anchor->MainVisual() : nullptr; visual && visual->visible)
            return visual;
    return nullptr;
}

void CRepr_Bar::ApplyVisibility()
{
    // The old state is kept aside because visible must already be the new one when UpdateFrame
    // runs: that returns at once while the bar is hidden.
    const uint8_t wasVisible = visible;
    visible = BaseVisible() ? 1 : 0;
    // Hidden bars are not read: one coming into view reads its values before it is drawn.
    if (visible && !wasVisible)
        UpdateFrame();
    CVI_Bar2D* visual = Visual();
    if (visual)
    {
        visual->visible = visible;
        CVisual* anchor = ShownAnchor();
        if (visual->anchor.Get() != anchor)
            visual->anchor.Set(anchor);
        if (visible)
            MoveBar(*visual, GetWorldPos());
    }
    if (m_area)
        m_area->SetEnabled(visible != 0);
}

TVec2 CRepr_Bar::GetScreenOffset() const
{
    if (aspect && aspect->hasAltOffset && !ReprCriteriaVisible(aspect->altOffsetCriteria))
        return {aspect->altOffset[0], aspect->altOffset[1]};
    return camOffset;
}
